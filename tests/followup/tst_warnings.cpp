/*
 * Tests how students due an absence warning are found and written for printing. findWarnings takes
 * threshold and run-length settings and a grade/section scope. It marks a student byThreshold when
 * one term's unexcused days reach the threshold, and byRun when absences span enough consecutive
 * school days. Here a school day is any date that has an absence record from any student.
 * longestRun finds the longest run of consecutive indices. writeWarningTables fills Endhar and
 * EndharShart from the found warnings. Every test builds a fresh working database through the
 * fixture helpers.
 */
#include "Fixtures.h"
#include "FollowUpFixture.h"
#include "TestMain.h"

#include "followup/Warnings.h"

#include <QtTest>

using namespace followup;
using namespace followuptest;

class TestWarnings : public QObject
{
    Q_OBJECT

private:
    // Keeps the order of the warnings, so the comparisons also check grade and section order.
    static QStringList numbers(const QList<Warning> &warnings)
    {
        QStringList out;
        for (const Warning &w : warnings)
            out << w.number;
        return out;
    }

    // Grade 1 has two sections, so scope tests can narrow by section as well as by grade.
    static void addClasses(data::Database &working)
    {
        addGrade(working, 1, QStringLiteral("الأول"));
        addGrade(working, 2, QStringLiteral("الثاني"));
        addSection(working, 1, 1, QStringLiteral("أ"));
        addSection(working, 1, 2, QStringLiteral("ب"));
        addSection(working, 2, 1, QStringLiteral("أ"));
    }

private slots:
    void longestRunOfIndices_data()
    {
        QTest::addColumn<QList<qsizetype>>("indices");
        QTest::addColumn<int>("length");
        QTest::addColumn<qsizetype>("start");
        // The result is the run length and the run's first value, not its position. An empty list
        // gives 0 and -1.
        QTest::newRow("none") << QList<qsizetype>{} << 0 << qsizetype(-1);
        QTest::newRow("one") << QList<qsizetype>{4} << 1 << qsizetype(4);
        QTest::newRow("later run longer") << QList<qsizetype>{1, 2, 5, 6, 7} << 3 << qsizetype(5);
        // On a tie the earlier run is kept: {1,2} wins over {4,5}.
        QTest::newRow("first of equal runs") << QList<qsizetype>{1, 2, 4, 5} << 2 << qsizetype(1);
    }
    void longestRunOfIndices()
    {
        QFETCH(QList<qsizetype>, indices);
        QFETCH(int, length);
        QFETCH(qsizetype, start);
        const auto [l, s] = longestRun(indices);
        QCOMPARE(l, length);
        QCOMPARE(s, start);
    }

    // Unexcused days of one term reaching the threshold; the other term, the
    // excused days and odd terms do not add to it.
    void thresholdAtTheEdge_data()
    {
        QTest::addColumn<int>("term1");
        QTest::addColumn<int>("term2");
        QTest::addColumn<int>("excused");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<bool>("warned");
        QTest::newRow("one below") << 2 << 0 << 0 << 3 << false;
        QTest::newRow("at the threshold") << 3 << 0 << 0 << 3 << true;
        QTest::newRow("term 2 at the threshold") << 0 << 3 << 0 << 3 << true;
        QTest::newRow("terms are not added") << 2 << 2 << 0 << 3 << false;
        QTest::newRow("excused days do not count") << 2 << 0 << 5 << 3 << false;
        QTest::newRow("changed threshold, below") << 4 << 0 << 0 << 5 << false;
        QTest::newRow("changed threshold, at") << 5 << 0 << 0 << 5 << true;
    }
    void thresholdAtTheEdge()
    {
        QFETCH(int, term1);
        QFETCH(int, term2);
        QFETCH(int, excused);
        QFETCH(int, threshold);
        QFETCH(bool, warned);
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        addClasses(working);
        addStudent(working, "1", QStringLiteral("سعد"), 1, 1);
        // undated records: they count for the threshold, never for runs
        for (int i = 0; i < term1; ++i)
            addRecord(working, "1", "2", 1);
        for (int i = 0; i < term2; ++i)
            addRecord(working, "1", "2", 2);
        for (int i = 0; i < excused; ++i)
            addRecord(working, "1", "1", 1);
        addRecord(working, "1", "2", 3); // an odd term counts in neither

        // The settings are the threshold and the run length. The empty scope covers all classes.
        // Undated records can never form the run of 3.
        const QList<Warning> found = findWarnings(working, {threshold, 3}, {});
        QCOMPARE(found.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(found.first().unexcused1, term1);
            QCOMPARE(found.first().unexcused2, term2);
            // Only the threshold triggered, which the single reason text below reflects.
            QVERIFY(found.first().byThreshold);
            QVERIFY(!found.first().byRun);
            QCOMPARE(warningReason(found.first()), QStringLiteral("غياب بدون عذر"));
        }
    }

