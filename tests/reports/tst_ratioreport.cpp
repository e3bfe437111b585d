/*
 * Qt Test cases for the absence-ratio report: the day bounds of each band for a given total of
 * study days, half-to-even rounding of bounds and ratios, which students a build copies into
 * Report1 for each band and scope, the study days kept in Ayam, and the "report ratio" command run
 * through cli::run. Most cases make a fresh working database from SchoolFixture, fill it with
 * addTotal or addTotals, call buildRatioReport or runBuilder, and read tables back with column().
 * The command cases first prepare a school with grades, sections and installed templates. They
 * then check the exit code and the error text, and that a refused run leaves the anwan heading as
 * it was.
 */
#include "Fixtures.h"
#include "TestMain.h"
#include "WorkingFixture.h"

#include "cli/Runner.h"
#include "reports/RatioReport.h"
#include "reports/ReportEngine.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using testsupport::SchoolFixture;
using namespace reporttest;

// Each slot that has a matching _data slot runs once for every row that _data slot adds, and
// QFETCH reads that row's columns.
class TestRatioReport : public QObject
{
    Q_OBJECT
private slots:
    void bounds_data();
    void bounds();
    void halvesRoundToEven_data();
    void halvesRoundToEven();
    void membershipAtSharedBounds_data();
    void membershipAtSharedBounds();
    void scopes_data();
    void scopes();
    void serialsRestartWithoutGaps();
    void rowCopiedWithRatio();
    void ratioRounding_data();
    void ratioRounding();
    void titleIsTheCaption_data();
    void titleIsTheCaption();
    void zeroDaysRefusedAndNothingEmptied();
    void progressReachesTheEnd();
    void studyDaysSaveAddsThenEdits();
    void commandWritesPdf();
    void commandUsesSavedOrGivenDays();
    void commandRefusals_data();
    void commandRefusals();
    void savedDaysOutOfRangeRefused_data();
    void savedDaysOutOfRangeRefused();
};

// Each row gives a total of study days and the expected lower and upper day bounds of bands 0 to
// 5, flattened into twelve numbers. The lower bound of band 1 is 5 in every row, whatever the
// total.
void TestRatioReport::bounds_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QList<double>>("bounds"); // lower, upper of buttons 0..5

    // With T=180 every step lands on a whole day (10% is 18, 15% is 27, 20% is 36, 25% is 45), so
    // each upper bound equals the next band's lower bound.
    QTest::newRow("T=180") << 180 << QList<double>{0, 360, 5, 18, 18, 27, 27, 36, 36, 45, 45, 360};
    // With T=185, 10% is 18.5: band 1 ends at 18 (the half rounds to even) while band 2 starts at
    // the unrounded 18.5. Likewise 15% is 27.75, so band 2 ends at 28 and band 3 starts at 27.75.
    // 25% is 46.25, which gives 46 on both sides.
    QTest::newRow("T=185") << 185
                           << QList<double>{0, 360, 5, 18, 18.5, 28, 27.75, 37, 37, 46, 46, 360};
    // With T=190, 15% is 28.5, so band 2 ends at 28 and band 3 starts at 28.5. 25% is 47.5, which
    // rounds to even 48 for both the end of band 4 and the start of band 5.
    QTest::newRow("T=190") << 190
                           << QList<double>{0, 360, 5, 19, 19, 28, 28.5, 38, 38, 48, 48, 360};
}

void TestRatioReport::bounds()
{
    QFETCH(int, total);
    QFETCH(QList<double>, bounds);
    // Band i reads its pair at 2*i and 2*i+1, so the data lists must hold one pair for each band
    // index below kRatioReports.
    for (int i = 0; i < reports::kRatioReports; ++i) {
        const reports::RatioBand band = reports::ratioBand(i, total);
        QCOMPARE(band.lower, bounds.at(2 * i));
        QCOMPARE(band.upper, bounds.at(2 * i + 1));
    }
}

