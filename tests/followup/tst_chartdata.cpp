/*
 * Tests the follow-up chart data. monthlyAbsence builds a run of Hijri months with excused,
 * unexcused and other counts per month, plus counts of undated records and of records outside a
 * given school year. ratioByGrade gives each grade's absence days as a percentage of its students
 * times the study days. Each test fills a fresh working database through fill and then checks the
 * returned structures. labelLines is checked on a MonthBar built by hand.
 */
#include "Fixtures.h"
#include "FollowUpFixture.h"
#include "TestMain.h"
#include "data/Dates.h"

#include "followup/ChartData.h"

#include <QtTest>

using namespace followup;
using namespace followuptest;

class TestChartData : public QObject
{
    Q_OBJECT

private:
    // Two grades; grade 1 has two students, grade 2 one; a student who is
    // not enrolled has records too.
    static void fill(data::Database &working)
    {
        addGrade(working, 1, QStringLiteral("الأول"));
        addGrade(working, 2, QStringLiteral("الثاني"));
        // Grade 3 gets no section and no students, so it drives the empty cases: no months for its
        // chart and no ratio.
        addGrade(working, 3, QStringLiteral("الثالث"));
        addSection(working, 1, 1, QStringLiteral("أ"));
        addSection(working, 2, 1, QStringLiteral("أ"));
        addStudent(working, "a", QStringLiteral("أ"), 1, 1);
        addStudent(working, "b", QStringLiteral("ب"), 1, 1);
        addStudent(working, "c", QStringLiteral("ج"), 2, 1);
        // month 11 of 1445: 1 excused, 2 unexcused (grade 1)
        addRecord(working, "a", "1", 1, 3, 11, 1445);
        addRecord(working, "a", "2", 1, 4, 11, 1445);
        addRecord(working, "b", "2", 1, 4, 11, 1445);
        // month 2 of 1446: grade 2 unexcused, grade 1 odd kind value
        addRecord(working, "c", "2", 2, 9, 2, 1446);
        addRecord(working, "b", "3", 2, 9, 2, 1446);
        // undated
        addRecord(working, "a", "1", 2);
        addRecord(working, "c", "2", 2, 0, 2, 1446);
        // not enrolled: counted nowhere
        addRecord(working, "x", "2", 1, 5, 11, 1445);
    }

private slots:
    void monthsOfTheSchool()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        fill(working);
        const MonthlyAbsence chart = monthlyAbsence(working);
        // 11/1445 to 2/1446, the months between without records included
        QCOMPARE(chart.months.size(), 4);
        QCOMPARE(chart.months.at(0).month, 11);
        QCOMPARE(chart.months.at(0).year, 1445);
        QCOMPARE(chart.months.at(0).excused, 1);
        QCOMPARE(chart.months.at(0).unexcused, 2);
        QCOMPARE(chart.months.at(1).month, 12);
        QCOMPARE(chart.months.at(1).excused + chart.months.at(1).unexcused, 0);
        QCOMPARE(chart.months.at(2).month, 1);
        QCOMPARE(chart.months.at(2).year, 1446);
        // Index 3 is 2/1446: c's unexcused record, and b's kind "3" record counted as other.
        QCOMPARE(chart.months.at(3).unexcused, 1);
        QCOMPARE(chart.months.at(3).other, 1);
        // The two undated ones are a's record without a date and c's record with day 0; x's record
        // adds nothing because x is not enrolled.
        QCOMPARE(chart.undated, 2);
        QCOMPARE(chart.months.at(0).label, data::hijriMonthNameAr(11) + QStringLiteral(" 1445"));
        QVERIFY(!data::hijriMonthNameAr(11).isEmpty());
        // When the months span two years, years joins the first and last year with " - ", and each
        // label carries its year.
        QCOMPARE(chart.years, QStringLiteral("1445 - 1446"));
    }

    void monthsOfOneGrade()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        fill(working);
        const MonthlyAbsence second = monthlyAbsence(working, QStringLiteral("الثاني"));
        // Filtering by grade name leaves only c's dated record in 2/1446, so the axis is that
        // single month; c's day-0 record is the grade's one undated.
        QCOMPARE(second.months.size(), 1);
        QCOMPARE(second.months.at(0).month, 2);
        QCOMPARE(second.months.at(0).unexcused, 1);
        QCOMPARE(second.undated, 1);
        // one year: the months are named without it
        QCOMPARE(second.months.at(0).label, data::hijriMonthNameAr(2));
        QCOMPARE(second.years, QStringLiteral("1446"));
        // A grade that has no students yields no months at all.
        QVERIFY(monthlyAbsence(working, QStringLiteral("الثالث")).months.isEmpty());
    }

    // With the school year given, a record dated in another Hijri year does
    // not stretch the axis: it is counted apart.
    void monthsOfTheSchoolYearOnly()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        fill(working);
        // Passing school year 1445 keeps the axis to months of that year. The two 2/1446 records
        // (c's and b's) go to outside instead of adding months up to 1446.
        const MonthlyAbsence chart = monthlyAbsence(working, QString(), 1445);
        QCOMPARE(chart.months.size(), 1);
        QCOMPARE(chart.months.at(0).month, 11);
        // The three records are a's excused and unexcused ones plus b's unexcused one; x is still
        // left out.
        QCOMPARE(chart.months.at(0).excused + chart.months.at(0).unexcused, 3);
        QCOMPARE(chart.outside, 2);
        QCOMPARE(chart.undated, 2);
        QCOMPARE(chart.years, QStringLiteral("1445"));
        // Without a school year, nothing is outside.
        QCOMPARE(monthlyAbsence(working).outside, 0);
    }

    // Each word of a month's name on a line of its own, the year under them
    // when the months run into a second year.
    void labelLines_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("lines");
        // labelLines splits the label on spaces into one line per word and keeps the year as its
        // own last line; a one-word name gives a single line.
        QTest::newRow("one word") << 1 << data::hijriMonthNameAr(1)
                                  << QStringList{data::hijriMonthNameAr(1)};
        QTest::newRow("Rabi' I") << 3 << data::hijriMonthNameAr(3)
                                 << data::hijriMonthNameAr(3).split(QLatin1Char(' '));
        QTest::newRow("Jumada II with its year")
            << 6 << data::hijriMonthNameAr(6) + QStringLiteral(" 1446")
            << data::hijriMonthNameAr(6).split(QLatin1Char(' ')) + QStringList{"1446"};
    }

    void labelLines()
    {
        QFETCH(int, month);
        QFETCH(QString, label);
        QFETCH(QStringList, lines);
        MonthBar bar;
        bar.year = 1446;
        bar.month = month;
        bar.label = label;
        QCOMPARE(bar.labelLines(), lines);
        QVERIFY(!lines.isEmpty());
    }

    void ratioOfEachGrade()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        fill(working);
        // The 180 is the number of study days. Each grade's ratio is its days / (students × 180) ×
        // 100, rounded to two decimals.
        const QList<GradeRatio> grades = ratioByGrade(working, 180);
        QCOMPARE(grades.size(), 3);
        QCOMPARE(grades.at(0).grade, QStringLiteral("الأول"));
        QCOMPARE(grades.at(0).students, 2);
        QCOMPARE(grades.at(0).days, qint64(5)); // 3 + odd kind + undated
        QCOMPARE(*grades.at(0).ratio, 1.39);    // 5 / 360 = 1.3888
        // Grade 2 has c's unexcused record plus c's day-0 record: 2 days for one student, so 2 /
        // 180 = 1.11 %.
        QCOMPARE(grades.at(1).days, qint64(2));
        QCOMPARE(*grades.at(1).ratio, 1.11); // 2 / 180
        // With no students the ratio is left empty rather than computed.
        QCOMPARE(grades.at(2).students, 0);
        QVERIFY(!grades.at(2).ratio);
        // With zero study days no grade gets a ratio, even grade 1 with its records.
        QVERIFY(!ratioByGrade(working, 0).at(0).ratio);
    }
};

TAVRIN_TEST_MAIN(TestChartData)
#include "tst_chartdata.moc"
