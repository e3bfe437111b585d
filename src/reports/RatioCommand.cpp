/*
 * Defines the command-line "report ratio" command. ratioCommand describes its options, and
 * prepareRatio checks the arguments at once and returns the work to run later with the data
 * locations. That work checks that the grade and section exist, settles both terms' study days
 * from the options or the saved ones, builds the report rows for the chosen band and scope, and
 * writes the requested files from the report template.
 */
#include "RatioReport.h"
#include "ReportCommand.h"
#include "ReportEngine.h"

#include "data/Database.h"
#include "data/Locations.h"

#include <QTextStream>

namespace reports {

namespace {

cli::Work prepareRatio(const cli::Arguments &args)
{
    // The band option is marked required, so a value is present here; it must lie between 0 and
    // kRatioReports - 1.
    const int band = *args.number(QStringLiteral("band"), 0, kRatioReports - 1);
    const std::optional<int> days1 = args.number(QStringLiteral("days1"), 0, 999);
    const std::optional<int> days2 = args.number(QStringLiteral("days2"), 0, 999);
    ReportScope scope;
    scope.wholeSchool = args.isSet(QStringLiteral("school-wide"));
    // Without --school-wide a grade is needed; with it, grade and section are not read at all.
    if (!scope.wholeSchool && !args.isSet(QStringLiteral("grade")))
        throw cli::UsageError{QStringLiteral("اذكر --grade (ومعه --section) أو --school-wide")};
    if (!scope.wholeSchool) {
        scope.grade = args.value(QStringLiteral("grade"));
        // No section means the whole grade.
        scope.wholeGrade = !args.isSet(QStringLiteral("section"));
        if (!scope.wholeGrade)
            scope.section = args.value(QStringLiteral("section"));
    }
    const ReportFiles files = ReportFiles::from(args);

    // Everything the work needs is captured by value, since it runs after this function has
    // returned.
    return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
        try {
            data::Database working = data::Database::open(locations.workingDbPath());
            if (!scope.wholeSchool) {
                if (const auto problem = unknownScope(
                        working, scope.grade, scope.wholeGrade ? QString() : scope.section)) {
                    err << *problem << "\n";
                    return 1;
                }
            }
            // Saved days are read only when one is not given; with none
            // saved there is no ratio to work out.
            StudyDays days;
            // With both days given, the saved ones are never read.
            if (days1 && days2) {
                days = {*days1, *days2};
            } else {
                const std::optional<StudyDays> saved = readStudyDays(working);
                if (!saved) {
                    err << noStudyDaysMessage() << "\n";
                    return 1;
                }
                // A missing term takes the saved value: --days1 90 with 85 and 80 saved gives 90
                // and 80.
                days = {days1.value_or(saved->term1), days2.value_or(saved->term2)};
            }
            const qsizetype rows = buildRatioReport(working, band, scope, days);
            // The row count is printed before the files are written.
            out << rows << " students\n";
            writeReportFiles(ReportEngine(locations.workingDbPath()),
                             locations.templatePath(QStringLiteral("repot1.rpt")), files, out);
            return 0;
        } catch (const data::AppError &e) {
            err << e.fullText() << "\n";
            return 1;
        }
    };
}

} // namespace

cli::Command ratioCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("report"), QStringLiteral("ratio")};
    c.summary =
        QStringLiteral("يكتب تقرير نسب الغياب (العام أو إحدى الفئات) ملف PDF أو Excel أو CSV.");
    c.options = {
        {QStringLiteral("band"), QStringLiteral("N"),
         QStringLiteral("التقرير: 0 العام، 1 إلى 5 فئات نسبة الغياب"), true},
        {QStringLiteral("grade"), QStringLiteral("G"), QStringLiteral("اسم الصف")},
        {QStringLiteral("section"), QStringLiteral("S"),
         QStringLiteral("اسم الفصل (بدونه: الصف كله)")},
        {QStringLiteral("school-wide"), QString(), QStringLiteral("المدرسة كلها")},
        {QStringLiteral("days1"), QStringLiteral("N"),
         QStringLiteral("أيام الدراسة للفصل الأول (بدونه: المحفوظة، ولا تقرير بلا أيام)")},
        {QStringLiteral("days2"), QStringLiteral("N"),
         QStringLiteral("أيام الدراسة للفصل الثاني (بدونه: المحفوظة، ولا تقرير بلا أيام)")},
    };
    c.options += ReportFiles::options();
    c.needs = cli::Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareRatio;
    return c;
}

} // namespace reports