// Exact halves go to the even neighbour (18.5 to 18, 47.5 to 48, 28.5 to 28). Values that are not
// halves go to the nearest integer (46.25 to 46, 27.75 to 28).
void TestRatioReport::halvesRoundToEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("18.5") << 18.5 << 18.0;
    QTest::newRow("47.5") << 47.5 << 48.0;
    QTest::newRow("28.5") << 28.5 << 28.0;
    QTest::newRow("46.25") << 46.25 << 46.0;
    QTest::newRow("27.75") << 27.75 << 28.0;
}

void TestRatioReport::halvesRoundToEven()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(reports::roundHalfEven(value), rounded);
}

// The bounds are inclusive at both ends. A student who sits exactly on a shared bound is listed in
// both bands: 28 days appears in band 2 (ends at 28) and in band 3 (starts at 27.75).
void TestRatioReport::membershipAtSharedBounds_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("listed");
    // T = 185: 0-360, 5-18, 18.5-28, 27.75-37, 37-46, 46-360.
    QTest::newRow("general") << 0 << QStringList{"4", "5", "18", "19", "28", "37", "46", "360"};
    // 4 days is under band 1's fixed lower bound of 5, and 19 is past its upper 18.
    QTest::newRow("5-10") << 1 << QStringList{"5", "18"};
    QTest::newRow("10-15") << 2 << QStringList{"19", "28"};
    QTest::newRow("15-20") << 3 << QStringList{"28", "37"};
    QTest::newRow("20-25") << 4 << QStringList{"37", "46"};
    QTest::newRow("25+") << 5 << QStringList{"46", "360"};
}

void TestRatioReport::membershipAtSharedBounds()
{
    QFETCH(int, index);
    QFETCH(QStringList, listed);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // One student per day count, each named by its own number, so the listed names can be read as
    // day counts.
    for (int days : {4, 5, 18, 19, 28, 37, 46, 360, 361})
        addTotal(working, QString::number(days), days);
    // The section scope is grade plus section, and the study days 90 and 95 make T=185.
    reports::buildRatioReport(working, index, {QStringLiteral("الأول"), QStringLiteral("أ")},
                              {90, 95});
    // column() returns one field of every row as strings. Ordering by TTT gives the report's own
    // serial order.
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY TTT")), listed);
}

// The expected names follow TTT order, which here is the order the students were added.
void TestRatioReport::scopes_data()
{
    QTest::addColumn<bool>("wholeGrade");
    QTest::addColumn<bool>("wholeSchool");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("section") << false << false << QStringList{"a1", "a2"};
    QTest::newRow("whole grade") << true << false << QStringList{"a1", "b1", "a2"};
    QTest::newRow("whole school") << false << true << QStringList{"a1", "b1", "c1", "a2"};
    // The grade is what counts when both are set.
    QTest::newRow("both") << true << true << QStringList{"a1", "b1", "a2"};
}

// Band 0 with T=180 spans 0 to 360 days, so every student's days fit and only the scope decides
// who is listed.
void TestRatioReport::scopes()
{
    QFETCH(bool, wholeGrade);
    QFETCH(bool, wholeSchool);
    QFETCH(QStringList, listed);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    const QString first = QStringLiteral("الأول");
    addTotal(working, QStringLiteral("a1"), 3, first, QStringLiteral("أ"));
    addTotal(working, QStringLiteral("b1"), 2, first, QStringLiteral("ب"));
    addTotal(working, QStringLiteral("c1"), 7, QStringLiteral("الثاني"), QStringLiteral("أ"));
    addTotal(working, QStringLiteral("a2"), 1, first, QStringLiteral("أ"));
    // The ReportScope fields are, in order, grade, section, whole grade and whole school. The
    // whole-school constructions elsewhere pass empty grade and section with the last flag set.
    reports::ReportScope scope{first, QStringLiteral("أ"), wholeGrade, wholeSchool};
    // The returned row count must match the names actually written to Report1.
    QCOMPARE(reports::buildRatioReport(working, 0, scope, {90, 90}).rows, listed.size());
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY TTT")), listed);
}

