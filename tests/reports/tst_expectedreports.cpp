/*
 * Runs golden-file tests: every report that has a table is produced as CSV on a demo school and
 * compared byte for byte with the file kept under TAVRIN_EXPECTED_DIR. initTestCase writes the
 * demo folder into a temporary directory, syncs it through the command-line runner, and fills
 * m_locations, which writeCard and writeRegister rely on. Most data rows run a `report` command
 * line. The student card and the notice register have empty args and are written by those two
 * helpers. Each row adds its template to m_compared; everyTableReportHasItsFile, declared last and
 * so run after report, checks that every CSV report kind except District was covered.
 */
#include "TestMain.h"

#include "cli/CommandLine.h"
#include "cli/Runner.h"
#include "data/Database.h"
#include "data/DemoSchool.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolChoice.h"
#include "followup/StudentCard.h"
#include "notices/Notices.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

// Every report's table on the demo school, written as CSV and compared with
// the file kept in tests/reports/expected. After a deliberate change to a
// report, the files are written anew with
//   TAVRIN_WRITE_EXPECTED=1 ctest --test-dir build -R tst_expectedreports
// and the difference is read in the commit like any other change.
class TestExpectedReports : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void report_data();
    void report();
    void everyTableReportHasItsFile();

private:
    // Paths inside the temporary directory; "school" and "work" are the two folders passed to
    // every command.
    QString file(const QString &name) const { return m_dir.filePath(name); }
    QString runCommand(const QStringList &args);
    void writeCard(const QString &csv);
    void writeRegister(const QString &csv);

    // The directory and everything written into it are removed when the test object is destroyed.
    QTemporaryDir m_dir;
    data::Locations m_locations;
    // Filled across all rows of report and read by the last slot; a template appears once per row
    // that uses it.
    QStringList m_compared; // the templates of the reports compared
};

namespace {

const QString kExpectedDir = QStringLiteral(TAVRIN_EXPECTED_DIR);

bool writing()
{
    // Any non-zero integer turns on writing; an unset or non-numeric variable reads as 0.
    return qEnvironmentVariableIntValue("TAVRIN_WRITE_EXPECTED") != 0;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, which the callers treat as missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QString TestExpectedReports::runCommand(const QStringList &args)
{
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // Every command gets quiet mode and the test's school and work folders first, so callers pass
    // only the command and its options.
    const cli::Invocation invocation = cli::parseCommandLine(
        QStringList{QStringLiteral("--quiet"), QStringLiteral("--school-root"), file("school"),
                    QStringLiteral("--work-dir"), file("work")} +
        args);
    const int code = cli::run(invocation, outStream, errStream);
    outStream.flush();
    errStream.flush();
    // Success returns an empty string. Otherwise it returns the exit code and the error text, so a
    // QCOMPARE against QString() prints why the command failed.
    return code == 0 ? QString() : QString::number(code) + QLatin1Char(' ') + err;
}

void TestExpectedReports::initTestCase()
{
    QVERIFY(m_dir.isValid());
    data::writeDemoFolder(file("school"));
    // The sync must succeed before chooseSchool can find a school database below.
    QCOMPARE(runCommand({QStringLiteral("sync")}), QString());
    m_locations.schoolRoot = file("school");
    m_locations.workDir = file("work");
    m_locations.templateDirs = data::defaultTemplateDirs();
    // No school code is given, so chooseSchool picks on its own; the chosen path and code are kept
    // for the helpers.
    const data::SchoolChoice choice = data::chooseSchool(m_locations, QString());
    m_locations.schoolDbPath = choice.schoolDbPath;
    m_locations.schoolCode = choice.code();
    QVERIFY(QFile::exists(m_locations.schoolDbPath));
}

// The card of the first student of the first section, as the card window
// fills its tables.
void TestExpectedReports::writeCard(const QString &csv)
{
    const data::Database school = data::Database::open(m_locations.schoolDbPath);
    QList<followup::StudentEntry> students = followup::StudentSearch::load(school).students();
    QVERIFY(!students.isEmpty());
    // Uses the first student of the search list; the list must not be empty or there is no card to
    // write.
    const followup::StudentCard card = followup::loadCard(school, students.first());
    {
        // The block ends the working Database before ReportEngine reads from the same path.
        data::Database working = data::Database::open(m_locations.workingDbPath());
        followup::writeCardTables(working, card);
    }
    // The engine reads the card tables just written and renders the card template's content as
    // CSV.
    reports::writeCsv(
        reports::ReportEngine(m_locations.workingDbPath())
            .content(m_locations.templatePath(reports::templateOf(reports::ReportId::StudentCard))),
        csv);
}

// The register of term 1 once the notices due in it were recorded on a
// fixed day, so the file does not change with the day the test runs.
void TestExpectedReports::writeRegister(const QString &csv)
{
    data::ProgramStore store(m_locations.workDir);
    const QString code = m_locations.schoolCode;
    {
        const data::Database working = data::Database::open(m_locations.workingDbPath());
        // Finds the notices due in term 1 using the school's stored notice levels.
        const QList<notices::DueNotice> due =
            notices::findDueNotices(working, store, code, notices::readNoticeLevels(store, code),
                                    notices::NoticeFilter{{}, 1, std::nullopt});
        // With none due, the register would have no rows and the comparison would prove nothing.
        QVERIFY(!due.isEmpty());
        // A fixed HijriDate is recorded, so the file does not depend on the day the test runs.
        notices::recordNotices(store, code, data::schoolYear(working), due,
                               data::HijriDate{20, 4, 1447},
                               notices::printerDestination(QStringLiteral("Office")));
    }
    // The register itself is then produced through the same command path as the other rows.
    QCOMPARE(
        runCommand({QStringLiteral("report"), QStringLiteral("register"), QStringLiteral("--term"),
                    QStringLiteral("1"), QStringLiteral("--csv"), csv}),
        QString());
}

void TestExpectedReports::report_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QStringList>("args"); // a command line; empty: written by the test itself

    const QStringList section{QStringLiteral("--grade"), QStringLiteral("الأول الابتدائي"),
                              QStringLiteral("--section"), QStringLiteral("أ")};
    // 90 study days per term; the band rows below use 20 so that higher bands have students.
    const QStringList days{QStringLiteral("--days1"), QStringLiteral("90"),
                           QStringLiteral("--days2"), QStringLiteral("90")};
    using reports::ReportId;
    // The row name becomes the CSV file name; several rows may share one template.
    const auto add = [](const char *name, ReportId id, const QStringList &args) {
        QTest::newRow(name) << reports::templateOf(id) << args;
    };
    add("ratio-general-school", ReportId::Ratio,
        QStringList{"report", "ratio", "--band", "0", "--school-wide"} + days);
    // Fewer study days, so the higher bands have students.
    const QStringList fewDays{QStringLiteral("--days1"), QStringLiteral("20"),
                              QStringLiteral("--days2"), QStringLiteral("20")};
    add("ratio-band2-grade", ReportId::Ratio,
        QStringList{"report", "ratio", "--band", "2", "--grade", "السادس الابتدائي"} + fewDays);
    add("ratio-band3-school", ReportId::Ratio,
        QStringList{"report", "ratio", "--band", "3", "--school-wide"} + fewDays);
    add("ratio-band1-section", ReportId::Ratio,
        QStringList{"report", "ratio", "--band", "1"} + section + days);
    add("monthly-absence", ReportId::MonthlySheet,
        QStringList{"report", "monthly", "--kind", "absence", "--month", "3"} + section);
    add("monthly-lateness", ReportId::MonthlySheet,
        QStringList{"report", "monthly", "--kind", "lateness", "--month", "5"} + section);
    add("annual-term1", ReportId::AnnualRecord,
        QStringList{"report", "annual", "--term", "1", "--months", "1,2,3,4"} + section);
    add("warnings-school", ReportId::Warnings, QStringList{"report", "warnings"});
    add("warnings-grade", ReportId::Warnings,
        QStringList{"report", "warnings", "--threshold", "1", "--consecutive", "2", "--grade",
                    "الثاني الابتدائي"});
    add("card", ReportId::StudentCard, {});
    add("notice-register", ReportId::NoticeRegister, {});
}

void TestExpectedReports::report()
{
    QFETCH(QString, templateName);
    QFETCH(QStringList, args);
    // The data tag names both files, so row "monthly-absence" is written to and compared with
    // monthly-absence.csv.
    const QString name = QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".csv");
    const QString written = file(name);