    // School days are the dates with any absence record: 29/3 and 1/4 follow
    // each other when no record falls on 30/3; a school day in between breaks
    // a run; a year end is crossed like a month end.
    void consecutiveRuns_data()
    {
        QTest::addColumn<QStringList>("schoolDays"); // days other students were absent
        QTest::addColumn<QStringList>("absent");     // the student's dates
        QTest::addColumn<int>("run");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("across a month end")
            << QStringList{"28/3/1446", "29/3/1446", "1/4/1446", "2/4/1446"}
            << QStringList{"29/3/1446", "1/4/1446", "2/4/1446"} << 3 << "29/3/1446"
            << "2/4/1446";
        QTest::newRow("a school day between breaks the run")
            << QStringList{"28/3/1446", "29/3/1446", "1/4/1446"}
            << QStringList{"28/3/1446", "1/4/1446", "2/4/1446"} << 2 << "1/4/1446"
            << "2/4/1446";
        QTest::newRow("across a year end")
            << QStringList{"29/12/1445", "1/1/1446"}
            << QStringList{"28/12/1445", "29/12/1445", "1/1/1446"} << 3 << "28/12/1445"
            << "1/1/1446";
        QTest::newRow("two records on one day count once")
            << QStringList{"5/2/1446", "6/2/1446", "7/2/1446"}
            << QStringList{"5/2/1446", "5/2/1446", "7/2/1446"} << 1 << "5/2/1446"
            << "5/2/1446";
    }
    void consecutiveRuns()
    {
        QFETCH(QStringList, schoolDays);
        QFETCH(QStringList, absent);
        QFETCH(int, run);
        QFETCH(QString, from);
        QFETCH(QString, to);
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        addClasses(working);
        addStudent(working, "1", QStringLiteral("سعد"), 1, 1);
        addStudent(working, "2", QStringLiteral("خالد"), 1, 2);
        // Splits a day/month/year string into the three date parts addRecord takes.
        auto add = [&working](const QString &number, const QString &othr, const QString &date) {
            const QStringList p = date.split(QLatin1Char('/'));
            addRecord(working, number, othr, 1, p.at(0).toInt(), p.at(1).toInt(), p.at(2).toInt());
        };
        // Student 2 is in another section, and his records supply the school days that lie between
        // the student's own absences.
        for (const QString &d : schoolDays)
            add("2", "1", d);
        for (const QString &d : absent)
            add("1", "1", d); // excused: the run counts any absence

        // A threshold of 99 is never reached, and a run length of 1 warns on any dated absence.
        // That exposes longestRun and its bounds for every row. For example, with school days 5, 6
        // and 7/2 and absences on 5/2 twice and on 7/2, the day 6/2 splits them into two runs of
        // 1, and the first run (5/2) is kept.
        const QList<Warning> found = findWarnings(working, {99, 1}, {});
        const qsizetype i = numbers(found).indexOf(QStringLiteral("1"));
        QVERIFY(i >= 0);
        QCOMPARE(found.at(i).longestRun, run);
        QCOMPARE(data::hijriText(*found.at(i).runFrom), from);
        QCOMPARE(data::hijriText(*found.at(i).runTo), to);

        // Running again with run length 3 shows a run warns exactly when it reaches the setting.
        const bool warnedAtThree = numbers(findWarnings(working, {99, 3}, {})).contains("1");
        QCOMPARE(warnedAtThree, run >= 3);
    }