// With T=180, band 1 is 5 to 18 days, so 10, 12, 15 and 9 are listed while 2, 30 and 1 are not.
// TTT still runs 1 to 4 in insertion order.
void TestRatioReport::serialsRestartWithoutGaps()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // Students outside the band between the listed ones leave no gap.
    for (int days : {10, 2, 12, 30, 15, 1, 9})
        addTotal(working, QString::number(days), days);
    const reports::ReportScope school{{}, {}, false, true};
    QCOMPARE(reports::buildRatioReport(working, 1, school, {90, 90}).rows, 4);
    QCOMPARE(column(working, QStringLiteral("SELECT TTT FROM Report1 ORDER BY rowid")),
             (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY rowid")),
             (QStringList{"10", "12", "15", "9"}));

    // Rebuilding band 0 leaves exactly seven serials rather than eleven, so a build replaces
    // whatever an earlier build left in Report1.
    reports::buildRatioReport(working, 0, school, {90, 90});
    QCOMPARE(column(working, QStringLiteral("SELECT TTT FROM Report1 ORDER BY rowid")),
             (QStringList{"1", "2", "3", "4", "5", "6", "7"}));
}

// addTotals takes the four term counts in the order f1a, f1b, f2a, f2b (3, 10, 7, 8). The expected
// derived fields are ma=3+7=10, Mb=10+8=18, MMM=28, MF1=3+10=13 and MF2=7+8=15.
void TestRatioReport::rowCopiedWithRatio()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    addTotals(working, QStringLiteral("سعد محمد علي الحربي"), QStringLiteral("الأول"),
              QStringLiteral("أ"), 3, 10, 7, 8);
    reports::buildRatioReport(working, 0, {QStringLiteral("الأول"), QStringLiteral("أ")}, {90, 95});
    const QList<data::Row> rows = working.select(QStringLiteral("SELECT * FROM Report1"));
    QCOMPARE(rows.size(), 1);
    const data::Row &r = rows.first();
    QCOMPARE(r.value("TTT").toInt(), 1);
    QCOMPARE(r.value("Full_Name").toString(), QStringLiteral("سعد محمد علي الحربي"));
    QCOMPARE(r.value("alsaf").toString(), QStringLiteral("الأول"));
    QCOMPARE(r.value("alfasel").toString(), QStringLiteral("أ"));
    const QList<int> counts{3, 10, 7, 8, 10, 18, 28, 13, 15};
    const QStringList fields{"f1a", "f1b", "f2a", "f2b", "ma", "Mb", "MMM", "MF1", "MF2"};
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(r.value(fields.at(i)).toInt(), counts.at(i));
    // Nsbah is 28 of T=185, times 100: 15.1351..., which rounds to three decimals as 15.135.
    QCOMPARE(r.value("Nsbah").toDouble(), 15.135);
}

// The ratio is days/total*100 kept to three decimals. Exact halves in the fourth decimal go to
// even, so 1/64 gives 1.5625 and then 1.562, while 3/64 gives 4.6875 and then 4.688.
void TestRatioReport::ratioRounding_data()
{
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("total");
    QTest::addColumn<double>("ratio");
    QTest::newRow("28/185") << 28 << 185 << 15.135;
    QTest::newRow("1/3 down") << 1 << 3 << 33.333;
    QTest::newRow("2/3 up") << 2 << 3 << 66.667;
    QTest::newRow("half to even, down") << 1 << 64 << 1.562;     // 1.5625
    QTest::newRow("half to even, up") << 3 << 64 << 4.688;       // 4.6875
    QTest::newRow("half, small") << 1 << 1600 << 0.062;          // 0.0625
    QTest::newRow("half, odd last digit") << 3 << 1600 << 0.188; // 0.1875
    QTest::newRow("none") << 0 << 180 << 0.0;
    QTest::newRow("all") << 180 << 180 << 100.0;
    // The ratio is not capped: 360 days of a total of 2 gives 18000.
    QTest::newRow("more than all") << 360 << 2 << 18000.0;
}

