/*
 * Defines the two "report" commands that write one section's sheet: the monthly absence or
 * lateness sheet and the annual record. Each command's prepare checks its own options when the
 * command line is parsed, throwing UsageError for a bad value, and fills a ReportRequest.
 * sheetWork then adds the section scope and the files asked for, and returns the Work that runs
 * later on the chosen school's session. That Work first fills the report tables in the working
 * database, then writes the files through ReportEngine from the same working database.
 */
#include "Commands.h"
#include "Options.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/SchoolSession.h"
#include "data/WorkingSchema.h"
#include "reports/AnnualRecord.h"
#include "reports/MonthlySheet.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"

#include <functional>

namespace cli {

namespace {

// Fills the sheet's tables for one section, then writes the files asked for.
Work sheetWork(reports::ReportRequest request, const Arguments &args,
               const reports::ReportBuilder &build)
{
    request.scope = reports::ReportScope::ofSection(args.value(QStringLiteral("grade")),
                                                    args.value(QStringLiteral("section")));
    const ReportFiles files = ReportFiles::from(args);
    // Everything is captured by value because the Work runs after this function has returned.
    return [=](const data::SchoolSession &session, Output &output) {
        {
            data::Database working = session.working();
            // The grade and section are checked against the working database before any table is
            // filled.
            checkScope(working, request.scope.grade, request.scope.section);
            const reports::BuiltReport built = reports::runBuilder(build, {working}, request);
            output.done(QStringLiteral("عدد الطلاب في التقرير: %1").arg(built.rows));
        }
        files.write(reports::ReportEngine(session.locations().workingDbPath()),
                    session.locations().templatePath(reports::templateOf(request.report)), output);
    };
}

Work prepareMonthly(const Arguments &args)
{
    using namespace reports;
    const QString kindText = args.value(QStringLiteral("kind"));
    // The comparison is exact, so "Absence" or an empty value is refused like any other text.
    if (kindText != QStringLiteral("absence") && kindText != QStringLiteral("lateness"))
        throw UsageError{QStringLiteral("قيمة --kind هي absence أو lateness")};
    const SheetKind kind =
        kindText == QStringLiteral("absence") ? SheetKind::Absence : SheetKind::Lateness;
    // An empty result means the text is not a month; the message asks for a number from 1 to 12.
    const auto month = parseSheetMonth(args.value(QStringLiteral("month")));
    if (!month)
        throw UsageError{QStringLiteral("قيمة --month عدد من 1 إلى 12")};
    ReportRequest request{ReportId::MonthlySheet};
    request.kind = kind;
    request.month = *month;
    return sheetWork(request, args, buildMonthly);
}

Work prepareAnnual(const Arguments &args)
{
    using namespace reports;
    AnnualChoice choice;
    const auto term = parseTermAnswer(args.value(QStringLiteral("term")));
    if (!term)
        throw UsageError{QStringLiteral("قيمة --term هي 1 أو 2")};
    choice.term = *term;
    // Splitting "5,6,7,8" gives four parts; "5,6,7" or "5,6,7,8," gives three or five and is
    // refused, while "5,,6,7" gives four parts and its empty part is judged by parseMonthAnswer.
    const QStringList months = args.value(QStringLiteral("months")).split(QLatin1Char(','));
    if (months.size() != 4)
        throw UsageError{QStringLiteral("قيمة --months أربعة أشهر بينها فواصل، مثل 5,6,7,8")};
    for (qsizetype k = 0; k < months.size(); ++k) {
        const auto month = parseMonthAnswer(months.at(k));
        if (!month)
            throw UsageError{QStringLiteral("الشهر \"%1\" في --months يجب أن يكون عدداً من 1 إلى 12")
                                 .arg(months.at(k))};
        // The size check above keeps k from 0 to 3.
        choice.months[std::size_t(k)] = *month;
    }
    ReportRequest request{ReportId::AnnualRecord};
    request.term = choice.term;
    request.months = choice.months;
    return sheetWork(request, args, buildAnnual);
}

// A sheet is of one section.
QList<Option> sheetOptions(reports::ReportId report)
{
    return QList<Option>{gradeOption(true), sectionOption(true)} + ReportFiles::options(report);
}

} // namespace

Command monthlyCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("report"),
                          reports::reportKind(reports::ReportId::MonthlySheet).command};
    c.summary = QStringLiteral("يكتب كشف الغياب أو التأخر الشهري لفصل ملف PDF أو Excel أو CSV.");
    c.options =
        QList<Option>{
            {QStringLiteral("kind"), QStringLiteral("absence|lateness"),
             QStringLiteral("كشف الغياب أو كشف التأخر"), true},
            {QStringLiteral("month"), QStringLiteral("M"),
             QStringLiteral("الشهر الهجري من 1 إلى 12"), true},
        } +
        sheetOptions(reports::ReportId::MonthlySheet);
    // The runner's execute prepares only the work folder, unless the command reads the working
    // database, in which case it also chooses the school.
    c.needs = Needs::WorkFolder;
    c.printing = true;
    // parseCommandLine calls prepare only when neither --help nor --version is set, and a
    // UsageError thrown there becomes a usage error with status 2.
    c.prepare = prepareMonthly;
    return c;
}

Command annualCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("report"),
                          reports::reportKind(reports::ReportId::AnnualRecord).command};
    c.summary = QStringLiteral("يكتب سجل الغياب والتأخر السنوي لفصل ملف PDF أو Excel أو CSV.");
    c.options =
        QList<Option>{
            {QStringLiteral("term"), QStringLiteral("T"), QStringLiteral("الفصل الدراسي 1 أو 2"),
             true},
            {QStringLiteral("months"), QStringLiteral("A,B,C,D"),
             QStringLiteral("الأشهر الأربعة بأرقامها"), true},
        } +
        sheetOptions(reports::ReportId::AnnualRecord);
    c.needs = Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareAnnual;
    return c;
}

} // namespace cli
