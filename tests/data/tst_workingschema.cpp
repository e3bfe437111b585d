#include "TestMain.h"

#include "data/Database.h"
#include "data/WorkingSchema.h"

#include <QTemporaryDir>

using data::Database;

namespace {

int versionOf(const Database &db)
{
    return db.scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

bool hasTable(const Database &db, const QString &name)
{
    return db.count(QStringLiteral("sqlite_master"), QStringLiteral("type = 'table' AND name = ?"),
                    {name}) == 1;
}

bool hasColumn(const Database &db, const QString &table, const QString &column)
{
    return !db.select(QStringLiteral("SELECT 1 FROM pragma_table_info(?) WHERE name = ?"),
                      {table, column})
                .isEmpty();
}

// The tables the program writes besides the copies of the school.
const QStringList laterTables{QStringLiteral("ReportDays"),  QStringLiteral("Bitaqa"),
                              QStringLiteral("BitaqaSjl"),   QStringLiteral("Endhar"),
                              QStringLiteral("EndharShart"), QStringLiteral("Notices"),
                              QStringLiteral("NoticeReg"),   QStringLiteral("BuildSource")};

// A working database as a version of the program before the schema had a
// version left it: made from the first schema, without the tables added
// since, at user_version 0, with the study days the clerk entered and a
// built copy of the records.
void makeUnversioned(const QString &path, bool adHocTables)
{
    Database db = Database::create(path, data::workingSchema());
    for (const QString &table : laterTables)
        db.exec(QStringLiteral("DROP TABLE %1").arg(table));
    db.exec(QStringLiteral("PRAGMA user_version = 0"));
    db.insert(
        QStringLiteral("Ayam"),
        {{QStringLiteral("f1"), 88}, {QStringLiteral("f2"), 90}, {QStringLiteral("All_F"), 178}});
    db.insert(QStringLiteral("Ghyab"), {{QStringLiteral("numberh"), QStringLiteral("1100077")},
                                        {QStringLiteral("mosalsal"), 1},
                                        {QStringLiteral("date1_d"), 10},
                                        {QStringLiteral("date1_m"), 3},
                                        {QStringLiteral("date1_y"), 1447},
                                        {QStringLiteral("othr"), QStringLiteral("2")},
                                        {QStringLiteral("term"), 1}});
    if (!adHocTables)
        return;
    // The tables the windows made where they were missing, in their forms of
    // then: the card without its note on missing days, the build source
    // without its row keys.
    db.execScript(QStringLiteral(
        "CREATE TABLE Bitaqa (numberh TEXT, Full_Name TEXT);"
        "CREATE TABLE BuildSource (school_path TEXT, change_counter INTEGER, "
        "file_size INTEGER, modified_ms INTEGER, built_at TEXT);"
        "CREATE TABLE NoticeReg (TTT INTEGER, numberh TEXT, Full_Name TEXT, safname TEXT, "
        "faslname TEXT, level_title TEXT, issued TEXT, unexcused INTEGER, run TEXT, "
        "destination TEXT);"
        "CREATE TABLE ReportDays (f1 INTEGER, f2 INTEGER, All_F INTEGER)"));
    db.insert(QStringLiteral("Bitaqa"), {{QStringLiteral("numberh"), QStringLiteral("1100077")}});
    db.insert(QStringLiteral("BuildSource"),
              {{QStringLiteral("school_path"), QStringLiteral("x")}});
    db.insert(QStringLiteral("NoticeReg"),
              {{QStringLiteral("numberh"), QStringLiteral("1100077")}});
}

} // namespace

class TestWorkingSchema : public QObject
{
    Q_OBJECT

private slots:
    void newFileIsCurrent();
    void olderFileUpgradedKeepingRows_data();
    void olderFileUpgradedKeepingRows();
    void newerFileRefusedUntouched();
};

void TestWorkingSchema::newFileIsCurrent()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavrin.mdb"));
    {
        const Database fresh = Database::create(path, data::workingSchema());
        QCOMPARE(versionOf(fresh), data::workingSchemaVersion());
    }
    const Database working = data::openWorking(path);
    QCOMPARE(versionOf(working), data::workingSchemaVersion());
    for (const QString &table : laterTables)
        QVERIFY2(hasTable(working, table), qPrintable(table));
    QVERIFY(hasColumn(working, QStringLiteral("Bitaqa"), QStringLiteral("daysNote")));
    QVERIFY(hasColumn(working, QStringLiteral("BuildSource"), QStringLiteral("row_keys")));
}

void TestWorkingSchema::olderFileUpgradedKeepingRows_data()
{
    QTest::addColumn<bool>("adHocTables");
    QTest::newRow("first tables only") << false;
    QTest::newRow("with tables the windows made") << true;
}

void TestWorkingSchema::olderFileUpgradedKeepingRows()
{
    QFETCH(bool, adHocTables);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavrin.mdb"));
    makeUnversioned(path, adHocTables);

    Database working = data::openWorking(path);
    QCOMPARE(versionOf(working), data::workingSchemaVersion());
    for (const QString &table : laterTables)
        QVERIFY2(hasTable(working, table), qPrintable(table));
    QVERIFY(hasColumn(working, QStringLiteral("Bitaqa"), QStringLiteral("daysNote")));
    QVERIFY(hasColumn(working, QStringLiteral("BuildSource"), QStringLiteral("row_keys")));
    // What the clerk entered and what was built stay.
    QCOMPARE(working.select(QStringLiteral("SELECT f1, f2, All_F FROM Ayam")),
             (QList<data::Row>{{{QStringLiteral("f1"), 88},
                                {QStringLiteral("f2"), 90},
                                {QStringLiteral("All_F"), 178}}}));
    QCOMPARE(
        working.scalar(QStringLiteral("SELECT numberh FROM Ghyab WHERE date1_d = 10")).toString(),
        QStringLiteral("1100077"));
    // A table a window made in its present form keeps its rows; a build
    // source of the old form goes, so the next refresh builds the file whole.
    QCOMPARE(working.count(QStringLiteral("NoticeReg")), adHocTables ? 1 : 0);
    QCOMPARE(working.count(QStringLiteral("BuildSource")), 0);

    // The tables the program writes take their rows.
    working.insert(QStringLiteral("Notices"), {{QStringLiteral("numberh"), QStringLiteral("1")}});
    working.insert(QStringLiteral("Bitaqa"), {{QStringLiteral("daysNote"), QStringLiteral("x")}});
    working.insert(QStringLiteral("BuildSource"), {{QStringLiteral("row_keys"), 1}});

    // Opened again, a current file is left as it is.
    const Database again = data::openWorking(path);
    QCOMPARE(again.count(QStringLiteral("BuildSource")), 1);
    QCOMPARE(again.count(QStringLiteral("Bitaqa")), 1);
}

void TestWorkingSchema::newerFileRefusedUntouched()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavrin.mdb"));
    {
        Database db = Database::create(path, data::workingSchema());
        db.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 88}});
        db.exec(QStringLiteral("PRAGMA user_version = 99"));
    }
    try {
        data::openWorking(path);
        QFAIL("a file of a newer program was opened");
    } catch (const data::DbError &e) {
        QVERIFY(e.userText().contains(QStringLiteral("إصدار أحدث")));
    }
    const Database db = Database::open(path);
    QCOMPARE(versionOf(db), 99);
    QCOMPARE(db.count(QStringLiteral("Ayam")), 1);
}

TAVRIN_TEST_MAIN(TestWorkingSchema)
#include "tst_workingschema.moc"