void TestRatioReport::ratioRounding()
{
    QFETCH(int, days);
    QFETCH(int, total);
    QFETCH(double, ratio);
    // QCOMPARE on doubles uses a fuzzy comparison, so binary fractions such as 33.333 match the
    // rounded result.
    QCOMPARE(reports::absenceRatio(days, total), ratio);
}

// The titles are compared exactly, including their leading, trailing and doubled spaces, so a
// change of spacing in the captions fails this test.
void TestRatioReport::titleIsTheCaption_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("title");
    QTest::newRow("0") << 0 << QStringLiteral("تقرير عام عن الغياب");
    QTest::newRow("1") << 1 << QStringLiteral(" تقرير بمن بلغ غيابه من 5 % إلى 10% ");
    QTest::newRow("4") << 4 << QStringLiteral(" تقرير بمن بلغ غيابه  من20% إلى 25% ");
    QTest::newRow("5") << 5 << QStringLiteral(" تقرير بمن بلغ غيابه 25% فأكثر");
}

// The heading tables are seeded first, so the test can show that running the builder leaves
// exactly one row in each of them.
void TestRatioReport::titleIsTheCaption()
{
    QFETCH(int, index);
    QFETCH(QString, title);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
    working.insert(QStringLiteral("ReportDays"), {{QStringLiteral("f1"), 1}});
    // No student qualifies: the report still gets its title, and run as a
    // report its title and study days are written for the template, once.
    reports::ReportRequest request{reports::ReportId::Ratio, reports::ReportScope::school()};
    // The band and study days travel on the request. runBuilder passes them to buildRatio and then
    // writes the heading.
    request.band = index;
    request.days = reports::StudyDays{88, 91};
    const reports::BuiltReport built = reports::runBuilder(reports::buildRatio, {working}, request);
    QCOMPARE(built.rows, 0);
    QCOMPARE(built.title, title);
    // A single AMM row means the seeded title was replaced, not added to.
    QCOMPARE(column(working, QStringLiteral("SELECT AMM FROM anwan")), QStringList{title});
    // Joining the three fields in SQL checks them in one string: All_F is 88+91=179, and the
    // seeded f1=1 row is gone.
    QCOMPARE(column(working, QStringLiteral("SELECT f1 || ' ' || f2 || ' ' || All_F FROM "
                                            "ReportDays")),
             QStringList{"88 91 179"});
}

// A total of zero days is refused before Report1 or anwan is touched, so both tables still hold
// their seeded rows afterwards.
void TestRatioReport::zeroDaysRefusedAndNothingEmptied()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    addTotal(working, QStringLiteral("x"), 9);
    working.insert(
        QStringLiteral("Report1"),
        {{QStringLiteral("TTT"), 1}, {QStringLiteral("Full_Name"), QStringLiteral("السابق")}});
    working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("السابق")}});
    try {
        // Whole-school scope: empty grade and section with the last flag set.
        reports::buildRatioReport(working, 0, {{}, {}, false, true}, {0, 0});
        QFAIL("zero study days were accepted");
    } catch (const reports::ReportError &e) {
        QCOMPARE(e.userText(), QStringLiteral("غير مسموح أن يكون عدد الأيام صفر"));
    }
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1")),
             QStringList{"السابق"});
    QCOMPARE(column(working, QStringLiteral("SELECT AMM FROM anwan")), QStringList{"السابق"});

    // One term of zero days is a valid total.
    QCOMPARE(reports::buildRatioReport(working, 0, {{}, {}, false, true}, {0, 90}).rows, 1);
}