    // Records without a whole date do not lengthen a run, and a dateless
    // record's absent day is no school day of its own.
    void undatedRecordsIgnoredForRuns()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        addClasses(working);
        addStudent(working, "1", QStringLiteral("سعد"), 1, 1);
        // Only these two valid dates, 10 and 11/2, form a run.
        addRecord(working, "1", "1", 1, 10, 2, 1446);
        addRecord(working, "1", "1", 1, 11, 2, 1446);
        addRecord(working, "1", "1", 1);                    // no date at all
        addRecord(working, "1", "1", 1, 0, 2, 1446);        // day 0
        addRecord(working, "1", "1", 1, 12, 13, 1446);      // month 13
        addRecord(working, "1", "1", 1, 12, 2, QVariant()); // no year
        // All six records are excused, so the threshold of 3 is never reached. The only run is 2
        // days, under 3, so nobody is warned.
        QVERIFY(findWarnings(working, {3, 3}, {}).isEmpty());
        const QList<Warning> atTwo = findWarnings(working, {3, 2}, {});
        QCOMPARE(atTwo.size(), 1);
        QCOMPARE(atTwo.first().longestRun, 2);
    }

    void scopeAndOrder()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        addClasses(working);
        // stored out of class order: the list goes by grade, then section
        addStudent(working, "g2", QStringLiteral("طالب الثاني"), 2, 1);
        addStudent(working, "1b", QStringLiteral("طالب الأول ب"), 1, 2);
        addStudent(working, "1a", QStringLiteral("طالب الأول أ"), 1, 1);
        addStudent(working, "calm", QStringLiteral("طالب بلا غياب"), 1, 1);
        for (const char *n : {"g2", "1b", "1a"})
            for (int i = 0; i < 3; ++i)
                addRecord(working, n, "2", 1);

        // Default settings warn on three undated unexcused days. The student with no records is
        // not listed.
        QCOMPARE(numbers(findWarnings(working, {}, {})), (QStringList{"1a", "1b", "g2"}));
        // An empty section covers the whole grade.
        QCOMPARE(numbers(findWarnings(working, {}, {QStringLiteral("الأول"), {}})),
                 (QStringList{"1a", "1b"}));
        QCOMPARE(numbers(findWarnings(working, {}, {QStringLiteral("الأول"), QStringLiteral("ب")})),
                 (QStringList{"1b"}));
        // A grade with no students yields an empty list.
        QCOMPARE(numbers(findWarnings(working, {}, {QStringLiteral("الثالث"), {}})), QStringList{});
    }

    void tablesForPrinting()
    {
        testsupport::SchoolFixture fx;
        data::Database working = fx.createWorking();
        addClasses(working);
        addStudent(working, "1", QStringLiteral("سعد علي"), 1, 1);
        // Three consecutive dated unexcused days, 1 to 3/5/1446, meet both the threshold and the
        // run length.
        for (int d = 1; d <= 3; ++d)
            addRecord(working, "1", "2", 1, d, 5, 1446);
        const WarningScope scope{QStringLiteral("الأول"), QStringLiteral("أ")};
        const reports::BuiltReport built =
            writeWarningTables(working, findWarnings(working, {}, scope), {}, scope);

        const QList<data::Row> rows = working.select(QStringLiteral("SELECT * FROM Endhar"));
        QCOMPARE(rows.size(), 1);
        // TTT numbers the rows from 1. b1 is term 1's unexcused days, mutasil is the run length,
        // and mn and ila are the run's first and last dates.
        QCOMPARE(rows.first().value("TTT").toInt(), 1);
        QCOMPARE(rows.first().value("b1").toInt(), 3);
        QCOMPARE(rows.first().value("mutasil").toInt(), 3);
        QCOMPARE(rows.first().value("mn").toString(), QStringLiteral("1/5/1446"));
        QCOMPARE(rows.first().value("ila").toString(), QStringLiteral("3/5/1446"));
        // When both conditions hold, the two reasons are joined with " + ".
        QCOMPARE(rows.first().value("sabab").toString(),
                 QStringLiteral("غياب بدون عذر + غياب متصل"));
        // The title gets the scope's grade and section appended.
        QCOMPARE(built.title, QStringLiteral("قائمة الطلاب المستحقين للإنذار - الصف الأول / أ"));
        QCOMPARE(built.rows, 1);
        // EndharShart stores the threshold used, which is 3 with default settings.
        QCOMPARE(working.scalar(QStringLiteral("SELECT hadd FROM EndharShart")).toInt(), 3);
    }
};

TAVRIN_TEST_MAIN(TestWarnings)
#include "tst_warnings.moc"
