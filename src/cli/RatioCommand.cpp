/*
 * Declares the standalone ratio report command. prepareRatio reads the band, the optional study
 * days for each term and the scope, and refuses a run that names neither a grade nor the whole
 * school. The closure it returns checks the scope names against the working database and settles
 * the study days. It then runs the ratio builder on the working database and prints the row count.
 * Last, it has a report engine, opened on the working database's path, write the requested files
 * from the ratio template.
 */
#include "Commands.h"
#include "Options.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/SchoolSession.h"
#include "data/WorkingSchema.h"
#include "reports/RatioReport.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportsData.h"

namespace cli {

namespace {

Work prepareRatio(const Arguments &args)
{
    using namespace reports;
    // --band is declared required, so the value is there to dereference; its range is 0 through
    // kRatioReports - 1, where 0 is the general report.
    const int band = *args.number(QStringLiteral("band"), 0, kRatioReports - 1);
    // Each term's days is optional and bounded by 0 and data::kMaxStudyDays; an unset one stays
    // empty until the run fills it from the saved days.
    const std::optional<int> days1 = args.number(QStringLiteral("days1"), 0, data::kMaxStudyDays);
    const std::optional<int> days2 = args.number(QStringLiteral("days2"), 0, data::kMaxStudyDays);
    ReportScope scope;
    // When --school-wide is set, any --grade or --section given with it is never read.
    scope.wholeSchool = args.isSet(QStringLiteral("school-wide"));
    if (!scope.wholeSchool && !args.isSet(QStringLiteral("grade")))
        throw UsageError{QStringLiteral("اذكر --grade (ومعه --section) أو --school-wide")};
    if (!scope.wholeSchool) {
        scope.grade = args.value(QStringLiteral("grade"));
        // A grade without --section means the whole grade, and the section stays empty.
        scope.wholeGrade = !args.isSet(QStringLiteral("section"));
        if (!scope.wholeGrade)
            scope.section = args.value(QStringLiteral("section"));
    }
    const ReportFiles files = ReportFiles::from(args);

    return [=](const data::SchoolSession &session, Output &output) {
        data::Database working = session.working();
        // For a whole grade a null section is passed, which makes checkScope check only the grade.
        if (!scope.wholeSchool)
            checkScope(working, scope.grade, scope.wholeGrade ? QString() : scope.section);
        // Saved days are read only when one is not given; with none
        // saved there is no ratio to work out.
        StudyDays days;
        // When both days are given, the saved days are never read. Example: --days1 80 with saved
        // days of 85 and 90 gives {80, 90}.
        if (days1 && days2) {
            days = {*days1, *days2};
        } else {
            const std::optional<StudyDays> saved = readStudyDays(working);
            if (!saved)
                throw Refusal(data::noStudyDaysMessage());
            days = {days1.value_or(saved->term1), days2.value_or(saved->term2)};
        }
        ReportRequest request{ReportId::Ratio, scope};
        request.band = band;
        request.days = days;
        // The build runs before any file is written, and its row count is printed first.
        const BuiltReport built = runBuilder(buildRatio, {working}, request);
        output.done(QStringLiteral("عدد الطلاب في التقرير: %1").arg(built.rows));
        files.write(ReportEngine(session.locations().workingDbPath()),
                    session.locations().templatePath(templateOf(ReportId::Ratio)), output);
    };
}

} // namespace

Command ratioCommand()
{
    Command c;
    // The words are "report" followed by the catalogue entry's command, so this command sits
    // beside the other report commands.
    c.words = QStringList{QStringLiteral("report"),
                          reports::reportKind(reports::ReportId::Ratio).command};
    c.summary = QStringLiteral(
        "يكتب تقرير نسب الغياب (العام أو إحدى الفئات) لفصل أو صف أو للمدرسة كلها ملف PDF أو "
        "Excel أو CSV.");
    c.options = {
        {QStringLiteral("band"), QStringLiteral("N"),
         QStringLiteral("التقرير: 0 العام، 1 إلى 5 فئات نسبة الغياب"), true},
        gradeOption(),
        sectionOption(),
        {QStringLiteral("school-wide"), QString(), QStringLiteral("المدرسة كلها")},
        {QStringLiteral("days1"), QStringLiteral("N"),
         QStringLiteral("أيام الدراسة للفصل الأول (بدونه: المحفوظة، ولا تقرير بلا أيام)")},
        {QStringLiteral("days2"), QStringLiteral("N"),
         QStringLiteral("أيام الدراسة للفصل الثاني (بدونه: المحفوظة، ولا تقرير بلا أيام)")},
    };
    // The file options follow the outputs the ratio entry declares. Each is optional, but
    // ReportFiles::from requires at least one.
    c.options += ReportFiles::options(reports::ReportId::Ratio);
    c.needs = Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareRatio;
    return c;
}

} // namespace cli