// 250 students with 0 to 19 days all fit band 0 at T=180. The callback receives rows done and the
// total after each step.
void TestRatioReport::progressReachesTheEnd()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // One transaction around the 250 inserts keeps the fixture setup to a single commit.
    working.transaction([&] {
        for (int i = 0; i < 250; ++i)
            addTotal(working, QString::number(i), i % 20);
    });
    QList<qsizetype> seen;
    qsizetype lastTotal = -1;
    const qsizetype rows = reports::buildRatioReport(working, 0, {{}, {}, false, true}, {90, 90},
                                                     [&](qsizetype done, qsizetype total) {
                                                         seen << done;
                                                         lastTotal = total;
                                                     })
                               .rows;
    QCOMPARE(rows, 250);
    // At least two calls means progress was reported before the end, not only once at the finish.
    // The list being sorted means "done" never goes back.
    QVERIFY(seen.size() >= 2);
    QCOMPARE(seen.last(), 250);
    QCOMPARE(lastTotal, 250);
    QVERIFY(std::is_sorted(seen.begin(), seen.end()));
}

// Saving study days adds the single Ayam row the first time and edits that same row afterwards. A
// zero term is accepted once the total is above zero, and All_F is recomputed as 88+0=88.
void TestRatioReport::studyDaysSaveAddsThenEdits()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // On a fresh working database there are no saved days, so the result tests false.
    QVERIFY(!reports::readStudyDays(working));
    reports::saveStudyDays(working, {90, 95});
    QCOMPARE(working.count(QStringLiteral("Ayam")), 1);
    reports::saveStudyDays(working, {88, 0});
    QCOMPARE(working.count(QStringLiteral("Ayam")), 1);
    const data::Row row = working.select(QStringLiteral("SELECT f1, f2, All_F FROM Ayam")).first();
    QCOMPARE(row.value("f1").toInt(), 88);
    QCOMPARE(row.value("f2").toInt(), 0);
    QCOMPARE(row.value("All_F").toInt(), 88);
    const auto days = reports::readStudyDays(working);
    QVERIFY(days);
    QCOMPARE(days->term1, 88);
    QCOMPARE(days->term2, 0);
}

namespace {

// The exit code and everything the command printed to standard output and standard error.
struct CommandRun
{
    int code = 0;
    QString out;
    QString err;
};

// Prefixes "report ratio" to the given arguments and collects the command's two streams into the
// returned strings.
CommandRun runRatio(const data::Locations &loc, const QStringList &args)
{
    CommandRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.code = cli::run(QStringList{QStringLiteral("report"), QStringLiteral("ratio")} + args, loc,
                        out, err);
    return run;
}

// Fills the working database the command opens by path: a header, three students and the grade and
// section tables the command checks names against. It also installs the report templates so a PDF
// can be rendered.
void prepareCommandSchool(SchoolFixture &fx)
{
    data::Database working = fx.createWorking();
    addHeader(working);
    // Days are 12 and 20 in the two sections of the first grade, and 30 in the second grade.
    addTotal(working, QStringLiteral("طالب أ"), 12, QStringLiteral("الأول"), QStringLiteral("أ"));
    addTotal(working, QStringLiteral("طالب ب"), 20, QStringLiteral("الأول"), QStringLiteral("ب"));
    addTotal(working, QStringLiteral("طالب ج"), 30, QStringLiteral("الثاني"), QStringLiteral("أ"));
    // The grades and sections the command checks its --grade and --section against.
    working.insertMany(QStringLiteral("st_sofoof"),
                       {QStringLiteral("alsaf"), QStringLiteral("safname")},
                       {{1, QStringLiteral("الأول")}, {2, QStringLiteral("الثاني")}});
    working.insertMany(
        QStringLiteral("st_fosool"),
        {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")},
        {{1, 1, QStringLiteral("أ")}, {1, 2, QStringLiteral("ب")}, {2, 1, QStringLiteral("أ")}});
    QVERIFY(data::installTemplates(fx.workDir()));
}

} // namespace

// --grade without --section covers the whole grade. At T=180 band 0 lists both first-grade
// students and leaves out the one in the second grade.
void TestRatioReport::commandWritesPdf()
{
    SchoolFixture fx;
    prepareCommandSchool(fx);
    const QString pdf = fx.workDir() + QStringLiteral("/out.pdf");
    const CommandRun run = runRatio(fx.locations(), {"--band", "0", "--grade", "الأول", "--days1",
                                                     "90", "--days2", "90", "--pdf", pdf});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.code, 0);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file begins with the bytes "%PDF-".
    QVERIFY(file.read(5) == "%PDF-");
    // The command wrote through its own connection, so the test reopens the file to read Report1.
    const data::Database working = data::Database::open(fx.locations().workingDbPath());
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY TTT")),
             (QStringList{"طالب أ", "طالب ب"}));
}

