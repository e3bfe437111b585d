/*
 * Checks how the data layer treats school files left mid-write and how it builds new files. A
 * school file is filled with 3000 absence rows, and then a change that updates every row and
 * deletes half of them is cut short, leaving a rollback journal. The tests confirm that attaching,
 * opening or recoverInterruptedWrite restore the committed state and remove the journal. They also
 * check that the journal of a transaction still running is left alone. Other tests cover moving a
 * file aside under a timestamped name, and buildAtomically, which fills the new file away from its
 * final path and puts it in place only on success.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/Database.h"
#include "data/Recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>

using data::Database;
using testsupport::SchoolFixture;

namespace {

// A school with enough absence records to span many pages.
QString schoolWithRecords(SchoolFixture &fx)
{
    // 3000 rows over 300 student numbers, alternating terms 1 and 2, all with absent_dissent 0, so
    // the committed totals are 3000 rows and a sum of 0.
    Database school = fx.createSchool();
    QList<QVariantList> rows;
    for (int i = 0; i < 3000; ++i)
        rows << QVariantList{QString::number(1000 + i % 300), i, QStringLiteral("1"), 1 + i % 2, 0};
    // One transaction for every insert commits the file fully before the killed write begins.
    school.transaction([&] {
        school.insertMany(QStringLiteral("st_tavrin"),
                          {QStringLiteral("numberh"), QStringLiteral("mosalsal"),
                           QStringLiteral("othr"), QStringLiteral("term"),
                           QStringLiteral("absent_dissent")},
                          rows);
    });
    return school.path();
}

// The killed job: every record changed, half of them deleted.
void killedRepair(Database &db)
{
    // Had this change stayed, the sum would be 7 per row and the term-2 half would be gone;
    // reading 3000 and 0 shows the rollback.
    db.exec(QStringLiteral("UPDATE st_tavrin SET absent_dissent = ?"), {7});
    db.exec(QStringLiteral("DELETE FROM st_tavrin WHERE term = ?"), {2});
}

// %1 takes the table name, either plain or prefixed with an attachment's alias.
const QString sumSql = QStringLiteral("SELECT COUNT(*), SUM(absent_dissent) FROM %1");

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT
private slots:
    void readOnlyAttachAfterKilledWrite();
    void openRollsBackAndTellsSo();
    void journalOfRunningJobLeftAlone();
    void setAsideKeepsTheFileUnderADatedName();
    void buildAtomicallyAllOrNothing();
    void buildAtomicallyClearsWhatAKilledBuildLeft();
};

void TestRecovery::readOnlyAttachAfterKilledWrite()
{
    SchoolFixture fx;
    const QString school = schoolWithRecords(fx);
    testsupport::leaveInterruptedWrite(school, killedRepair);
    QVERIFY(QFileInfo::exists(school + QStringLiteral("-journal")));

    Database working = fx.createWorking();
    QVariantList seen;
    // The journal is gone afterwards, so attaching rolled the file back before the query read it.
    working.withAttached(school, QStringLiteral("school"), [&] {
        const QList<data::Row> rows =
            working.select(sumSql.arg(QStringLiteral("school.st_tavrin")));
        // Copies out the COUNT and SUM values in that order.
        seen = rows.first().values();
    });
    // As before the killed job: every record, none changed.
    QCOMPARE(seen, (QVariantList{3000, 0}));
    QVERIFY(!QFileInfo::exists(school + QStringLiteral("-journal")));
    QCOMPARE(Database::open(school).scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
}

void TestRecovery::openRollsBackAndTellsSo()
{
    SchoolFixture fx;
    const QString school = schoolWithRecords(fx);
    testsupport::leaveInterruptedWrite(school, killedRepair);
    {
        const Database db = Database::open(school);
        // recovered() reports that this opening rolled back a journal, and the count is back to
        // 3000.
        QVERIFY(db.recovered());
        QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM st_tavrin")).toInt(), 3000);
    }
    // A second opening finds nothing to undo, and recoverInterruptedWrite returns false when no
    // journal is left.
    QVERIFY(!Database::open(school).recovered());
    QVERIFY(!data::recoverInterruptedWrite(school));
}

void TestRecovery::journalOfRunningJobLeftAlone()
{
    SchoolFixture fx;
    const QString school = schoolWithRecords(fx);
    Database writer = Database::open(school);
    // Inside a live transaction the journal belongs to a running writer, so recovery must return
    // false and not undo it.
    writer.transaction([&] {
        writer.exec(QStringLiteral("UPDATE st_tavrin SET absent_dissent = ?"), {3});
        QVERIFY(QFileInfo::exists(school + QStringLiteral("-journal")));
        QVERIFY(!data::recoverInterruptedWrite(school));
    });
    // The running job's work was not undone.
    QCOMPARE(Database::open(school).count(QStringLiteral("st_tavrin")), 3000);
    // 3000 rows times 3 gives 9000, so the update committed intact.
    QCOMPARE(Database::open(school)
                 .scalar(QStringLiteral("SELECT SUM(absent_dissent) FROM st_tavrin"))
                 .toInt(),
             9000);
}

void TestRecovery::setAsideKeepsTheFileUnderADatedName()
{
    SchoolFixture fx;
    const QString path = fx.locations().workingDbPath();
    // A fixed time makes the name predictable; on the second pass the first name is taken, so -2
    // is added.
    const QDateTime when(QDate(2026, 12, 14), QTime(9, 5, 7));
    for (const QString &expected : {QStringLiteral("Tavrin.mdb.20261214-090507.damaged"),
                                    QStringLiteral("Tavrin.mdb.20261214-090507-2.damaged")}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("half");
        file.close();
        // The file is moved, not copied: the original path is gone and the target holds the same
        // bytes.
        const QString target = data::setAsideFile(path, when);
        QCOMPARE(QFileInfo(target).fileName(), expected);
        QVERIFY(!QFileInfo::exists(path));
        QFile moved(target);
        QVERIFY(moved.open(QIODevice::ReadOnly));
        QCOMPARE(moved.readAll(), QByteArray("half"));
    }
}

void TestRecovery::buildAtomicallyAllOrNothing()
{
    SchoolFixture fx;
    const QString path = fx.locations().workingDbPath();
    const QString schema = QStringLiteral(":/sql/working.sql");
    // The fill inserts and then throws; buildAtomically passes the exception on and leaves no file
    // in the folder, partial or temporary.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             data::buildAtomically(path, schema, [&](Database &db) {
                                 // The new file is not in place while it is filled.
                                 QVERIFY(!QFileInfo::exists(path));
                                 db.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 5}});
                                 throw std::runtime_error("fill failed");
                             }));
    // Hidden is included so that dot-files left by a build would be listed too.
    QCOMPARE(QDir(fx.workDir()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // A successful build returns true and leaves only the final file.
    QVERIFY(data::buildAtomically(path, schema, [](Database &db) {
        db.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 5}});
    }));
    QCOMPARE(QDir(fx.workDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tavrin.mdb")});
    QCOMPARE(Database::open(path).count(QStringLiteral("Ayam")), 1);

    bool called = false;
    // With the file already present, buildAtomically returns false and does not call the fill.
    QVERIFY(!data::buildAtomically(path, schema, [&](Database &) { called = true; }));
    QVERIFY(!called);
}

void TestRecovery::buildAtomicallyClearsWhatAKilledBuildLeft()
{
    SchoolFixture fx;
    const QString path = fx.locations().workingDbPath();
    // A half-built file with its journal, and the lock of a process long gone.
    testsupport::writeJunkFile(path + QStringLiteral(".new"));
    testsupport::writeJunkFile(path + QStringLiteral(".new-journal"));
    {
        QFile lock(path + QStringLiteral(".lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("999999999\ntavrin\n\n");
    }
    // Leftovers of a killed build are cleared and the stale lock does not stop the build, so only
    // the finished file remains.
    QVERIFY(data::buildAtomically(path, QStringLiteral(":/sql/working.sql"), [](Database &) {}));
    QCOMPARE(QDir(fx.workDir()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Tavrin.mdb")});
    QCOMPARE(Database::open(path).scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
}

TAVRIN_TEST_MAIN(TestRecovery)
#include "tst_recovery.moc"
