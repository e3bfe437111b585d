/*
 * Tests the annual absence and lateness record. It checks how term and month answers are parsed,
 * and how buildAnnualRecord fills GhyabSnh with per-student figures and shhoor with month names
 * for one term and four chosen months. Before each test, init builds a fresh WorkingSchool and
 * seeds it with addReference; cleanup drops it, so rows added by one test never reach the next.
 * Each test adds students, absences and lateness through the sheettest helpers, runs the builder,
 * then reads the tables back with rowsOf. emptiesTablesInOrder runs the builder through runBuilder
 * to check the order in which tables are emptied and what anwan holds afterwards.
 */
#include "Fixtures.h"
#include "SheetTestData.h"
#include "TestMain.h"
#include "data/Dates.h"

#include "reports/AnnualRecord.h"
#include "reports/MonthlySheet.h"
#include "reports/ReportEngine.h"

#include <QCalendar>

using data::Database;
using reports::AnnualChoice;
using testsupport::SchoolFixture;
using testsupport::WorkingSchool;
using namespace sheettest;

// Building the annual record of absence and lateness from the working database.
class TestAnnualRecord : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void secondMonthExample();
    void sameMonthTwiceCountsTwice();
    void monthNamesGoToShhoor();
    void calendarNamesEveryMonth();
    void titleNamesTheTerm_data();
    void titleNamesTheTerm();
    void emptiesTablesInOrder();
    void sectionWithoutStudents();

private:
    // Held in an optional so that init can build it anew and cleanup can destroy it between test
    // functions.
    std::optional<WorkingSchool> m_work;
};

namespace {

// Four groups of ga, gb, ta and tb, numbered by position in the AnnualChoice month list, plus the
// totals mga to mtb. As the tests below expect, ga counts absences coded "1" and gb those coded
// "2", while ta and tb count lateness of kind 1 and kind 2.
const QStringList kFigures = {
    QStringLiteral("ga1"), QStringLiteral("gb1"), QStringLiteral("ta1"), QStringLiteral("tb1"),
    QStringLiteral("ga2"), QStringLiteral("gb2"), QStringLiteral("ta2"), QStringLiteral("tb2"),
    QStringLiteral("ga3"), QStringLiteral("gb3"), QStringLiteral("ta3"), QStringLiteral("tb3"),
    QStringLiteral("ga4"), QStringLiteral("gb4"), QStringLiteral("ta4"), QStringLiteral("tb4"),
    QStringLiteral("mga"), QStringLiteral("mgb"), QStringLiteral("mta"), QStringLiteral("mtb")};

// Every figure of a GhyabSnh row; the ones named in `expected`, 0 the rest.
void compareFigures(const data::Row &row, const QHash<QString, int> &expected)
{
    // Every field is checked, not only the expected ones, so a figure the builder should have left
    // at 0 but filled is caught too.
    for (const QString &field : kFigures) {
        const QVariant value = row.value(field);
        // A null figure fails even where 0 is expected: the builder must write 0 and not leave the
        // field empty.
        QVERIFY2(!value.isNull(), qPrintable(field));
        QVERIFY2(value.toInt() == expected.value(field, 0),
                 qPrintable(field + QStringLiteral(" = ") + value.toString()));
    }
}

} // namespace

void TestAnnualRecord::init()
{
    // emplace destroys any earlier school and builds a new one in place.
    m_work.emplace();
    addReference(m_work->db);
}

void TestAnnualRecord::cleanup()
{
    m_work.reset();
}

void TestAnnualRecord::answers_data()
{
    QTest::addColumn<bool>("term");
    QTest::addColumn<QString>("answer");
    // parsed results are mapped through value_or(0), so a refused answer compares as 0. This works
    // because 0 is refused as both a term and a month.
    QTest::addColumn<int>("expected"); // 0: refused
    // Terms: only 1 and 2 are accepted. Leading zeros, surrounding blanks, a ".0" fraction and
    // Arabic-Indic digits are tolerated; 3, 0, letters and 1.5 are refused.
    QTest::newRow("term 1") << true << "1" << 1;
    QTest::newRow("term 02") << true << "02" << 2;
    QTest::newRow("term with blanks") << true << " 2 " << 2;
    QTest::newRow("term 2.0") << true << "2.0" << 2;
    QTest::newRow("term 3") << true << "3" << 0;
    QTest::newRow("term 0") << true << "0" << 0;
    QTest::newRow("term letter") << true << "a" << 0;
    QTest::newRow("term 1.5") << true << "1.5" << 0;
    QTest::newRow("term Arabic-Indic") << true << QStringLiteral("١") << 1;
    // Months: 1 to 12 in either digit set, with a leading zero or "+" allowed; 0, 13, negatives,
    // fractions, exponents, two numbers and blanks are refused.
    QTest::newRow("month Arabic-Indic 12") << false << QStringLiteral("١٢") << 12;
    QTest::newRow("month Arabic-Indic 13") << false << QStringLiteral("١٣") << 0;
    QTest::newRow("month 05") << false << "05" << 5;
    QTest::newRow("month 12") << false << "12" << 12;
    QTest::newRow("month +7") << false << "+7" << 7;
    QTest::newRow("month 13") << false << "13" << 0;
    QTest::newRow("month 0") << false << "0" << 0;
    QTest::newRow("month -3") << false << "-3" << 0;
    QTest::newRow("month 5.5") << false << "5.5" << 0;
    QTest::newRow("month exponent") << false << "1e1" << 0;
    QTest::newRow("month two numbers") << false << "1 2" << 0;
    QTest::newRow("month blank") << false << " " << 0;
}

