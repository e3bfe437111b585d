/*
 * Tests how an entry run (entrysync::runEntry) deals with the files a killed job leaves behind. A
 * school or working database left mid-write with its rollback journal is recovered and named in
 * outcome.recovered. An empty or damaged working file is moved aside as a ".damaged" copy and
 * rebuilt. A failed first entry leaves the work folder empty, and a file that is not a database
 * still stops the run. Each test builds a fresh folder with fillSchool, so the expected counts (40
 * names, 1200 absences) come from there, and the last two tests follow the notice to the entry
 * window and to the sync command.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "app/EntryWindow.h"
#include "cli/Runner.h"
#include "data/Database.h"
#include "sync/EntrySync.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

using data::Database;
using testsupport::SchoolFixture;

namespace {

// The start of every recovery notice; the notice, the window's box and the command's error stream
// are each checked to begin with it.
const QString interrupted = QStringLiteral("انقطع العمل الأخير قبل أن يكتمل");

// One section of 40 students, each with a few absence records.
void fillSchool(SchoolFixture &fx)
{
    Database school = fx.createSchool();
    SchoolFixture::addGrade(school, 1, QStringLiteral("الأول"));
    SchoolFixture::addSection(school, 1, 1, QStringLiteral("أ"));
    school.transaction([&] {
        for (int i = 0; i < 40; ++i) {
            const QString number = QString::number(500 + i);
            SchoolFixture::addStudent(school, number,
                                      {QStringLiteral("سعد"), QStringLiteral("بن"),
                                       QStringLiteral("علي"), QStringLiteral("الحربي")},
                                      1, 1);
            // k runs from 1 to 30, so there are 30 records per student and 40 * 30 = 1200 in all.
            // The term is 2 for odd k and 1 for even k, and the day k % 30 + 1 runs 2, 3, ... 30,
            // then 1 for k = 30.
            for (int k = 1; k <= 30; ++k)
                SchoolFixture::addAbsence(school, number, k, QStringLiteral("1"), 1 + k % 2,
                                          k % 30 + 1, 3, 1447);
        }
    });
}

// The killed job of the grids: a save stopped half-way through its records.
void killedSave(Database &school)
{
    // These are 400 rows for student 500 (mosalsal 100 to 499). When recovery rolls them back,
    // st_tavrin is back to 40 * 30.
    for (int k = 0; k < 400; ++k)
        SchoolFixture::addAbsence(school, QStringLiteral("500"), 100 + k, QStringLiteral("2"), 1);
}

QStringList workFiles(const SchoolFixture &fx)
{
    // Hidden files are listed too, so a leftover journal or dot-file would show. Sorting by name
    // keeps the comparison stable.
    return QDir(fx.workDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

qint64 rowsIn(const QString &path, const QString &table)
{
    // Each count opens the file afresh, so it reads what the run left on disk.
    return Database::open(path).count(table);
}

} // namespace

class TestEntryRecovery : public QObject
{
    Q_OBJECT
private slots:
    void schoolLeftByKilledJobIsRecovered();
    void workingLeftByKilledEntryIsRecovered();
    void emptyOrDamagedWorkingSetAsideAndRebuilt_data();
    void emptyOrDamagedWorkingSetAsideAndRebuilt();
    void failedFirstEntryLeavesNothing();
    void foreignWorkingFileStillRefused();
    void entryWindowTellsTheClerk();
    void syncCommandTellsOnItsErrorStream();
};

void TestEntryRecovery::schoolLeftByKilledJobIsRecovered()
{
    SchoolFixture fx;
    fillSchool(fx);
    const QString school = fx.path(QStringLiteral("maAREF.mdb"));
    const QString working = fx.locations().workingDbPath();
    entrysync::runEntry(school, working);
    testsupport::leaveInterruptedWrite(school, killedSave);

    // The first run built the working database. This one finds the school file with a journal
    // beside it, mends it, and then copies from it, so both counts are the pre-kill 1200.
    const entrysync::EntryOutcome outcome = entrysync::runEntry(school, working);
    QCOMPARE(outcome.recovered, QStringList{school});
    QVERIFY(outcome.setAside.isEmpty());
    QCOMPARE(rowsIn(working, QStringLiteral("Ghyab")), 40 * 30);
    QCOMPARE(rowsIn(school, QStringLiteral("st_tavrin")), 40 * 30);
    QVERIFY(entrysync::recoveryNotice(outcome).startsWith(interrupted));
    QVERIFY(entrysync::recoveryNotice(outcome).contains(QStringLiteral("maAREF.mdb")));
    // Nothing to mend the next time.
    const entrysync::EntryOutcome next = entrysync::runEntry(school, working);
    QVERIFY(next.recovered.isEmpty());
    QVERIFY(entrysync::recoveryNotice(next).isEmpty());
}

void TestEntryRecovery::workingLeftByKilledEntryIsRecovered()
{
    SchoolFixture fx;
    fillSchool(fx);
    const QString school = fx.path(QStringLiteral("maAREF.mdb"));
    const QString working = fx.locations().workingDbPath();
    entrysync::runEntry(school, working);
    // The killed work empties Ghyab and ALL_Name and adds 2000 rows of 60 characters to Report1,
    // so the partly written pages are spread through the working file.
    testsupport::leaveInterruptedWrite(working, [](Database &db) {
        db.remove(QStringLiteral("Ghyab"));
        db.remove(QStringLiteral("ALL_Name"));
        for (int i = 0; i < 2000; ++i)
            db.insert(QStringLiteral("Report1"), {{QStringLiteral("Full_Name"), QString(60, 'x')}});
    });
    const entrysync::EntryOutcome outcome = entrysync::runEntry(school, working);
    QCOMPARE(outcome.recovered, QStringList{working});
    QVERIFY(outcome.setAside.isEmpty());
    // With Report1 empty and ALL_Name back at 40, none of the killed work remains after the
    // recovery.
    QCOMPARE(rowsIn(working, QStringLiteral("Report1")), 0);
    QCOMPARE(rowsIn(working, QStringLiteral("ALL_Name")), 40);
}

void TestEntryRecovery::emptyOrDamagedWorkingSetAsideAndRebuilt_data()
{
    // Each row leaves the working file in a different broken state before the entry runs.
    QTest::addColumn<QString>("state");
    QTest::newRow("zero length") << "empty";
    QTest::newRow("zero length beside a journal") << "empty+journal";
    QTest::newRow("a database without tables") << "no tables";
    QTest::newRow("pages overwritten") << "garbled";
}

void TestEntryRecovery::emptyOrDamagedWorkingSetAsideAndRebuilt()
{
    QFETCH(QString, state);
    SchoolFixture fx;
    fillSchool(fx);
    const QString school = fx.path(QStringLiteral("maAREF.mdb"));
    const QString working = fx.locations().workingDbPath();
    if (state == QStringLiteral("garbled")) {
        entrysync::runEntry(school, working);
        QFile file(working);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // The file is written over in 2048-byte blocks every 8192 bytes, starting at 4096 (4096,
        // 12288, 20480, ...). The first 4096 bytes, where the header is, stay intact, so the file
        // still passes as SQLite.
        for (qint64 at = 4096; at < file.size(); at += 8192) {
            file.seek(at);
            file.write(QByteArray(2048, '\x5a'));
        }
    } else if (state == QStringLiteral("no tables")) {
        {
            // A connection of its own under the name "bare" keeps clear of any connection the
            // program opens. Writing user_version makes SQLite write the file header, so the
            // result is a real SQLite file that has no tables.
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bare"));
            db.setDatabaseName(working);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 3"));
            db.close();
        }
        // removeDatabase comes after the inner block, once the QSqlDatabase handle is gone,
        // because Qt warns about removing a connection still in use.
        QSqlDatabase::removeDatabase(QStringLiteral("bare"));
        QVERIFY(Database::isSqliteFile(working));
    } else {
        if (state == QStringLiteral("empty+journal")) {
            // The journal of a first entry killed while it created the file.
            const QString scratch = fx.path(QStringLiteral("scratch.mdb"));
            // The scratch file has the working schema, so the journal it leaves belongs to a
            // working database.
            Database::create(scratch, QStringLiteral(":/sql/working.sql"));
            testsupport::leaveInterruptedWrite(scratch, [](Database &db) {
                for (int i = 0; i < 500; ++i)
                    db.insert(QStringLiteral("Report1"),
                              {{QStringLiteral("Full_Name"), QString(60, 'x')}});
            });
            // The journal now sits beside a working file that does not exist yet; the truncate
            // below then makes that file with zero length.
            QVERIFY(QFile::rename(scratch + QStringLiteral("-journal"),
                                  working + QStringLiteral("-journal")));
        }
        QFile file(working);
        // Opening WriteOnly creates the file, or truncates it, to zero length.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    const entrysync::EntryOutcome outcome = entrysync::runEntry(school, working);
    QVERIFY(!outcome.setAside.isEmpty());
    QVERIFY(QFileInfo::exists(outcome.setAside));
    // The copy keeps the working file's name (Tavrin.mdb) as its prefix, so it stays beside it in
    // the work folder.
    QVERIFY(QFileInfo(outcome.setAside).fileName().startsWith(QStringLiteral("Tavrin.mdb.")));
    QVERIFY(outcome.setAside.endsWith(QStringLiteral(".damaged")));
    QCOMPARE(rowsIn(working, QStringLiteral("ALL_Name")), 40);
    QCOMPARE(Database::open(working).scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    const QString notice = entrysync::recoveryNotice(outcome);
    QVERIFY(notice.contains(QFileInfo(outcome.setAside).fileName()));
    // The old journal must be gone, or it could be replayed onto the rebuilt file.
    QVERIFY(!QFileInfo::exists(working + QStringLiteral("-journal")));
}

void TestEntryRecovery::failedFirstEntryLeavesNothing()
{
    SchoolFixture fx;
    fillSchool(fx);
    const QString school = fx.path(QStringLiteral("maAREF.mdb"));
    // With st_takhir gone, the first entry fails partway.
    Database::open(school).exec(QStringLiteral("DROP TABLE st_takhir"));
    try {
        entrysync::runEntry(school, fx.locations().workingDbPath());
        QFAIL("the entry went through");
    } catch (const data::DbError &e) {
        QVERIFY(e.userText().contains(QStringLiteral("st_takhir")));
        // The error names the missing table and mentions no file ending in ".new", and the empty
        // folder below shows nothing was left behind.
        QVERIFY(!e.userText().contains(QStringLiteral(".new")));
    }
    QCOMPARE(workFiles(fx), QStringList());
}

void TestEntryRecovery::foreignWorkingFileStillRefused()
{
    SchoolFixture fx;
    fillSchool(fx);
    const QString working = fx.locations().workingDbPath();
    testsupport::writeJunkFile(working);
    try {
        entrysync::runEntry(fx.path(QStringLiteral("maAREF.mdb")), working);
        QFAIL("a file that is not a database was used");
    } catch (const data::DbError &e) {
        // Unlike a damaged file, a file that is not a database is not set aside: the run throws
        // NotDatabase and the junk stays under its own name.
        QCOMPARE(e.kind(), data::DbError::Kind::NotDatabase);
    }
    QCOMPARE(workFiles(fx), QStringList{QStringLiteral("Tavrin.mdb")});
}

void TestEntryRecovery::entryWindowTellsTheClerk()
{
    SchoolFixture fx;
    fx.createRegistry({{QStringLiteral("مدرسة"), QStringLiteral("a")}});
    fillSchool(fx);
    testsupport::leaveInterruptedWrite(fx.path(QStringLiteral("maAREF.mdb")), killedSave);
    data::Locations loc = fx.locations();
    testsupport::ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    // Command1 runs the entry. The window must close as accepted, after a single box: the
    // information notice.
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QCOMPARE(dialogs.calls().size(), 1);
    QVERIFY(dialogs.last().text.startsWith(interrupted));
    QCOMPARE(dialogs.last().icon, ui::Dialogs::Icon::Information);
    QCOMPARE(rowsIn(loc.workingDbPath(), QStringLiteral("Ghyab")), 40 * 30);
}

void TestEntryRecovery::syncCommandTellsOnItsErrorStream()
{
    SchoolFixture fx;
    fillSchool(fx);
    testsupport::leaveInterruptedWrite(fx.path(QStringLiteral("maAREF.mdb")), killedSave);
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    // A recovery still lets sync exit with 0. The table counts go to the output stream and the
    // notice to the error stream.
    QCOMPARE(cli::run({QStringLiteral("sync")}, fx.locations(), o, e), 0);
    o.flush();
    e.flush();
    QVERIFY(out.contains(QStringLiteral("Ghyab\t1200")));
    QVERIFY(err.startsWith(interrupted));
}

TAVRIN_TEST_MAIN(TestEntryRecovery)
#include "tst_entryrecovery.moc"