// Study days saved in Ayam are used when none are given, and a term given on the command line
// replaces only that term.
void TestRatioReport::commandUsesSavedOrGivenDays()
{
    SchoolFixture fx;
    prepareCommandSchool(fx);
    {
        data::Database working = data::Database::open(fx.locations().workingDbPath());
        // The braces end this Database object before the command opens the same file.
        reports::saveStudyDays(working, {50, 50});
    }
    const QString pdf = fx.workDir() + QStringLiteral("/out.pdf");
    // Opens the file anew on each call, so it sees what the last run wrote.
    const auto listed = [&] {
        const data::Database working = data::Database::open(fx.locations().workingDbPath());
        return column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY TTT"));
    };
    // T = 100 from Ayam: 25 % and more is 25 days and more.
    QCOMPARE(runRatio(fx.locations(), {"--band", "5", "--school-wide", "--pdf", pdf}).code, 0);
    QCOMPARE(listed(), QStringList{"طالب ج"});
    // T = 50 + 30 = 80 with one term given: 20 days and more.
    QCOMPARE(
        runRatio(fx.locations(), {"--band", "5", "--school-wide", "--days2", "30", "--pdf", pdf})
            .code,
        0);
    QCOMPARE(listed(), (QStringList{"طالب ب", "طالب ج"}));
}

// Exit code 1 is for arguments that parse but are refused for their content (zero days, no saved
// days, an unknown grade or section). Exit code 2 is for usage errors (band out of range, no
// scope, no output file, days that are not a number). The message is matched by containment.
void TestRatioReport::commandRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("zero days") << QStringList{"--band",  "0", "--school-wide", "--days1", "0",
                                              "--days2", "0", "--pdf",         "x.pdf"}
                               << 1 << QStringLiteral("غير مسموح أن يكون عدد الأيام صفر");
    // No saved study days: no ratio on a guess of one day a term.
    QTest::newRow("no saved days") << QStringList{"--band", "0", "--school-wide", "--pdf", "x.pdf"}
                                   << 1 << reports::noStudyDaysMessage();
    // A single given term with nothing saved is refused; the missing term is not filled with a
    // default.
    QTest::newRow("one term given, none saved")
        << QStringList{"--band", "0", "--school-wide", "--days1", "90", "--pdf", "x.pdf"} << 1
        << reports::noStudyDaysMessage();
    // Band indices are 0 to 5, so 6 is a usage error that names --band.
    QTest::newRow("band 6") << QStringList{"--band", "6", "--school-wide", "--pdf", "x.pdf"} << 2
                            << QStringLiteral("--band");
    // Neither --grade nor --school-wide is given, so the message points at --grade.
    QTest::newRow("no scope") << QStringList{"--band", "1", "--pdf", "x.pdf"} << 2
                              << QStringLiteral("--grade");
    QTest::newRow("no pdf") << QStringList{"--band", "1", "--school-wide"} << 2
                            << QStringLiteral(
                                   "اذكر ملفاً واحداً على الأقل: --pdf أو --xlsx أو --csv");
    QTest::newRow("unknown grade")
        << QStringList{"--band", "0", "--grade", "الرابع", "--pdf", "x.pdf"} << 1
        << QStringLiteral("لا يوجد صف باسم \"الرابع\". الصفوف الموجودة: الأول، الثاني");
    QTest::newRow("unknown section")
        << QStringList{"--band", "0", "--grade", "الثاني", "--section", "ب", "--pdf", "x.pdf"} << 1
        << QStringLiteral("الفصول الموجودة: أ");
    QTest::newRow("days letters") << QStringList{"--band", "1",     "--school-wide", "--days1",
                                                 "9x",     "--pdf", "x.pdf"}
                                  << 2 << QStringLiteral("--days1");
}

