/*
 * Defines the command-line "report monthly" and "report annual" commands. Each prepare function
 * checks its arguments at once, throwing cli::UsageError on a bad kind, month, term or month list,
 * and returns a closure that does the work later. That closure opens the working database, rejects
 * an unknown grade or section, fills the report tables through its build callback, prints the
 * student count and writes the requested files from the named template. Both commands share the
 * grade, section and file options.
 */
#include "AnnualRecord.h"
#include "MonthlySheet.h"
#include "ReportCommand.h"
#include "ReportEngine.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/Locations.h"

#include <QDir>
#include <QHash>
#include <QStringList>
#include <QTextStream>

#include <functional>

namespace reports {

namespace {

// Fills the tables, then writes the files asked for.
int buildAndWrite(const data::Locations &locations, const QString &templateName,
                  const ReportFiles &files, const QString &grade, const QString &section,
                  const std::function<int(data::Database &)> &build, QTextStream &out,
                  QTextStream &err)
{
    // Any data::AppError from opening, checking, building or writing ends here as its full text on
    // err with exit code 1; 0 comes only after the files are written.
    try {
        int students = 0;
        {
            // The inner block ends the lifetime of `working` before the report engine is handed
            // the same database path.
            data::Database working = data::Database::open(locations.workingDbPath());
            // A non-empty answer from unknownScope is printed and ends the run with 1 before any
            // table is built.
            if (const auto problem = unknownScope(working, grade, section)) {
                err << *problem << "\n";
                return 1;
            }
            students = build(working);
        }
        // The count is printed before the files are written, so it still appears when writing then
        // fails with code 1.
        out << students << " students\n";
        writeReportFiles(ReportEngine(locations.workingDbPath()),
                         locations.templatePath(templateName), files, out);
        return 0;
    } catch (const data::AppError &e) {
        err << e.fullText() << "\n";
    }
    return 1;
}

cli::Work prepareMonthly(const cli::Arguments &args)
{
    const QString kindText = args.value(QStringLiteral("kind"));
    // The check is exact and case-sensitive: "Absence" or "late" is rejected as a usage error.
    if (kindText != QStringLiteral("absence") && kindText != QStringLiteral("lateness"))
        throw cli::UsageError{QStringLiteral("قيمة --kind هي absence أو lateness")};
    const SheetKind kind =
        kindText == QStringLiteral("absence") ? SheetKind::Absence : SheetKind::Lateness;
    // An empty result covers any text outside the range the message gives, such as "13" or "may".
    const auto month = parseSheetMonth(args.value(QStringLiteral("month")));
    if (!month)
        throw cli::UsageError{QStringLiteral("قيمة --month عدد من 1 إلى 12")};
    const QString grade = args.value(QStringLiteral("grade"));
    const QString section = args.value(QStringLiteral("section"));
    const ReportFiles files = ReportFiles::from(args);
    // The outer closure copies everything it needs, so it outlives `args`; the inner [&] lambda
    // refers to those copies and is only called while buildAndWrite runs.
    return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
        return buildAndWrite(
            locations, QStringLiteral("gshr.rpt"), files, grade, section,
            [&](data::Database &working) {
                return buildMonthlySheet(working, kind, *month, grade, section);
            },
            out, err);
    };
}

cli::Work prepareAnnual(const cli::Arguments &args)
{
    AnnualChoice choice;
    const auto term = parseTermAnswer(args.value(QStringLiteral("term")));
    if (!term)
        throw cli::UsageError{QStringLiteral("قيمة --term هي 1 أو 2")};
    choice.term = *term;
    // "5,6,7,8" splits into four items and passes; "5,6,7" gives three and an empty value gives
    // one, and both are usage errors.
    const QStringList months = args.value(QStringLiteral("months")).split(QLatin1Char(','));
    if (months.size() != 4)
        throw cli::UsageError{QStringLiteral("قيمة --months أربعة أشهر بينها فواصل، مثل 5,6,7,8")};
    for (qsizetype k = 0; k < months.size(); ++k) {
        const auto month = parseMonthAnswer(months.at(k));
        if (!month)
            throw cli::UsageError{
                QStringLiteral("الشهر \"%1\" في --months يجب أن يكون عدداً من 1 إلى 12")
                    .arg(months.at(k))};
        // k stays below 4 here, so the cast indexes one of the four month slots in the order
        // given.
        choice.months[std::size_t(k)] = *month;
    }
    const QString grade = args.value(QStringLiteral("grade"));
    const QString section = args.value(QStringLiteral("section"));
    const ReportFiles files = ReportFiles::from(args);
    return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
        return buildAndWrite(
            locations, QStringLiteral("gsnwy.rpt"), files, grade, section,
            [&](data::Database &working) {
                return buildAnnualRecord(working, choice, grade, section);
            },
            out, err);
    };
}

// The grade and section options come first, followed by the file options ReportFiles defines, for
// both commands.
QList<cli::Option> sectionOptions()
{
    return QList<cli::Option>{
               {QStringLiteral("grade"), QStringLiteral("G"), QStringLiteral("اسم الصف"), true},
               {QStringLiteral("section"), QStringLiteral("S"), QStringLiteral("اسم الفصل"), true},
           } +
           ReportFiles::options();
}

} // namespace

cli::Command monthlyCommand()
{
    cli::Command c;
    // These two words are the command's name on the command line, as in "report monthly".
    c.words = QStringList{QStringLiteral("report"), QStringLiteral("monthly")};
    c.summary = QStringLiteral("يكتب كشف الغياب أو التأخر الشهري لفصل ملف PDF أو Excel أو CSV.");
    c.options =
        QList<cli::Option>{
            {QStringLiteral("kind"), QStringLiteral("absence|lateness"),
             QStringLiteral("كشف الغياب أو كشف التأخر"), true},
            {QStringLiteral("month"), QStringLiteral("M"),
             QStringLiteral("الشهر الهجري من 1 إلى 12"), true},
        } +
        sectionOptions();
    c.needs = cli::Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareMonthly;
    return c;
}

cli::Command annualCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("report"), QStringLiteral("annual")};
    c.summary = QStringLiteral("يكتب سجل الغياب والتأخر السنوي لفصل ملف PDF أو Excel أو CSV.");
    c.options =
        QList<cli::Option>{
            {QStringLiteral("term"), QStringLiteral("T"), QStringLiteral("الفصل الدراسي 1 أو 2"),
             true},
            {QStringLiteral("months"), QStringLiteral("A,B,C,D"),
             QStringLiteral("الأشهر الأربعة بأرقامها"), true},
        } +
        sectionOptions();
    c.needs = cli::Needs::WorkFolder;
    c.printing = true;
    c.prepare = prepareAnnual;
    return c;
}

} // namespace reports
