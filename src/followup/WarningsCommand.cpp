/*
 * Defines the "report warnings" command-line command. Its prepare step reads and checks the
 * options before any database is opened. It returns a closure that runs later against the working
 * database: it checks the scope, finds the warnings, writes the warning tables and renders them to
 * a PDF through the report template. The closure returns 0 on success and 1 on any reported
 * problem.
 */
#include "WarningsCommand.h"

#include "Warnings.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "reports/ReportCommand.h"
#include "reports/ReportEngine.h"

#include <QTextStream>

namespace followup {

namespace {

// Runs when the command is parsed, so usage errors come out before any work starts.
cli::Work prepareWarnings(const cli::Arguments &args)
{
    WarningRules rules;
    WarningScope scope;
    // When the option gives no value, the default already set in WarningRules stays.
    rules.threshold = args.number(QStringLiteral("threshold"), 1, 99).value_or(rules.threshold);
    rules.consecutive =
        args.number(QStringLiteral("consecutive"), 1, 99).value_or(rules.consecutive);
    // A section name alone is refused, because a section is looked up within its grade.
    if (args.isSet(QStringLiteral("section")) && !args.isSet(QStringLiteral("grade")))
        throw cli::UsageError{QStringLiteral("الخيار --section يحتاج --grade")};
    scope.grade = args.value(QStringLiteral("grade"));
    scope.section = args.value(QStringLiteral("section"));
    const QString pdf = args.value(QStringLiteral("pdf"));

    // Everything is captured by value, since the closure runs after this function has returned.
    return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
        try {
            data::Database working = data::Database::open(locations.workingDbPath());
            // Without --grade the scope is the whole school, and there is nothing to look up.
            if (!scope.grade.isEmpty()) {
                if (const auto problem =
                        reports::unknownScope(working, scope.grade, scope.section)) {
                    err << *problem << "\n";
                    return 1;
                }
            }
            const QList<Warning> warnings = findWarnings(working, rules, scope);
            // The tables go into the working database first, because the engine below reads them
            // from that same file.
            writeWarningTables(working, warnings, rules, scope);
            reports::ReportEngine(locations.workingDbPath())
                .writePdf(locations.templatePath(QStringLiteral("endhar.rpt")), pdf);
            out << warnings.size() << " students\n"
                << "PDF written to " << pdf << "\n";
            return 0;
        } catch (const data::AppError &e) {
            err << e.fullText() << "\n";
            return 1;
        }
    };
}

} // namespace

cli::Command warningsCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("report"), QStringLiteral("warnings")};
    c.summary = QStringLiteral("يكتب قائمة الطلاب الذين بلغوا حد الإنذار ملف PDF.");
    // --pdf is the one option given the extra true field, matching the usage line, where it is the
    // only option not in brackets.
    c.options = {
        {QStringLiteral("threshold"), QStringLiteral("N"),
         QStringLiteral("أيام الغياب بدون عذر في الفصل التي تبلغ الحد (1 إلى 99، بدونه: 3)")},
        {QStringLiteral("consecutive"), QStringLiteral("N"),
         QStringLiteral("أيام الغياب المتصلة التي تبلغ الحد (1 إلى 99، بدونه: 3)")},
        {QStringLiteral("grade"), QStringLiteral("G"),
         QStringLiteral("اسم الصف (بدونه: المدرسة كلها)")},
        {QStringLiteral("section"), QStringLiteral("S"),
         QStringLiteral("اسم الفصل (بدونه: الصف كله)")},
        {QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("ملف PDF المطلوب"), true},
    };
    c.needs = cli::Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareWarnings;
    return c;
}

} // namespace followup
