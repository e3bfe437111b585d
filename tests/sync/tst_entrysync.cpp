/*
 * Exercises entrysync::runEntrySequence, which refills a working database's tables from a school
 * database, and the sync command that runs it. Each test builds a school file through
 * SchoolFixture, runs the entry through enter() or the command line, then reads the working tables
 * back as variant rows or '|'-joined text. It checks which students are listed, in what order,
 * with which names and totals. Totals checks read the nine counts that follow the first four
 * columns of totalsSql. Failure cases compare snapshots of every working table taken before and
 * after a failed entry, and check how the error splits its wording between user text and technical
 * text.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "cli/Runner.h"
#include "data/Database.h"
#include "reports/RatioReport.h"
#include "reports/ReportScope.h"
#include "sync/EntrySync.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextStream>

using data::Database;
using testsupport::SchoolFixture;

namespace {

// Single-letter name parts, combined in different orders so students can be told apart by name
// without long fixture data.
const QString a = QStringLiteral("أ");
const QString b = QStringLiteral("ب");
const QString c = QStringLiteral("ج");
const QString d = QStringLiteral("د");

// Every row of a selection, values as they are (null stays null).
QList<QVariantList> rowsOf(const QString &dbPath, const QString &sql)
{
    // Opens the database per call, so each check sees what the entry last committed to the file
    // rather than any cached state.
    QList<QVariantList> rows;
    const Database db = Database::open(dbPath);
    db.forEach(sql, {}, [&rows](const QSqlQuery &q) {
        QVariantList row;
        // The column count comes from the query's record, so the same helper works for SELECT *
        // and for narrow selections alike.
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    });
    return rows;
}

// Rows as text, values joined by '|', a null written NULL.
QStringList textOf(const QString &dbPath, const QString &sql)
{
    QStringList lines;
    for (const QVariantList &row : rowsOf(dbPath, sql)) {
        QStringList values;
        for (const QVariant &value : row)
            values << (value.isNull() ? QStringLiteral("NULL") : value.toString());
        lines << values.join(QLatin1Char('|'));
    }
    return lines;
}

// Same output as textOf; the separate name only marks call sites that select a single column, so
// each line is one value.
QStringList column(const QString &dbPath, const QString &sql)
{
    return textOf(dbPath, sql);
}

// The content of the working tables the entry refills, for comparing states.
QStringList snapshot(const QString &dbPath)
{
    // Covers all nine tables the sync command reports, so a failed entry that touched any of them
    // changes the snapshot.
    const QStringList tables = {
        QStringLiteral("st_fosool"),  QStringLiteral("st_sofoof"),  QStringLiteral("St_Name"),
        QStringLiteral("Full_Tabel"), QStringLiteral("Full_Tkeer"), QStringLiteral("mudeer"),
        QStringLiteral("Ghyab"),      QStringLiteral("Takhir"),     QStringLiteral("ALL_Name")};
    QStringList lines;
    const Database db = Database::open(dbPath);
    for (const QString &table : tables) {
        // A table missing from the working file is skipped instead of failing the query. This lets
        // the "drop working Takhir" case take snapshots after that table is gone.
        if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name = ?"), {table})
                .toInt() == 0)
            continue;
        db.forEach(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table), {},
                   [&](const QSqlQuery &q) {
                       // Each line starts with its table name, so equal rows from different tables
                       // cannot be confused when the two lists are compared.
                       QStringList values{table};
                       for (int i = 0; i < q.record().count(); ++i)
                           values << (q.value(i).isNull() ? QStringLiteral("NULL")
                                                          : q.value(i).toString());
                       lines << values.join(QLatin1Char('|'));
                   });
    }
    return lines;
}

// One grade with two sections: the school most tests start from.
void addClasses(Database &school)
{
    // Grade 1 with sections 1 and 2: the entry copies these as one st_sofoof row and two st_fosool
    // rows, which the sync command test expects.
    SchoolFixture::addGrade(school, 1, QStringLiteral("الأول"));
    SchoolFixture::addSection(school, 1, 1, QStringLiteral("أ"));
    SchoolFixture::addSection(school, 1, 2, QStringLiteral("ب"));
}

// The nine counts of a totals row, in the order f1a f1b f2a f2b ma Mb MMM MF1 MF2.
QList<int> countsOf(const QVariantList &row)
{
    QList<int> counts;
    // Starts at index 4 to skip numberh, Full_Name, alsaf and alfasel. A 13-column row from
    // totalsSql therefore gives exactly nine counts.
    for (qsizetype i = 4; i < row.size(); ++i)
        counts << row.at(i).toInt();
    return counts;
}

// %1 is filled with Full_Tabel or Full_Tkeer. Both share this column layout, so countsOf applies
// to either.
const QString totalsSql = QStringLiteral("SELECT numberh, Full_Name, alsaf, alfasel, f1a, f1b, "
                                         "f2a, f2b, ma, Mb, MMM, MF1, MF2 FROM %1 ORDER BY rowid");

} // namespace

// Each slot builds its own SchoolFixture, so no test depends on files left by another.
class TestEntrySync : public QObject
{
    Q_OBJECT
private slots:
    void noAbsenceRecords();
    void studentListedOnceInOrderOfFirstRecord();
    void studentNotEnrolledOnlyInStName();
    void fullName_data();
    void fullName();
    void emptyGradesAndSectionsEmptyTheCopies();
    void countsOfEachKindAndTerm();
    void studentWithoutLatenessGetsZeros();
    void numberListedTwiceGetsTwoRows();
    void recordsCopiedWithNullsInStoredOrder();
    void numberWithoutStudentSkippedAlone();
    void recordWithoutNumberListedNowhere();
    void emptyHeaderTablesGiveNulls_data();
    void emptyHeaderTablesGiveNulls();
    void failureKeepsPreviousContent_data();
    void failureKeepsPreviousContent();
    void latenessTotalsFollowCurrentSchool();
    void progressNamesEachStep();
    void syncCommandPrintsRowsPerTable();

private:
    // Runs the entry without a progress callback and returns the working database path, so a test
    // can run it again on the same fixture after changing the school.
    QString enter(const SchoolFixture &fx,
                  const QString &schoolFile = QStringLiteral("maAREF.mdb")) const
    {
        const QString working = fx.locations().workingDbPath();
        // Any DbError thrown here escapes the helper and fails the calling test; only
        // failureKeepsPreviousContent calls runEntrySequence itself to catch it.
        entrysync::runEntrySequence(fx.path(schoolFile), working);
        return working;
    }
};

void TestEntrySync::noAbsenceRecords()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    SchoolFixture::addStudent(school, QStringLiteral("2"), {b, b, c, d}, 1, 2);
    // The extra 1001 argument keeps student 3 out of ALL_Name, which otherwise lists every student
    // even when there are no absence records at all.
    SchoolFixture::addStudent(school, QStringLiteral("3"), {c, b, c, d}, 1, 2, 1001);

    const QString working = enter(fx);
    // With no absence records, every absence-driven table comes out empty rather than holding zero
    // rows per student.
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM St_Name")).isEmpty());
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM Full_Tabel")).isEmpty());
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM Full_Tkeer")).isEmpty());
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM Ghyab")).isEmpty());
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM ALL_Name ORDER BY rowid")),
             QStringList({QStringLiteral("1"), QStringLiteral("2")}));
}

void TestEntrySync::studentListedOnceInOrderOfFirstRecord()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    for (const QString &n : {QStringLiteral("10"), QStringLiteral("20"), QStringLiteral("30")})
        SchoolFixture::addStudent(school, n, {a, b, c, d}, 1, 1);
    // Student 30 first, then 10 with ten records, then 30 again, then 20.
    SchoolFixture::addAbsence(school, QStringLiteral("30"), 1, QStringLiteral("1"), 1);
    for (int i = 1; i <= 10; ++i)
        SchoolFixture::addAbsence(school, QStringLiteral("10"), i, QStringLiteral("2"), 2);
    SchoolFixture::addAbsence(school, QStringLiteral("30"), 2, QStringLiteral("2"), 1);
    SchoolFixture::addAbsence(school, QStringLiteral("20"), 1, QStringLiteral("1"), 2);

    const QString working = enter(fx);
    const QStringList order = {QStringLiteral("30"), QStringLiteral("10"), QStringLiteral("20")};
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM St_Name ORDER BY rowid")), order);
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM Full_Tabel ORDER BY rowid")),
             order);
    const QList<QVariantList> totals = rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tabel")));
    // Row 1 is student 10, with ten records of kind "2" in term 2. Those land in f2b, Mb, MMM and
    // MF2, each 10, and zero elsewhere.
    QCOMPARE(countsOf(totals.at(1)), QList<int>({0, 0, 0, 10, 0, 10, 10, 0, 10}));
    // Row 0 is student 30, with kind "1" term 1 and kind "2" term 1. That gives f1a 1, f1b 1, ma
    // 1, Mb 1, MMM 2, MF1 2 and zeros in f2a, f2b and MF2.
    QCOMPARE(countsOf(totals.at(0)), QList<int>({1, 1, 0, 0, 1, 1, 2, 2, 0}));
    // Names, not codes, in the totals.
    QCOMPARE(totals.at(0).at(2).toString(), QStringLiteral("الأول"));
    QCOMPARE(totals.at(0).at(3).toString(), QStringLiteral("أ"));
}

void TestEntrySync::studentNotEnrolledOnlyInStName()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    // Student 7 carries the 1001 argument, so it shows up in St_Name and Full_Tabel through its
    // absence but not in ALL_Name. Student 8, with no record, appears only in ALL_Name.
    SchoolFixture::addStudent(school, QStringLiteral("7"), {a, b, c, d}, 1, 2, 1001);
    SchoolFixture::addStudent(school, QStringLiteral("8"), {a, b, c, d}, 1, 2);
    SchoolFixture::addAbsence(school, QStringLiteral("7"), 1, QStringLiteral("1"), 1);

    const QString working = enter(fx);
    QCOMPARE(textOf(working, QStringLiteral("SELECT numberh, alsaf, alfasel FROM St_Name")),
             QStringList({QStringLiteral("7|1|2")}));
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM ALL_Name")),
             QStringList({QStringLiteral("8")}));
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM Full_Tabel")),
             QStringList({QStringLiteral("7")}));
}

void TestEntrySync::fullName_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QVariant>("expected");
    // Each present part is followed by one space, so four parts end with a trailing space.
    QTest::newRow("four parts") << QStringList{a, b, c, d}
                                << QVariant(a + " " + b + " " + c + " " + d + " ");
    // A missing part leaves no gap; only a student with no part has no name.
    QTest::newRow("null name4") << QStringList{a, b, c, QString()}
                                << QVariant(a + " " + b + " " + c + " ");
    QTest::newRow("null name1") << QStringList{QString(), b, c, d}
                                << QVariant(b + " " + c + " " + d + " ");
    // An empty part is skipped like a null one, leaving a single space between the parts on either
    // side.
    QTest::newRow("empty part") << QStringList{a, QStringLiteral(""), c, d}
                                << QVariant(a + " " + c + " " + d + " ");
    // The expected value is a null QVariant, so the checks below test for a NULL column rather
    // than for an empty string.
    QTest::newRow("no part") << QStringList{QString(), QString(), QString(), QString()}
                             << QVariant();
}

void TestEntrySync::fullName()
{
    QFETCH(QStringList, parts);
    QFETCH(QVariant, expected);
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("5"), parts, 1, 1);
    SchoolFixture::addAbsence(school, QStringLiteral("5"), 1, QStringLiteral("1"), 1);

    const QString working = enter(fx);
    // All three name-carrying tables must build the name the same way.
    for (const QString &table :
         {QStringLiteral("St_Name"), QStringLiteral("ALL_Name"), QStringLiteral("Full_Tabel")}) {
        const QList<QVariantList> rows =
            rowsOf(working, QStringLiteral("SELECT Full_Name FROM %1").arg(table));
        QCOMPARE(rows.size(), 1);
        // Nullness is compared first, because a null and an empty value would both look the same
        // through toString.
        QCOMPARE(rows.first().first().isNull(), expected.isNull());
        if (!expected.isNull())
            QCOMPARE(rows.first().first().toString(), expected.toString());
    }
    if (parts == QStringList{a, b, c, d})
        QCOMPARE(expected.toString().size(), 8);

    // The general report's row carries the same name.
    Database db = Database::open(working);
    // Builds the general report from the freshly entered working database. Exactly one row is
    // expected, since one student has one record.
    QCOMPARE(reports::buildRatioReport(db, 0, {{}, {}, false, true}, {90, 95}).rows, 1);
    const QList<QVariantList> reported =
        rowsOf(working, QStringLiteral("SELECT Full_Name FROM Report1"));
    QCOMPARE(reported.first().first().isNull(), expected.isNull());
    QCOMPARE(reported.first().first().toString(), expected.toString());
}

void TestEntrySync::emptyGradesAndSectionsEmptyTheCopies()
{
    // Blocks scope each school Database so it ends before the entry reads the file and before the
    // test opens it again.
    SchoolFixture fx;
    {
        Database school = fx.createSchool();
        addClasses(school);
        SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
        SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("1"), 1);
    }
    const QString working = enter(fx);
    // First entry: two sections and one totals row. The later empty result therefore shows
    // clearing, not a table that was never filled.
    QCOMPARE(rowsOf(working, QStringLiteral("SELECT * FROM st_fosool")).size(), 2);
    QCOMPARE(rowsOf(working, QStringLiteral("SELECT * FROM Full_Tabel")).size(), 1);

    {
        Database school = Database::open(fx.path(QStringLiteral("maAREF.mdb")));
        school.remove(QStringLiteral("st_sofoof"));
        school.remove(QStringLiteral("st_fosool"));
    }
    // Second entry on the same working file. Emptied source tables must empty their copies instead
    // of leaving the earlier rows.
    enter(fx);
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM st_fosool")).isEmpty());
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM st_sofoof")).isEmpty());
    // sqr1 finds no grade or section now, so there are no totals either.
    QCOMPARE(rowsOf(working, QStringLiteral("SELECT * FROM St_Name")).size(), 1);
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM Full_Tabel")).isEmpty());
}

void TestEntrySync::countsOfEachKindAndTerm()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    const QString n = QStringLiteral("1");
    // One of each regular kind and term, then records of no term or kind.
    SchoolFixture::addAbsence(school, n, 1, QStringLiteral("1"), 1);
    SchoolFixture::addAbsence(school, n, 2, QStringLiteral("2"), 1);
    SchoolFixture::addAbsence(school, n, 3, QStringLiteral("1"), 2);
    SchoolFixture::addAbsence(school, n, 4, QStringLiteral("2"), 2);
    SchoolFixture::addAbsence(school, n, 5, QStringLiteral("3"), 1);  // kind 3: term only
    SchoolFixture::addAbsence(school, n, 6, QStringLiteral("1"), 3);  // term 3: kind only
    // Kind "01" is not counted as kind "1", so that record adds only to MMM.
    SchoolFixture::addAbsence(school, n, 7, QStringLiteral("01"), 3); // neither
    // A record holding only a number adds to MMM and to no kind or term count. That brings MMM to
    // 8 from the eight records.
    school.insert(QStringLiteral("st_tavrin"), {{QStringLiteral("numberh"), n}}); // nulls
    // Lateness arguments are number, mosalsal, is_accept and term. These four plus the raw insert
    // below give Full_Tkeer f1a 2, f2b 1, Mb 2 (terms 2 and 5), MMM 5, MF1 2 and MF2 2.
    SchoolFixture::addLateness(school, n, 1, 1, 1);
    SchoolFixture::addLateness(school, n, 2, 2, 2);
    SchoolFixture::addLateness(school, n, 3, 0, 2);
    SchoolFixture::addLateness(school, n, 4, 2, 5);
    school.insert(QStringLiteral("st_takhir"), {{QStringLiteral("numberh"), n},
                                                {QStringLiteral("is_accept"), QStringLiteral("1")},
                                                {QStringLiteral("term"), 1}});

    const QString working = enter(fx);
    // f1a f1b f2a f2b ma Mb MMM MF1 MF2
    QCOMPARE(countsOf(rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tabel"))).first()),
             QList<int>({1, 1, 1, 1, 3, 2, 8, 3, 2}));
    // is_accept is a number field: the text "1" stored there is the number 1.
    QCOMPARE(countsOf(rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tkeer"))).first()),
             QList<int>({2, 0, 0, 1, 2, 2, 5, 2, 2}));
}

void TestEntrySync::studentWithoutLatenessGetsZeros()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    SchoolFixture::addStudent(school, QStringLiteral("2"), {a, b, c, d}, 1, 2);
    SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("1"), 1);
    SchoolFixture::addAbsence(school, QStringLiteral("2"), 1, QStringLiteral("2"), 2);
    SchoolFixture::addLateness(school, QStringLiteral("2"), 1, 1, 1);

    const QString working = enter(fx);
    const QList<QVariantList> rows = rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tkeer")));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).at(0).toString(), QStringLiteral("1"));
    QCOMPARE(countsOf(rows.at(0)), QList<int>(9, 0));
    // mid(4) skips the four leading columns; each count must be a real 0, not NULL.
    for (const QVariant &count : rows.at(0).mid(4))
        QVERIFY(!count.isNull());
    // Student 2 has one lateness record with is_accept 1 in term 1, giving f1a, ma, MMM and MF1
    // each 1.
    QCOMPARE(countsOf(rows.at(1)), QList<int>({1, 0, 0, 0, 1, 0, 1, 1, 0}));
}

void TestEntrySync::numberListedTwiceGetsTwoRows()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    // Adding grade code 1 a second time, with another name, makes the grade lookup match twice for
    // the same student.
    SchoolFixture::addGrade(school, 1, QStringLiteral("الأول مكرر")); // same code twice
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("2"), 1);

    const QString working = enter(fx);
    const QList<QVariantList> rows = rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tabel")));
    // Both rows carry the same counts and differ only in grade name. Full_Tkeer doubles the same
    // way even though the student has no lateness.
    QCOMPARE(rows.size(), 2);
    QCOMPARE(countsOf(rows.at(0)), countsOf(rows.at(1)));
    QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("الأول"));
    QCOMPARE(rows.at(1).at(2).toString(), QStringLiteral("الأول مكرر"));
    QCOMPARE(rowsOf(working, QStringLiteral("SELECT * FROM Full_Tkeer")).size(), 2);
}

void TestEntrySync::recordsCopiedWithNullsInStoredOrder()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    // Absence arguments after the number are mosalsal, othr, term, then day, month and year. This
    // record is inserted with mosalsal 4 ahead of mosalsal 2.
    SchoolFixture::addAbsence(school, QStringLiteral("1"), 4, QStringLiteral("2"), 2, 12, 7, 1447);
    SchoolFixture::addAbsence(school, QStringLiteral("1"), 2, QStringLiteral("1"), 1);
    school.insert(QStringLiteral("st_tavrin"), {{QStringLiteral("numberh"), QStringLiteral("1")},
                                                {QStringLiteral("remark"), QStringLiteral("x")}});
    SchoolFixture::addLateness(school, QStringLiteral("1"), 9, 2, 1, QVariant(), 3, QVariant());

    const QString working = enter(fx);
    // Ghyab keeps insertion order (4 before 2), and unset date or term fields copy across as NULL,
    // not as zero or empty text.
    QCOMPARE(
        textOf(working, QStringLiteral("SELECT numberh, mosalsal, date1_d, date1_m, date1_y, "
                                       "othr, term FROM Ghyab ORDER BY rowid")),
        QStringList({QStringLiteral("1|4|12|7|1447|2|2"), QStringLiteral("1|2|NULL|NULL|NULL|1|1"),
                     QStringLiteral("1|NULL|NULL|NULL|NULL|NULL|NULL")}));
    // Takhir row from addLateness(9, 2, 1, null, 3, null) reads mosalsal 9, date1_m 3 only,
    // is_accept 2 and term 1.
    QCOMPARE(textOf(working, QStringLiteral("SELECT numberh, mosalsal, date1_d, date1_m, date1_y, "
                                            "is_accept, term FROM Takhir")),
             QStringList({QStringLiteral("1|9|NULL|3|NULL|2|1")}));

    // An empty record table empties its copy.
    school.remove(QStringLiteral("st_tavrin"));
    enter(fx);
    QVERIFY(rowsOf(working, QStringLiteral("SELECT * FROM Ghyab")).isEmpty());
    QCOMPARE(rowsOf(working, QStringLiteral("SELECT * FROM Takhir")).size(), 1);
}

void TestEntrySync::numberWithoutStudentSkippedAlone()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    SchoolFixture::addStudent(school, QStringLiteral("3"), {c, b, c, d}, 1, 2);
    SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("1"), 1);
    // Number 2 has an absence but no student row, so only that number drops out of the student
    // lists.
    SchoolFixture::addAbsence(school, QStringLiteral("2"), 1, QStringLiteral("1"), 1); // left
    SchoolFixture::addAbsence(school, QStringLiteral("3"), 1, QStringLiteral("1"), 1);

    const QString working = enter(fx);
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM St_Name ORDER BY rowid")),
             QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM Full_Tabel ORDER BY rowid")),
             QStringList({QStringLiteral("1"), QStringLiteral("3")}));
    // Its records are still copied.
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM Ghyab ORDER BY rowid")),
             QStringList({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
}

void TestEntrySync::recordWithoutNumberListedNowhere()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
    // A student row without a number must not pick up the numberless record.
    school.insert(QStringLiteral("st_student"), {{QStringLiteral("name1"), a},
                                                 {QStringLiteral("name2"), b},
                                                 {QStringLiteral("name3"), c},
                                                 {QStringLiteral("name4"), d},
                                                 {QStringLiteral("alsaf"), 1},
                                                 {QStringLiteral("alfasel"), 1},
                                                 {QStringLiteral("all1"), 1000}});
    school.insert(QStringLiteral("st_tavrin"), {{QStringLiteral("mosalsal"), 1},
                                                {QStringLiteral("othr"), QStringLiteral("1")},
                                                {QStringLiteral("term"), 1}});
    SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("2"), 1);

    const QString working = enter(fx);
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM St_Name")),
             QStringList({QStringLiteral("1")}));
    const QList<QVariantList> totals = rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tabel")));
    QCOMPARE(totals.size(), 1);
    // Only student 1's kind "2" term 1 record is counted: f1b, Mb, MMM and MF1 are each 1.
    QCOMPARE(countsOf(totals.first()), QList<int>({0, 1, 0, 0, 0, 1, 1, 1, 0}));
    // The numberless record was inserted first, so it leads Ghyab as NULL.
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM Ghyab ORDER BY rowid")),
             QStringList({QStringLiteral("NULL"), QStringLiteral("1")}));
    // ALL_Name keeps the numberless student, after student 1, with a NULL number.
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM ALL_Name ORDER BY rowid")),
             QStringList({QStringLiteral("1"), QStringLiteral("NULL")}));
}

void TestEntrySync::emptyHeaderTablesGiveNulls_data()
{
    QTest::addColumn<bool>("start");
    QTest::addColumn<bool>("school");
    QTest::newRow("both") << true << true;
    QTest::newRow("no sch_start1") << false << true;
    QTest::newRow("no sch_school1") << true << false;
    QTest::newRow("neither") << false << false;
}

void TestEntrySync::emptyHeaderTablesGiveNulls()
{
    QFETCH(bool, start);
    QFETCH(bool, school);
    SchoolFixture fx;
    Database db = fx.createSchool();
    // Two sch_start1 rows are inserted so the check can show which one the single mudeer row is
    // taken from.
    if (start) {
        for (const QString &year : {QStringLiteral("1447"), QStringLiteral("1446")})
            db.insert(QStringLiteral("sch_start1"),
                      {{QStringLiteral("aamderasi"), year},
                       {QStringLiteral("manager"), QStringLiteral("المدير")},
                       {QStringLiteral("edarah1"), QStringLiteral("الإدارة")}});
    }
    if (school)
        db.insert(QStringLiteral("sch_school1"),
                  {{QStringLiteral("schoolname"), QStringLiteral("المدرسة")}});

    const QString working = enter(fx);
    const QList<QVariantList> rows =
        rowsOf(working, QStringLiteral("SELECT aamd, muder, idarh, mdrsh FROM mudeer"));
    // mudeer always holds one row, even when both header tables are empty.
    QCOMPARE(rows.size(), 1);
    const QVariantList &row = rows.first();
    // aamd, muder and idarh all come from sch_start1 and mdrsh comes from sch_school1, so each
    // column goes NULL only with its own source table.
    QCOMPARE(row.at(0).isNull(), !start);
    QCOMPARE(row.at(1).isNull(), !start);
    QCOMPARE(row.at(2).isNull(), !start);
    QCOMPARE(row.at(3).isNull(), !school);
    if (start) {
        // The value 1447 is the row inserted first, not the highest year.
        QCOMPARE(row.at(0).toString(), QStringLiteral("1447")); // the first row
        QCOMPARE(row.at(2).toString(), QStringLiteral("الإدارة"));
    }
    if (school)
        QCOMPARE(row.at(3).toString(), QStringLiteral("المدرسة"));
}

void TestEntrySync::failureKeepsPreviousContent_data()
{
    QTest::addColumn<QString>("broken");
    // told words must appear in the user text; details words must appear only in the technical
    // text.
    QTest::addColumn<QStringList>("told");    // in the sentence
    QTest::addColumn<QStringList>("details"); // only in the details
    QTest::newRow("lateness table missing")
        << "drop st_takhir" << QStringList{"حساب مجاميع التأخير", "st_takhir", "maAREF.mdb"}
        << QStringList{"All_Tkeer", "no such table"};
    QTest::newRow("header table missing")
        << "drop sch_school1" << QStringList{"نسخ بيانات المدرسة", "sch_school1", "maAREF.mdb"}
        << QStringList{"MUDEER1", "no such table"};
    QTest::newRow("field missing")
        << "drop st_tavrin.date1_y" << QStringList{"نسخ سجلات الغياب", "date1_y", "maAREF.mdb"}
        << QStringList{"Ghyab_Date", "st_tavrin", "no such column"};
    // Here the broken table is in the working file, so the user text names Takhir and the working
    // file, not the school file.
    QTest::newRow("working table missing")
        << "drop working Takhir" << QStringList{"نسخ سجلات التأخير", "Takhir", "Tavrin.mdb"}
        << QStringList{"Takhir_Data"};
    // A school file that cannot be read names only the file; no step wording or table name is
    // expected.
    QTest::newRow("school file unreadable")
        << "garble" << QStringList{"maAREF.mdb"} << QStringList{};
    QTest::newRow("school file missing") << "delete" << QStringList{"maAREF.mdb"} << QStringList{};
}

void TestEntrySync::failureKeepsPreviousContent()
{
    QFETCH(QString, broken);
    QFETCH(QStringList, told);
    QFETCH(QStringList, details);
    SchoolFixture fx;
    const QString schoolPath = fx.path(QStringLiteral("maAREF.mdb"));
    {
        Database school = fx.createSchool();
        addClasses(school);
        school.insert(QStringLiteral("sch_school1"),
                      {{QStringLiteral("schoolname"), QStringLiteral("الأولى")}});
        SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
        SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("1"), 1, 1, 2,
                                  1447);
        SchoolFixture::addLateness(school, QStringLiteral("1"), 1, 2, 1);
    }
    // A successful first entry supplies the content the failing second entry must leave untouched.
    const QString working = enter(fx);

    // The school changes, and then something is wrong with it.
    {
        Database school = Database::open(schoolPath);
        // Fresh student, absence and school name, so any part of the failed entry that reached the
        // working file would show in the snapshot.
        SchoolFixture::addStudent(school, QStringLiteral("2"), {b, b, c, d}, 1, 2);
        SchoolFixture::addAbsence(school, QStringLiteral("2"), 1, QStringLiteral("2"), 2);
        school.update(QStringLiteral("sch_school1"),
                      {{QStringLiteral("schoolname"), QStringLiteral("الثانية")}});
        // The exact and "drop working" cases are checked before the general "drop " prefix, which
        // would also match them and drop the wrong table.
        if (broken.startsWith(QStringLiteral("drop working"))) {
            Database::open(working).exec(QStringLiteral("DROP TABLE Takhir"));
        } else if (broken == QStringLiteral("drop st_tavrin.date1_y")) {
            school.exec(QStringLiteral("ALTER TABLE st_tavrin DROP COLUMN date1_y"));
        } else if (broken.startsWith(QStringLiteral("drop "))) {
            school.exec(QStringLiteral("DROP TABLE ") + broken.mid(5));
        }
    }
    // Garbling and deleting happen after the block, once the school Database handle has ended.
    if (broken == QStringLiteral("garble")) {
        QFile file(schoolPath);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Overwrites 4096 bytes from offset 16 so the file can no longer be read as a database.
        file.seek(16);
        file.write(QByteArray(4096, '\x5a'));
    } else if (broken == QStringLiteral("delete")) {
        QVERIFY(QFile::remove(schoolPath));
    }

    // Taken after the breakage, so a working table dropped on purpose is already absent from both
    // snapshots.
    const QStringList before = snapshot(working);
    // Shows the snapshot holds the first school name with NULL header fields, since sch_start1 was
    // never filled here.
    QVERIFY(before.contains(QStringLiteral("mudeer|NULL|NULL|NULL|الأولى")));
    QList<entrysync::Step> steps;
    try {
        entrysync::runEntrySequence(schoolPath, working,
                                    [&steps](const entrysync::Step &step) { steps << step; });
        // Reaching this line means no DbError was thrown, which is itself the failure being
        // tested.
        QFAIL("the entry went through");
    } catch (const data::DbError &e) {
        // The user text must not contain SQL statements.
        QVERIFY(!e.userText().contains(QStringLiteral("SELECT")));
        for (const QString &word : told)
            QVERIFY2(e.userText().contains(word), qPrintable(e.userText() + " lacks " + word));
        for (const QString &word : details) {
            QVERIFY2(!e.userText().contains(word), qPrintable(e.userText() + " has " + word));
            QVERIFY2(e.technicalText().contains(word),
                     qPrintable(e.technicalText() + " lacks " + word));
        }
        // The step that stopped, as the progress showed it.
        if (!steps.isEmpty()) {
            const entrysync::Step &last = steps.last();
            // The message opens with the failed step's number out of 10 and its phrase, matching
            // the last progress report the callback received.
            QVERIFY2(
                e.userText().startsWith(QStringLiteral("تعذر الدخول: توقفت الخطوة %1 من 10 (%2)")
                                            .arg(last.number)
                                            .arg(last.phrase)),
                qPrintable(e.userText()));
        }
    }
    // An unchanged snapshot shows a failed entry leaves every working table as it was.
    QCOMPARE(snapshot(working), before);
}

void TestEntrySync::latenessTotalsFollowCurrentSchool()
{
    SchoolFixture fx;
    {
        Database first = fx.createSchool();
        addClasses(first);
        SchoolFixture::addStudent(first, QStringLiteral("a1"), {a, b, c, d}, 1, 1);
        SchoolFixture::addStudent(first, QStringLiteral("a2"), {a, b, c, d}, 1, 1);
        SchoolFixture::addAbsence(first, QStringLiteral("a1"), 1, QStringLiteral("1"), 1);
        SchoolFixture::addAbsence(first, QStringLiteral("a2"), 1, QStringLiteral("1"), 1);
        // In the first school a1 has no lateness and a2 has one record; both are listed in
        // Full_Tkeer.
        SchoolFixture::addLateness(first, QStringLiteral("a2"), 1, 1, 1);

        Database second = fx.createSchool(QStringLiteral("m2AREF.mdb"));
        SchoolFixture::addGrade(second, 4, QStringLiteral("الرابع"));
        SchoolFixture::addSection(second, 4, 1, QStringLiteral("أ"));
        SchoolFixture::addStudent(second, QStringLiteral("b1"), {d, c, b, a}, 4, 1);
        SchoolFixture::addAbsence(second, QStringLiteral("b1"), 1, QStringLiteral("2"), 2);
        for (int i = 1; i <= 3; ++i)
            SchoolFixture::addLateness(second, QStringLiteral("b1"), i, 2, 2);
    }
    const QString working = enter(fx);
    QCOMPARE(column(working, QStringLiteral("SELECT numberh FROM Full_Tkeer ORDER BY rowid")),
             QStringList({QStringLiteral("a1"), QStringLiteral("a2")}));

    // Entering from the second school must replace Full_Tkeer outright, dropping a1 and a2.
    enter(fx, QStringLiteral("m2AREF.mdb"));
    const QList<QVariantList> rows = rowsOf(working, totalsSql.arg(QStringLiteral("Full_Tkeer")));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().at(0).toString(), QStringLiteral("b1"));
    QCOMPARE(rows.first().at(2).toString(), QStringLiteral("الرابع"));
    // Three lateness records with is_accept 2 in term 2 give f2b, Mb, MMM and MF2 each 3.
    QCOMPARE(countsOf(rows.first()), QList<int>({0, 0, 0, 3, 0, 3, 3, 0, 3}));
}

void TestEntrySync::progressNamesEachStep()
{
    SchoolFixture fx;
    Database school = fx.createSchool();
    addClasses(school);
    QStringList steps;
    QStringList texts;
    // The callback is called once per step, in order, so the lists record the sequence as the
    // entry runs it.
    entrysync::runEntrySequence(fx.path(QStringLiteral("maAREF.mdb")),
                                fx.locations().workingDbPath(), [&](const entrysync::Step &step) {
                                    steps << step.name;
                                    texts << entrysync::progressText(step);
                                });
    // Step names in execution order. failureKeepsPreviousContent expects some of these names in
    // technical text.
    QCOMPARE(steps, QStringList({"CALL_GAYBEEN", "st_fosool_Data", "st_sofoof_Data", "Add_Name",
                                 "All_Data", "All_Tkeer", "MUDEER1", "Ghyab_Date", "Takhir_Data",
                                 "ALL_NAME"}));
    // What the clerk reads: the step in words and its place among the ten.
    QCOMPARE(texts, QStringList({
                        QStringLiteral("الخطوة 1 من 10: جمع قائمة الطلاب الغائبين"),
                        QStringLiteral("الخطوة 2 من 10: نسخ الفصول"),
                        QStringLiteral("الخطوة 3 من 10: نسخ الصفوف"),
                        QStringLiteral("الخطوة 4 من 10: نسخ أسماء الطلاب الغائبين"),
                        QStringLiteral("الخطوة 5 من 10: حساب مجاميع الغياب"),
                        QStringLiteral("الخطوة 6 من 10: حساب مجاميع التأخير"),
                        QStringLiteral("الخطوة 7 من 10: نسخ بيانات المدرسة"),
                        QStringLiteral("الخطوة 8 من 10: نسخ سجلات الغياب"),
                        QStringLiteral("الخطوة 9 من 10: نسخ سجلات التأخير"),
                        QStringLiteral("الخطوة 10 من 10: نسخ أسماء جميع الطلاب"),
                    }));
}

void TestEntrySync::syncCommandPrintsRowsPerTable()
{
    SchoolFixture fx;
    // A registry of two codes, where code 9 has no school database created.
    fx.createRegistry({{QStringLiteral("مدرسة"), QStringLiteral("a")},
                       {QStringLiteral("مدرسة بلا ملف"), QStringLiteral("9")}});
    {
        Database school = fx.createSchool(QStringLiteral("maAREF.mdb"));
        addClasses(school);
        SchoolFixture::addStudent(school, QStringLiteral("1"), {a, b, c, d}, 1, 1);
        SchoolFixture::addStudent(school, QStringLiteral("2"), {a, b, c, d}, 1, 1);
        SchoolFixture::addAbsence(school, QStringLiteral("1"), 1, QStringLiteral("1"), 1);
        SchoolFixture::addAbsence(school, QStringLiteral("1"), 2, QStringLiteral("1"), 1);
    }
    // Returns -1 when parsing does not yield a command, so a parse problem cannot be mistaken for
    // the 0 or 1 exit statuses checked below.
    auto run = [&](const QStringList &args, QString &out, QString &err) {
        QTextStream outStream(&out);
        QTextStream errStream(&err);
        const cli::Invocation inv = cli::parseCommandLine(args);
        return inv.action == cli::Invocation::Action::Command ? cli::run(inv, outStream, errStream)
                                                              : -1;
    };
    QString out, err;
    QCOMPARE(run({QStringLiteral("sync"), QStringLiteral("--school-root"), fx.root(),
                  QStringLiteral("--work-dir"), fx.workDir()},
                 out, err),
             0);
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Row counts match the maAREF.mdb data: two sections, one grade, one absent student with two
    // records, no lateness, and two students in ALL_Name.
    for (const QString &expected :
         {QStringLiteral("st_fosool\t2"), QStringLiteral("st_sofoof\t1"),
          QStringLiteral("St_Name\t1"), QStringLiteral("Full_Tabel\t1"),
          QStringLiteral("Full_Tkeer\t1"), QStringLiteral("mudeer\t1"), QStringLiteral("Ghyab\t2"),
          QStringLiteral("Takhir\t0"), QStringLiteral("ALL_Name\t2")})
        QVERIFY2(lines.contains(expected), qPrintable(out));
    // The line count guards against extra or missing table lines beyond the nine checked.
    QCOMPARE(lines.size(), 10); // a sentence, then a line for each table
    QVERIFY(err.isEmpty());

    // A school code whose database is not there: a message, a failing status.
    out.clear();
    QCOMPARE(run({QStringLiteral("sync"), QStringLiteral("--school-root"), fx.root(),
                  QStringLiteral("--work-dir"), fx.workDir(), QStringLiteral("--school"),
                  QStringLiteral("9")},
                 out, err),
             1);
    // The error names the database file expected for code 9.
    QVERIFY(err.contains(QStringLiteral("m9AREF.mdb")));
    QVERIFY(out.isEmpty());

    // A code the registry does not list: the codes it lists are named.
    err.clear();
    // Code 7 is not in the registry. The error must quote it and list the registry's codes, a and
    // 9.
    QCOMPARE(run({QStringLiteral("sync"), QStringLiteral("--school-root"), fx.root(),
                  QStringLiteral("--work-dir"), fx.workDir(), QStringLiteral("--school"),
                  QStringLiteral("7")},
                 out, err),
             1);
    QVERIFY2(err.contains(QStringLiteral("\"7\"")) && err.contains(QStringLiteral("a، 9")),
             qPrintable(err));
    QVERIFY(out.isEmpty());
}

// Test entry point from TestMain.h, running every private slot of TestEntrySync.
TAVRIN_TEST_MAIN(TestEntrySync)
#include "tst_entrysync.moc"