// anwan is seeded with an old title. Each refusal must leave it unchanged, which shows that the
// refusal comes before any heading is written.
void TestRatioReport::commandRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, message);
    SchoolFixture fx;
    prepareCommandSchool(fx);
    {
        data::Database working = data::Database::open(fx.locations().workingDbPath());
        working.insert(QStringLiteral("anwan"),
                       {{QStringLiteral("AMM"), QStringLiteral("السابق")}});
    }
    const CommandRun run = runRatio(fx.locations(), args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    const data::Database working = data::Database::open(fx.locations().workingDbPath());
    QCOMPARE(column(working, QStringLiteral("SELECT AMM FROM anwan")), QStringList{"السابق"});
}

// Each pair of saved days must be refused. Twice 2147483647 overflows a 32-bit sum, 5000000000
// does not fit 32 bits, -1 is negative, and 1000 is above 999.
void TestRatioReport::savedDaysOutOfRangeRefused_data()
{
    QTest::addColumn<qint64>("f1");
    QTest::addColumn<qint64>("f2");
    QTest::newRow("sum beyond 32 bits") << qint64(2147483647) << qint64(2147483647);
    QTest::newRow("beyond 32 bits") << qint64(5000000000) << qint64(90);
    QTest::newRow("negative") << qint64(90) << qint64(-1);
    QTest::newRow("one above 999") << qint64(1000) << qint64(0);
}

// A damaged Ayam row: the days are told, never summed into a negative ratio.
void TestRatioReport::savedDaysOutOfRangeRefused()
{
    QFETCH(qint64, f1);
    QFETCH(qint64, f2);
    SchoolFixture fx;
    prepareCommandSchool(fx);
    {
        data::Database working = data::Database::open(fx.locations().workingDbPath());
        // All_F is stored as 0 whatever f1 and f2 are, so the refusal has to come from f1 and f2
        // themselves.
        working.insert(
            QStringLiteral("Ayam"),
            {{QStringLiteral("f1"), f1}, {QStringLiteral("f2"), f2}, {QStringLiteral("All_F"), 0}});
        // Out-of-range saved days make readStudyDays throw rather than return no days.
        try {
            reports::readStudyDays(working);
            QFAIL("the saved days were taken");
        } catch (const reports::ReportError &e) {
            QCOMPARE(e.userText(), reports::daysOutOfRangeMessage(f1, f2));
            QVERIFY(e.userText().contains(QString::number(f1)));
        }
    }
    const QString pdf = fx.workDir() + QStringLiteral("/out.pdf");
    // With only the damaged saved days, the command exits with code 1, names the range and writes
    // no PDF.
    const CommandRun refused =
        runRatio(fx.locations(), {"--band", "0", "--school-wide", "--pdf", pdf});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.contains(QStringLiteral("بين 0 و999")), qPrintable(refused.err));
    QVERIFY(!QFileInfo::exists(pdf));
    // Days given on the command line need no saved ones.
    QCOMPARE(runRatio(fx.locations(), {"--band", "0", "--school-wide", "--days1", "90", "--days2",
                                       "90", "--pdf", pdf})
                 .code,
             0);
    // Days outside the range never reach a report.
    data::Database working = data::Database::open(fx.locations().workingDbPath());
    // buildRatioReport checks the range itself, so 1000 days is refused even when it is passed
    // directly.
    QVERIFY_THROWS_EXCEPTION(
        reports::ReportError,
        reports::buildRatioReport(working, 0, {{}, {}, false, true}, {1000, 1}));
}

// The test class is declared in this .cpp file, so its Q_OBJECT code comes from the moc file
// included after the main.
TAVRIN_TEST_MAIN(TestRatioReport)
#include "tst_ratioreport.moc"
