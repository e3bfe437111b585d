/*
 * Exercises the Database wrapper over SQLite files. It checks bound parameters, NULLs, text
 * columns given numbers, rollback inside transaction(), refusal of missing or non-SQLite files and
 * the error details raised, stored-order and grouped row walks, attaching a second file for
 * copying, and mapping school codes to file paths. Each test builds its own SchoolFixture and the
 * databases it needs. It then checks the returned rows, or the kind, file and texts of the DbError
 * thrown.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/Database.h"
#include "data/Locations.h"

#include <QFile>
#include <QFileInfo>

using data::Database;
using data::DbError;
using testsupport::SchoolFixture;

class TestDatabase : public QObject
{
    Q_OBJECT
private slots:
    void boundValuesKeepQuotesAndArabic();
    void nullStaysNull();
    void numberIntoTextColumnIsDecimalText();
    void transactionRollsBackOnError();
    void refusesFileThatIsNotSqlite();
    void refusesMissingFileWithoutCreatingIt();
    void workingDatabaseCreatedOnlyWhenMissing();
    void storedOrderAndCaseInsensitiveNames();
    void engineErrorNamesFile();
    void storedWalkAndErrorContext();
    void groupsInOrderOfFirstRow();
    void attachedFileCopiedAndLeftUntouched();
    void schoolCodes_data();
    void schoolCodes();
};

void TestDatabase::boundValuesKeepQuotesAndArabic()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    // The value holds quotes, a semicolon and a comment marker. Finding the row by numberh = ? and
    // reading back the Arabic name shows the value is bound as data and the table is left intact.
    const QString tricky = QStringLiteral("O'Brien \"x\"; DROP TABLE st_student; --");
    const QString arabic = QStringLiteral("عبدالله");
    SchoolFixture::addStudent(
        school, tricky,
        {arabic, QStringLiteral("بن"), QStringLiteral("سعد"), QStringLiteral("الغامدي")}, 1, 1);

    const auto rows =
        school.select(QStringLiteral("SELECT name1 FROM st_student WHERE numberh = ?"), {tricky});
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("name1")).toString(), arabic);
    // count takes a table, a WHERE clause with placeholders, and the values to bind.
    QCOMPARE(school.count(QStringLiteral("st_student"), QStringLiteral("name1 = ?"), {arabic}), 1);
}

void TestDatabase::nullStaysNull()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    // QString() as the second name part is stored as NULL, not as empty text. mwazab_1, never set,
    // is NULL as well.
    SchoolFixture::addStudent(
        school, QStringLiteral("1"),
        {QStringLiteral("أ"), QString(), QStringLiteral("ج"), QStringLiteral("د")}, 1, 1);
    const auto rows = school.select(QStringLiteral("SELECT name2, mwazab_1 FROM st_student"));
    QVERIFY(rows.first().value(QStringLiteral("name2")).isNull());
    QVERIFY(rows.first().value(QStringLiteral("mwazab_1")).isNull());
    QCOMPARE(school.count(QStringLiteral("st_student"), QStringLiteral("name2 IS NULL")), 1);
}

void TestDatabase::numberIntoTextColumnIsDecimalText()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    // Plain integers go into text columns, and typeof then reports text holding the decimal digits
    // "1" and "42".
    school.insert(QStringLiteral("st_tavrin"), {{QStringLiteral("numberh"), 42},
                                                {QStringLiteral("othr"), 1},
                                                {QStringLiteral("term"), 2}});
    QCOMPARE(school
                 .scalar(QStringLiteral(
                     "SELECT typeof(othr) || ',' || othr || ',' || numberh FROM st_tavrin"))
                 .toString(),
             QStringLiteral("text,1,42"));
    // Text fields are found with text values, number fields with numbers.
    QCOMPARE(school.count(QStringLiteral("st_tavrin"), QStringLiteral("othr = ? AND term = ?"),
                          {QStringLiteral("1"), 2}),
             1);
    QCOMPARE(school.count(QStringLiteral("st_tavrin"), QStringLiteral("numberh = ?"),
                          {QStringLiteral("42")}),
             1);
}

void TestDatabase::transactionRollsBackOnError()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    SchoolFixture::addStudent(school, QStringLiteral("1"), {QStringLiteral("أ")}, 1, 1);

    // The body clears the table, inserts a row, then fails. Afterwards only the original row "1"
    // remains, so neither the delete nor the insert survived.
    QVERIFY_THROWS_EXCEPTION(DbError, school.transaction([&] {
        school.remove(QStringLiteral("st_student"));
        SchoolFixture::addStudent(school, QStringLiteral("2"), {QStringLiteral("ب")}, 1, 1);
        school.exec(QStringLiteral("INSERT INTO no_such_table VALUES (1)"));
    }));
    const auto rows = school.select(QStringLiteral("SELECT numberh FROM st_student"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("numberh")).toString(), QStringLiteral("1"));

    // A non-database exception rolls back as well.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, school.transaction([&] {
        school.remove(QStringLiteral("st_student"));
        throw std::runtime_error("stop");
    }));
    QCOMPARE(school.count(QStringLiteral("st_student")), 1);
}

void TestDatabase::refusesFileThatIsNotSqlite()
{
    SchoolFixture fx;
    const QString path = fx.path(QStringLiteral("maAREF.mdb"));
    // The junk bytes are read before the opens so the file can be compared byte for byte once both
    // opens have been refused.
    testsupport::writeJunkFile(path);
    QFile before(path);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();

    try {
        Database::open(path);
        QFAIL("a file that is not a database was opened");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::NotDatabase);
        QVERIFY(e.userText().contains(QStringLiteral("maAREF.mdb")));
    }
    // Neither the plain open nor the working-database open touches it.
    QVERIFY_THROWS_EXCEPTION(DbError,
                             Database::openOrCreate(path, QStringLiteral(":/sql/working.sql")));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), bytes);
}

void TestDatabase::refusesMissingFileWithoutCreatingIt()
{
    SchoolFixture fx;
    const QString path = fx.path(QStringLiteral("m7AREF.mdb"));
    try {
        Database::open(path);
        QFAIL("a missing file was opened");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Missing);
        QVERIFY(e.userText().startsWith(QStringLiteral("هذا الملف غير موجود")));
    }
    // Failing on a missing file must not leave a new empty file behind.
    QVERIFY(!QFileInfo::exists(path));
}

void TestDatabase::workingDatabaseCreatedOnlyWhenMissing()
{
    SchoolFixture fx;
    const QString path = fx.locations().workingDbPath();
    {
        Database working = Database::openOrCreate(path, QStringLiteral(":/sql/working.sql"));
        working.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 90},
                                                {QStringLiteral("f2"), 85},
                                                {QStringLiteral("All_F"), 175}});
    }
    Database again = Database::openOrCreate(path, QStringLiteral(":/sql/working.sql"));
    QCOMPARE(again.count(QStringLiteral("Ayam")), 1);
}

void TestDatabase::storedOrderAndCaseInsensitiveNames()
{
    SchoolFixture fx;
    Database working = fx.createWorking();
    // Inserted as anwan.AMM and read as ANWAN.amm: table and column names match regardless of
    // case.
    for (const QString &title : {QStringLiteral("ب"), QStringLiteral("أ"), QStringLiteral("ج")})
        working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), title}});
    const auto rows = working.select(QStringLiteral("SELECT amm FROM ANWAN ORDER BY rowid"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows.at(0).first().toString(), QStringLiteral("ب"));
    QCOMPARE(rows.at(2).first().toString(), QStringLiteral("ج"));
}

void TestDatabase::engineErrorNamesFile()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    try {
        // An engine error names the school file in the user text and the failing table in the
        // technical text.
        school.select(QStringLiteral("SELECT * FROM st_missing"));
        QFAIL("no error");
    } catch (const DbError &e) {
        QCOMPARE(e.kind(), DbError::Kind::Engine);
        QVERIFY(e.userText().contains(QStringLiteral("maAREF.mdb")));
        QVERIFY(e.technicalText().contains(QStringLiteral("st_missing")));
    }
}

void TestDatabase::storedWalkAndErrorContext()
{
    SchoolFixture fx;
    Database working = fx.createWorking();
    for (const QString &title : {QStringLiteral("ب"), QStringLiteral("أ"), QStringLiteral("ج")})
        working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), title}});
    QStringList seen;
    // forEachStored takes a table, column expressions, bound values and a callback, and visits
    // rows in stored order. "AMM = ?" bound to "أ" is 1 only for the second row, giving ب0, أ1,
    // ج0.
    working.forEachStored(
        QStringLiteral("anwan"), QStringLiteral("AMM, AMM = ?"), {QStringLiteral("أ")},
        [&seen](const QSqlQuery &q) { seen << q.value(0).toString() + q.value(1).toString(); });
    QCOMPARE(seen, QStringList({QStringLiteral("ب0"), QStringLiteral("أ1"), QStringLiteral("ج0")}));

    try {
        working.forEachStored(QStringLiteral("st_missing"), QStringLiteral("*"), {},
                              [](const QSqlQuery &) {});
        QFAIL("no error");
    } catch (const DbError &e) {
        // within() puts a context line before the user text and keeps the kind and the technical
        // text.
        const DbError told = e.within(QStringLiteral("سياق"));
        QVERIFY(told.userText().startsWith(QStringLiteral("سياق\n") + e.userText()));
        QCOMPARE(told.kind(), e.kind());
        QCOMPARE(told.technicalText(), e.technicalText());
    }
}

void TestDatabase::groupsInOrderOfFirstRow()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    // Five rows with numberh b, NULL, a, b and B, all with othr "1".
    for (const QVariant &number :
         {QVariant(QStringLiteral("b")), QVariant(), QVariant(QStringLiteral("a")),
          QVariant(QStringLiteral("b")), QVariant(QStringLiteral("B"))})
        school.insert(QStringLiteral("st_tavrin"), {{QStringLiteral("numberh"), number},
                                                    {QStringLiteral("othr"), QStringLiteral("1")}});
    QStringList groups;
    // The callback gets the group key followed by the aggregates, in order of each key's first
    // row. b has two rows, so "b22". The NULL key produces no entry, and B forms a group separate
    // from b.
    school.forEachGroupStored(QStringLiteral("st_tavrin"), QStringLiteral("numberh"),
                              QStringLiteral("COUNT(*), SUM(CASE WHEN othr = ? THEN 1 ELSE 0 END)"),
                              {QStringLiteral("1")}, [&groups](const QSqlQuery &q) {
                                  groups << q.value(0).toString() + q.value(1).toString() +
                                                q.value(2).toString();
                              });
    QCOMPARE(groups,
             QStringList({QStringLiteral("b22"), QStringLiteral("a11"), QStringLiteral("B11")}));
}

void TestDatabase::attachedFileCopiedAndLeftUntouched()
{
    SchoolFixture fx;
    const QString schoolPath = fx.path(QStringLiteral("maAREF.mdb"));
    {
        Database school = fx.createSchool();
        // Two absence rows; only the first is given a date1_d value (3).
        SchoolFixture::addAbsence(school, QStringLiteral("2"), 1, QStringLiteral("2"), 1, 3, 4,
                                  1447);
        SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("1"), 2);
    }
    Database working = fx.createWorking();
    const QStringList fields = {QStringLiteral("numberh"), QStringLiteral("date1_d"),
                                QStringLiteral("othr")};
    // The school file is reachable under the alias school only while the callback runs.
    working.withAttached(schoolPath, QStringLiteral("school"), [&] {
        QCOMPARE(
            working.appendFrom(QStringLiteral("school.st_tavrin"), fields, QStringLiteral("Ghyab")),
            2);
        try {
            // Writing into the attached file must fail.
            working.exec(QStringLiteral("DELETE FROM school.st_tavrin"));
            QFAIL("the attached file was written");
        } catch (const DbError &) {
        }
        // Rolled back with the transaction it ran in.
        try {
            // The second copy runs inside a transaction that then throws, so it is undone and
            // Ghyab keeps only the first two rows.
            working.transaction([&] {
                working.appendFrom(QStringLiteral("school.st_tavrin"), fields,
                                   QStringLiteral("Ghyab"));
                throw DbError(DbError::Kind::Engine, QString(), QStringLiteral("stop"));
            });
        } catch (const DbError &) {
        }
    });
    const auto rows =
        working.select(QStringLiteral("SELECT numberh, date1_d FROM Ghyab ORDER BY rowid"));
    QCOMPARE(rows.size(), 2);
    // The copied date1_d values come through as 3 and NULL.
    QCOMPARE(rows.at(0).value(QStringLiteral("date1_d")).toInt(), 3);
    QVERIFY(rows.at(1).value(QStringLiteral("date1_d")).isNull());
    // Reopening the school file directly shows its two rows untouched.
    QCOMPARE(Database::open(schoolPath).count(QStringLiteral("st_tavrin")), 2);
    // Detached afterwards, also after a failure inside.
    QVERIFY_THROWS_EXCEPTION(DbError, working.count(QStringLiteral("school.st_tavrin")));
    // The alias is also released when the callback throws.
    QVERIFY_THROWS_EXCEPTION(
        DbError, working.withAttached(schoolPath, QStringLiteral("school"),
                                      [&] { working.count(QStringLiteral("school.st_missing")); }));
    QVERIFY_THROWS_EXCEPTION(DbError, working.count(QStringLiteral("school.st_tavrin")));

    // Any file name will do, whatever characters it holds.
    const QString oddName = fx.path(QStringLiteral("مدرسة #1 %20?.mdb"));
    QVERIFY(QFile::copy(schoolPath, oddName));
    working.withAttached(oddName, QStringLiteral("school"),
                         [&] { QCOMPARE(working.count(QStringLiteral("school.st_tavrin")), 2); });

    // A file that is not there or not a database is named in the error.
    const QString junk = fx.path(QStringLiteral("m3AREF.mdb"));
    testsupport::writeJunkFile(junk);
    // Both a missing file and a junk file raise a DbError whose file() is exactly the path given.
    for (const QString &path : {fx.path(QStringLiteral("m4AREF.mdb")), junk}) {
        try {
            working.withAttached(path, QStringLiteral("school"), [] {});
            QFAIL("attached");
        } catch (const DbError &e) {
            QCOMPARE(e.file(), path);
        }
    }
}

// Letters, digits and Arabic are accepted as codes. Path separators, "..", a drive prefix, a
// newline and the empty string are rejected.
void TestDatabase::schoolCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("safe");
    QTest::newRow("letter") << "a" << true;
    QTest::newRow("digits") << "1234" << true;
    QTest::newRow("arabic") << "مدرسة" << true;
    QTest::newRow("slash") << "x/y" << false;
    QTest::newRow("backslash") << "..\\..\\w" << false;
    QTest::newRow("dotdot") << ".." << false;
    QTest::newRow("drive") << "C:" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("empty") << "" << false;
}

void TestDatabase::schoolCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, safe);
    QCOMPARE(data::isSafeSchoolCode(code), safe);
    // A rejected code gives no path. An accepted code is placed between m and AREF.mdb in the
    // folder, so "1234" gives "/s/m1234AREF.mdb".
    const auto path = data::schoolDbPathForCode(QStringLiteral("/s"), code);
    QCOMPARE(path.has_value(), safe);
    if (safe)
        QCOMPARE(*path, QStringLiteral("/s/m") + code + QStringLiteral("AREF.mdb"));
}

TAVRIN_TEST_MAIN(TestDatabase)
#include "tst_database.moc"