void TestAnnualRecord::answers()
{
    QFETCH(bool, term);
    QFETCH(QString, answer);
    QFETCH(int, expected);
    // term picks which parser runs; both return an optional that is empty on refusal.
    const auto parsed = term ? reports::parseTermAnswer(answer) : reports::parseMonthAnswer(answer);
    QCOMPARE(parsed.value_or(0), expected);
}

// 2 excused and 1 unexcused absence and 3 unexcused lateness days in the
// second month entered, of any year, and nothing in the other three months.
void TestAnnualRecord::secondMonthExample()
{
    Database &db = m_work->db;
    // The trailing blank in the name is kept, and FullName is compared with it below, so names are
    // copied as stored.
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد علي سعد الغامدي "));
    addStudent(db, QStringLiteral("200"), QVariant());
    // Students in other sections get no row, so 300 and its month 7 absence do not appear, and
    // rows is 2.
    addStudent(db, QStringLiteral("300"), QStringLiteral("آخر "), 1, 2); // other section
    addAbsence(db, QStringLiteral("100"), 3, 8, QStringLiteral("1"));
    // The 1424 and 1426 records still count: only the month number is matched, not the year.
    addAbsence(db, QStringLiteral("100"), 4, 8, QStringLiteral("1"), 1424);
    addAbsence(db, QStringLiteral("100"), 5, 8, QStringLiteral("2"));
    addLateness(db, QStringLiteral("100"), 6, 8, 2);
    addLateness(db, QStringLiteral("100"), 7, 8, 2);
    addLateness(db, QStringLiteral("100"), 8, 8, 2, 1426);
    // Month 3 is not among the four chosen months, so this absence shows in no figure.
    addAbsence(db, QStringLiteral("100"), 1, 3, QStringLiteral("1")); // a month not chosen
    addAbsence(db, QStringLiteral("300"), 1, 7, QStringLiteral("1"));

    // Term 1 with months 7, 8, 9 and 10; month 8 is second, so its records land in the columns
    // ending in 2. For example, two "1" absences give ga2 = 2 and three kind-2 lateness days give
    // tb2 = 3.
    const AnnualChoice choice{1, {7, 8, 9, 10}};
    QCOMPARE(reports::buildAnnualRecord(db, choice, kGrade, kSection).rows, 2);
    const auto rows = rowsOf(db, QStringLiteral("GhyabSnh"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(QStringLiteral("FullName")).toString(),
             QStringLiteral("سعد علي سعد الغامدي "));
    compareFigures(rows.at(0), {{QStringLiteral("ga2"), 2},
                                {QStringLiteral("gb2"), 1},
                                {QStringLiteral("tb2"), 3},
                                {QStringLiteral("mga"), 2},
                                {QStringLiteral("mgb"), 1},
                                {QStringLiteral("mtb"), 3}});
    // Student 200 was added with no name: the row still exists with a null FullName and every
    // figure at 0.
    QVERIFY(rows.at(1).value(QStringLiteral("FullName")).isNull());
    compareFigures(rows.at(1), {});
}

void TestAnnualRecord::sameMonthTwiceCountsTwice()
{
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
    addAbsence(db, QStringLiteral("100"), 3, 5, QStringLiteral("1"));
    addLateness(db, QStringLiteral("100"), 3, 6, 1);
    // Month 5 sits at positions 1, 3 and 4. Its one absence therefore fills ga1, ga3 and ga4, and
    // mga sums them to 3. The lateness in month 6 fills only ta2, so mta is 1.
    reports::buildAnnualRecord(db, AnnualChoice{2, {5, 6, 5, 5}}, kGrade, kSection);
    compareFigures(rowsOf(db, QStringLiteral("GhyabSnh")).first(), {{QStringLiteral("ga1"), 1},
                                                                    {QStringLiteral("ta2"), 1},
                                                                    {QStringLiteral("ga3"), 1},
                                                                    {QStringLiteral("ga4"), 1},
                                                                    {QStringLiteral("mga"), 3},
                                                                    {QStringLiteral("mta"), 1}});
    const data::Row names = rowsOf(db, QStringLiteral("shhoor")).first();
    // shr1 and shr3 are both month 5, so they carry the same name.
    QCOMPARE(names.value(QStringLiteral("shr1")), names.value(QStringLiteral("shr3")));
}

void TestAnnualRecord::monthNamesGoToShhoor()
{
    Database &db = m_work->db;
    // A stale shhoor row, so the test can see it replaced rather than joined by a second row.
    db.insert(QStringLiteral("shhoor"), {{QStringLiteral("shr1"), QStringLiteral("قديم")}});
    reports::buildAnnualRecord(db, AnnualChoice{1, {9, 1, 12, 5}}, kGrade, kSection);
    const auto rows = rowsOf(db, QStringLiteral("shhoor"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("shr1")).toString(), QStringLiteral("رمضان"));
    QCOMPARE(rows.first().value(QStringLiteral("shr2")).toString(), QStringLiteral("محرم"));
    QCOMPARE(rows.first().value(QStringLiteral("shr3")).toString(), QStringLiteral("ذو الحجة"));
    // shr4 is compared with calendarMonthName(5), not a fixed string, so the check holds whatever
    // name that function gives for month 5.
    QCOMPARE(rows.first().value(QStringLiteral("shr4")).toString(), reports::calendarMonthName(5));
}

// The platform's calendar names where it has them, the program's own list
// where it has none.
void TestAnnualRecord::calendarNamesEveryMonth()
{
    const QCalendar calendar(QCalendar::System::IslamicCivil);
    const QLocale saudi(QLocale::Arabic, QLocale::SaudiArabia);
    for (int m = 1; m <= 12; ++m) {
        // An invalid calendar or an empty platform name both lead to the program's own list below.
        const QString platform = calendar.isValid() ? calendar.monthName(saudi, m) : QString();
        const QString expected = platform.isEmpty() ? data::sheetMonthName(m) : platform;
        QCOMPARE(reports::calendarMonthName(m), expected);
        // Whichever source is used, each of the 12 months gets a non-empty name.
        QVERIFY(!reports::calendarMonthName(m).isEmpty());
    }
}

void TestAnnualRecord::titleNamesTheTerm_data()
{
    QTest::addColumn<int>("term");
    QTest::addColumn<QString>("word");
    QTest::newRow("term 1") << 1 << QStringLiteral("الأول");
    QTest::newRow("term 2") << 2 << QStringLiteral("الثاني");
}

void TestAnnualRecord::titleNamesTheTerm()
{
    QFETCH(int, term);
    QFETCH(QString, word);
    Database &db = m_work->db;
    // The title names the year from the seeded reference data, the grade and section, and ends
    // with the term's ordinal word from the data row.
    QCOMPARE(
        reports::buildAnnualRecord(db, AnnualChoice{term, {1, 2, 3, 4}}, kGrade, kSection).title,
        QStringLiteral(
            "سجل الغياب والتأخر السنوي للعام 1425هـ للصف الأول / أ خلال الفصل الدراسي ") +
            word);
}

void TestAnnualRecord::emptiesTablesInOrder()
{
    Database &db = m_work->db;
    // Records, from here on, the order in which these three tables are emptied.
    logDeletions(db,
                 {QStringLiteral("anwan"), QStringLiteral("shhoor"), QStringLiteral("GhyabSnh")});
    // One old row in each table, so each has something to delete.
    db.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
    db.insert(QStringLiteral("shhoor"), {{QStringLiteral("shr1"), QStringLiteral("قديم")}});
    db.insert(QStringLiteral("GhyabSnh"), {{QStringLiteral("FullName"), QStringLiteral("قديم")}});
    // Run as a report: the title goes last, written by the engine.
    reports::ReportRequest request{reports::ReportId::AnnualRecord,
                                   reports::ReportScope::ofSection(kGrade, kSection)};
    request.months = {1, 2, 3, 4};
    // runBuilder calls buildAnnual and then writes the title; buildAnnualRecord alone leaves anwan
    // to it, as the monthly sheet tests show.
    const reports::BuiltReport built = reports::runBuilder(reports::buildAnnual, {db}, request);
    // GhyabSnh goes first and shhoor next; anwan is emptied last, just before the new title is
    // written.
    QCOMPARE(deletionOrder(db), QStringList({QStringLiteral("GhyabSnh"), QStringLiteral("shhoor"),
                                             QStringLiteral("anwan")}));
    QCOMPARE(db.count(QStringLiteral("anwan")), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT AMM FROM anwan")).toString(), built.title);
    // No student was added in this test, so the old row is removed and nothing takes its place.
    QCOMPARE(db.count(QStringLiteral("GhyabSnh")), 0);
}

void TestAnnualRecord::sectionWithoutStudents()
{
    Database &db = m_work->db;
    addStudent(db, QStringLiteral("100"), QStringLiteral("سعد "));
    const reports::BuiltReport built =
        reports::buildAnnualRecord(db, AnnualChoice{1, {1, 2, 3, 4}}, kGrade, QStringLiteral("ب"));
    QCOMPARE(built.rows, 0);
    QVERIFY(!built.title.isEmpty());
    // The record table is left empty, while shhoor still gets its one row of month names and the
    // title is still produced.
    QCOMPARE(db.count(QStringLiteral("GhyabSnh")), 0);
    QCOMPARE(db.count(QStringLiteral("shhoor")), 1);
}

TAVRIN_TEST_MAIN(TestAnnualRecord)
#include "tst_annualrecord.moc"
