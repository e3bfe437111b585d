/*
 * Defines the "report" command for the warnings list: the students who have reached a warning
 * threshold, for the whole school, one grade or one section. prepareWarnings reads the two rule
 * numbers and the scope when the command line is parsed, and refuses a section given without a
 * grade. The Work it returns builds the list in the working database, prints the student count,
 * then writes the files asked for through ReportEngine.
 */
#include "Commands.h"
#include "Options.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/SchoolSession.h"
#include "data/WorkingSchema.h"
#include "followup/Warnings.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"

namespace cli {

namespace {

Work prepareWarnings(const Arguments &args)
{
    using namespace followup;
    WarningRules rules;
    WarningScope scope;
    // value_or keeps the default from WarningRules when number gives no value, so an unset option
    // leaves the rule as it is.
    rules.threshold = args.number(QStringLiteral("threshold"), 1, 99).value_or(rules.threshold);
    rules.consecutive =
        args.number(QStringLiteral("consecutive"), 1, 99).value_or(rules.consecutive);
    // A grade alone narrows the list to that grade, and neither option means the whole school.
    if (args.isSet(QStringLiteral("section")) && !args.isSet(QStringLiteral("grade")))
        throw UsageError{QStringLiteral("الخيار --section يحتاج --grade")};
    scope.grade = args.value(QStringLiteral("grade"));
    scope.section = args.value(QStringLiteral("section"));
    const ReportFiles files = ReportFiles::from(args);

    return [=](const data::SchoolSession &session, Output &output) {
        {
            data::Database working = session.working();
            // The scope is checked only when a grade is given, because an empty scope stands for
            // the whole school.
            if (!scope.grade.isEmpty())
                checkScope(working, scope.grade, scope.section);
            reports::ReportRequest request{reports::ReportId::Warnings, scope};
            request.rules = rules;
            const reports::BuiltReport built =
                reports::runBuilder(buildWarnings, {working}, request);
            output.done(QStringLiteral("عدد الطلاب في التقرير: %1").arg(built.rows));
        }
        files.write(
            reports::ReportEngine(session.locations().workingDbPath()),
            session.locations().templatePath(reports::templateOf(reports::ReportId::Warnings)),
            output);
    };
}

} // namespace

Command warningsCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("report"),
                          reports::reportKind(reports::ReportId::Warnings).command};
    c.summary = QStringLiteral("يكتب قائمة الطلاب الذين بلغوا حد الإنذار، للمدرسة كلها أو لصف أو "
                               "لفصل، ملف PDF أو Excel أو CSV.");
    c.options = {
        {QStringLiteral("threshold"), QStringLiteral("N"),
         QStringLiteral("أيام الغياب بدون عذر في الفصل التي تبلغ الحد (1 إلى 99، بدونه: 3)")},
        {QStringLiteral("consecutive"), QStringLiteral("N"),
         QStringLiteral("أيام الغياب المتصلة التي تبلغ الحد (1 إلى 99، بدونه: 3)")},
        gradeOption(),
        sectionOption(),
    };
    c.options += ReportFiles::options(reports::ReportId::Warnings);
    c.needs = Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareWarnings;
    return c;
}

} // namespace cli