    // Empty args mean one of the two rows written by a helper; the template tells the card from
    // the register.
    if (args.isEmpty() && templateName == reports::templateOf(reports::ReportId::StudentCard))
        writeCard(written);
    else if (args.isEmpty())
        writeRegister(written);
    else
        QCOMPARE(runCommand(args + QStringList{QStringLiteral("--csv"), written}), QString());
    // A QVERIFY failing inside a helper returns only from the helper, so the row has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;
    // Recorded before the comparison, so a report that differs still counts as having its file.
    m_compared << templateName;

    const QByteArray actual = readAll(written);
    QVERIFY2(!actual.isEmpty(), qPrintable(written));
    const QString expectedPath = QDir(kExpectedDir).filePath(name);
    // In writing mode the expected file is overwritten with this run's bytes and nothing is
    // compared.
    if (writing()) {
        QFile out(expectedPath);
        QVERIFY2(out.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(expectedPath));
        out.write(actual);
        return;
    }
    const QByteArray expected = readAll(expectedPath);
    QVERIFY2(!expected.isEmpty(),
             qPrintable(QStringLiteral("%1 is missing: write it with TAVRIN_WRITE_EXPECTED=1")
                            .arg(expectedPath)));
    if (actual == expected)
        return;
    // The first line that differs, with its number, says more than two files.
    const QStringList got = QString::fromUtf8(actual).split(QStringLiteral("\r\n"));
    const QStringList want = QString::fromUtf8(expected).split(QStringLiteral("\r\n"));
    // value(i) gives an empty string past the end, so a file with fewer lines shows an empty line
    // where the other has text.
    for (qsizetype i = 0; i < qMax(got.size(), want.size()); ++i) {
        if (got.value(i) != want.value(i))
            QFAIL(qPrintable(QStringLiteral("%1 line %2:\n  got:      %3\n  expected: %4")
                                 .arg(name)
                                 .arg(i + 1)
                                 .arg(got.value(i), want.value(i))));
    }
    // This point is reached only when every CRLF-split line agrees, so the difference lies in
    // bytes the split does not expose.
    QFAIL(qPrintable(name + QStringLiteral(": the bytes differ (line ends or byte-order mark)")));
}

// A new report with a table gets its expected file too. The letters are
// pages, not a table; the district's report is compared where its server runs.
void TestExpectedReports::everyTableReportHasItsFile()
{
    for (const reports::ReportKind &kind : reports::reportKinds()) {
        // Page-only reports and District are skipped, as the comment above explains.
        if (!(kind.outputs & reports::OutputKind::Csv) || kind.id == reports::ReportId::District)
            continue;
        // Fails with the template name of any table report that no row compared.
        QVERIFY2(m_compared.contains(kind.templateName), qPrintable(kind.templateName));
    }
}

TAVRIN_TEST_MAIN(TestExpectedReports)
#include "tst_expectedreports.moc"
