/*
 * Checks the program's own settings store: a database file in the work folder that is created on
 * first use and stamped with its schema version through SQLite's user_version. Each test builds
 * the store in a fresh temporary folder and usually closes it by ending a scope. It then opens the
 * folder again to see what lasted on disk. The cases cover creation, per-school settings, ordered
 * upgrade steps, and refusal of files the store must not change. They also cover moving a damaged
 * file aside with a notice, and rolling back a write cut short.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/Database.h"
#include "data/ProgramStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using data::Database;
using data::ProgramStore;

namespace {

// A register row as a notice leaves it.
void addNotice(Database &db, const QString &numberh, int level)
{
    // Inserts one NoticeRegister row with school 12 and term 1 fixed; only numberh and level vary,
    // so tests tell rows apart by numberh.
    db.insert(QStringLiteral("NoticeRegister"),
              {{QStringLiteral("school"), QStringLiteral("12")},
               {QStringLiteral("term"), 1},
               {QStringLiteral("numberh"), numberh},
               {QStringLiteral("level"), level},
               {QStringLiteral("issued"), 14460312},
               {QStringLiteral("issued_at"), QStringLiteral("2024-09-15T10:00:00")}});
}

// Opens a new ProgramStore just to count rows, so the count reflects whatever that opening first
// does to the file, such as rolling back an interrupted write.
qint64 notices(const QString &workDir)
{
    return ProgramStore(workDir).database().count(QStringLiteral("NoticeRegister"));
}

QStringList filesIn(const QString &dir)
{
    // Sorted by name so that comparing against a fixed list does not depend on the order the
    // folder returns entries.
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

} // namespace

class TestProgramStore : public QObject
{
    Q_OBJECT
private slots:
    void createdOnFirstUseWithItsVersion();
    void settingsPerSchoolAndLasting();
    void upgradeStepsKeepTheRows();
    void newerFileRefusedUntouched();
    void foreignFileRefusedUntouched();
    void damagedFileSetAsideAndTold_data();
    void damagedFileSetAsideAndTold();
    void killedWriteRolledBack();
};

void TestProgramStore::createdOnFirstUseWithItsVersion()
{
    QTemporaryDir dir;
    ProgramStore store(dir.path());
    // The file name is fixed and joined to the given folder; pathIn reaches the same path without
    // opening a store.
    QCOMPARE(store.database().path(),
             QDir(dir.path()).filePath(QStringLiteral("TavrinProgram.db")));
    // A new file is stamped with the number of schema steps, so with three built-in steps the
    // version would read 3.
    QCOMPARE(store.database().scalar(QStringLiteral("PRAGMA user_version")).toInt(),
             int(ProgramStore::schemaSteps().size()));
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), 0);
    // A fresh file is neither damaged nor recovered, so nothing is set aside and the notice is
    // empty.
    QVERIFY(store.setAside().isEmpty());
    QVERIFY(store.notice().isEmpty());
    // Nothing but the file itself is left behind (no temporary, lock or journal).
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("TavrinProgram.db")});
}

void TestProgramStore::settingsPerSchoolAndLasting()
{
    QTemporaryDir dir;
    {
        ProgramStore store(dir.path());
        // With nothing stored, setting returns the fallback it was given, here 3.
        QCOMPARE(store.setting(QStringLiteral("12"), QStringLiteral("notice_first"),
                               QStringLiteral("3")),
                 QStringLiteral("3"));
        store.setSetting(QStringLiteral("12"), QStringLiteral("notice_first"), QStringLiteral("4"));
        // A second write for the same school and key replaces the first; the reopened store reads
        // 6, not 4.
        store.setSetting(QStringLiteral("12"), QStringLiteral("notice_first"), QStringLiteral("6"));
        store.setSetting(QStringLiteral("34"), QStringLiteral("term2_start"),
                         QStringLiteral("1/6/1446"));
        // The school of a registry that lists none has no code.
        store.setSetting(QString(), QStringLiteral("notice_first"), QStringLiteral("5"));
    }
    // Opened after the first store's scope has ended, so these values must come from the file.
    ProgramStore again(dir.path());
    QCOMPARE(again.setting(QStringLiteral("12"), QStringLiteral("notice_first")),
             QStringLiteral("6"));
    QCOMPARE(again.setting(QStringLiteral("34"), QStringLiteral("term2_start")),
             QStringLiteral("1/6/1446"));
    // Another school's value is never taken for this one's.
    QCOMPARE(
        again.setting(QStringLiteral("34"), QStringLiteral("notice_first"), QStringLiteral("3")),
        QStringLiteral("3"));
    // Without a fallback, a key never set reads as an empty string.
    QCOMPARE(again.setting(QStringLiteral("12"), QStringLiteral("term2_start")), QString());
    // The empty school code is a key of its own, kept apart from 12 and 34.
    QCOMPARE(again.setting(QString(), QStringLiteral("notice_first")), QStringLiteral("5"));
}

void TestProgramStore::upgradeStepsKeepTheRows()
{
    QTemporaryDir dir;
    {
        ProgramStore store(dir.path());
        // A row written at the current version that the extra step must keep.
        addNotice(store.database(), QStringLiteral("1001"), 1);
    }
    // The extra step is a plain SQL file on disk, appended after the built-in steps.
    const QString step2 = QDir(dir.path()).filePath(QStringLiteral("step2.sql"));
    {
        QFile file(step2);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("-- a later version adds a column\n"
                   "ALTER TABLE NoticeRegister ADD COLUMN remark TEXT;\n"
                   "UPDATE NoticeRegister SET remark = 'old';\n");
    }
    Database db = Database::open(ProgramStore::pathIn(dir.path()));
    // Steps are applied in list order, and the version after an upgrade is the count of steps
    // applied.
    const QStringList steps = ProgramStore::schemaSteps() << step2;
    // The file already stands at the built-in steps' version, so only the appended step is due.
    data::upgradeSchema(db, steps);
    data::upgradeSchema(db, steps); // a file up to date is left alone
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), int(steps.size()));
    // The existing row gains the new column with the value the step gave it.
    QCOMPARE(db.select(QStringLiteral("SELECT numberh, remark FROM NoticeRegister")),
             (QList<data::Row>{{{QStringLiteral("numberh"), QStringLiteral("1001")},
                                {QStringLiteral("remark"), QStringLiteral("old")}}}));

    // A step that fails leaves the file at its version, nothing half done.
    Database older = Database::open(ProgramStore::pathIn(dir.path()));
    // Rewinding to version 1 makes the later steps due again; at least the appended ALTER TABLE
    // cannot run twice, so the upgrade throws.
    older.exec(QStringLiteral("PRAGMA user_version = 1"));
    QVERIFY_THROWS_EXCEPTION(data::DbError, data::upgradeSchema(older, steps));
    // The version stays at 1 and the row remains, so the failed run left nothing behind.
    QCOMPARE(older.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 1);
    QCOMPARE(older.count(QStringLiteral("NoticeRegister")), 1);
}

void TestProgramStore::newerFileRefusedUntouched()
{
    QTemporaryDir dir;
    {
        ProgramStore store(dir.path());
        addNotice(store.database(), QStringLiteral("1001"), 2);
        // A version beyond every known step marks the file as written by a newer program.
        store.database().exec(QStringLiteral("PRAGMA user_version = 99"));
    }
    try {
        ProgramStore store(dir.path());
        // Reached only if the constructor accepted the file.
        QFAIL("a file of a newer program was opened");
    } catch (const data::DbError &e) {
        // The user text says in Arabic that the file belongs to a newer version, and it names the
        // file.
        QVERIFY(e.userText().contains(QStringLiteral("إصدار أحدث")));
        QVERIFY(e.userText().contains(QStringLiteral("TavrinProgram.db")));
    }
    // Refusal creates nothing beside the file and leaves its version and row as they were.
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("TavrinProgram.db")});
    Database db = Database::open(ProgramStore::pathIn(dir.path()));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA user_version")).toInt(), 99);
    QCOMPARE(db.count(QStringLiteral("NoticeRegister")), 1);
}

void TestProgramStore::foreignFileRefusedUntouched()
{
    QTemporaryDir dir;
    const QString path = ProgramStore::pathIn(dir.path());
    testsupport::writeJunkFile(path);
    // The raw bytes are read before the attempt so the refusal can be shown to change nothing.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    // Braces build a temporary store inside the macro; construction alone must throw.
    QVERIFY_THROWS_EXCEPTION(data::DbError, ProgramStore{dir.path()});
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("TavrinProgram.db")});
}

void TestProgramStore::damagedFileSetAsideAndTold_data()
{
    // Two kinds of damage: a real file with pages overwritten, and a zero-length file.
    QTest::addColumn<bool>("empty");
    QTest::newRow("garbled pages") << false;
    QTest::newRow("empty file") << true;
}

void TestProgramStore::damagedFileSetAsideAndTold()
{
    QFETCH(bool, empty);
    QTemporaryDir dir;
    const QString path = ProgramStore::pathIn(dir.path());
    if (empty) {
        // Opening for writing and closing at once leaves a file of zero bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else {
        {
            ProgramStore store(dir.path());
            Database &db = store.database();
            // 400 rows in one transaction make the file span many pages, so the overwrites below
            // fall on data.
            db.transaction([&] {
                for (int i = 0; i < 400; ++i)
                    addNotice(db, QString::number(1000 + i), 1 + i % 4);
            });
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Writes 2048 bytes of filler at offset 4096 and every 8192 bytes after it, up to the
        // file's end.
        for (qint64 at = 4096; at < file.size(); at += 8192) {
            file.seek(at);
            file.write(QByteArray(2048, '\x5a'));
        }
    }

    // Opening must not throw: the damaged file is moved aside and a new one is created in its
    // place.
    ProgramStore store(dir.path());
    QVERIFY(!store.setAside().isEmpty());
    QVERIFY(QFileInfo::exists(store.setAside()));
    // The moved file keeps the store's name plus a suffix ending in .damaged, and the notice names
    // it so the user can find it.
    QVERIFY(QFileInfo(store.setAside()).fileName().startsWith(QStringLiteral("TavrinProgram.db.")));
    QVERIFY(store.setAside().endsWith(QStringLiteral(".damaged")));
    QVERIFY(store.notice().contains(QFileInfo(store.setAside()).fileName()));
    // The replacement holds no rows and passes SQLite's integrity check.
    QCOMPARE(store.database().count(QStringLiteral("NoticeRegister")), 0);
    QCOMPARE(store.database().scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
             QStringLiteral("ok"));
    // The next opening finds the new file sound and says nothing.
    QVERIFY(ProgramStore(dir.path()).notice().isEmpty());
}

void TestProgramStore::killedWriteRolledBack()
{
    QTemporaryDir dir;
    {
        ProgramStore store(dir.path());
        for (int i = 0; i < 3; ++i)
            addNotice(store.database(), QString::number(1000 + i), 1);
    }
    const QString path = ProgramStore::pathIn(dir.path());
    // The change of 2000 inserts and one delete is left uncommitted, with its rollback journal
    // beside the file.
    testsupport::leaveInterruptedWrite(path, [](Database &db) {
        for (int i = 0; i < 2000; ++i)
            addNotice(db, QStringLiteral("9%1").arg(i), 3);
        db.exec(QStringLiteral("DELETE FROM NoticeRegister WHERE numberh = ?"),
                {QStringLiteral("1000")});
    });
    QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));
    // Opening through notices() rolls the journal back: the three committed rows remain, including
    // 1000, and none of the 2000 are added.
    QCOMPARE(notices(dir.path()), 3);
    QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
    // A rolled-back write is not damage, so nothing is set aside.
    QVERIFY(ProgramStore(dir.path()).setAside().isEmpty());
}

TAVRIN_TEST_MAIN(TestProgramStore)
#include "tst_programstore.moc"
