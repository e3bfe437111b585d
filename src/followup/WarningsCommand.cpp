#include "WarningsCommand.h"

#include "Warnings.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "reports/ReportEngine.h"

#include <QStringList>
#include <QTextStream>

namespace followup {

namespace {

std::optional<int> dayCount(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 1 || value > 99)
        return std::nullopt;
    return value;
}

} // namespace

// tavrin report warnings [--threshold N] [--consecutive N] [--grade G [--section S]] --pdf FILE
int runWarningsCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                       QTextStream &err)
{
    WarningRules rules;
    WarningScope scope;
    QString pdf;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (i + 1 >= args.size()) {
            err << "report warnings: " << arg
                << (arg.startsWith(QLatin1Char('-')) ? " needs a value\n" : ": unexpected\n");
            return 2;
        }
        const QString value = args.at(++i);
        if (arg == QStringLiteral("--threshold") || arg == QStringLiteral("--consecutive")) {
            const std::optional<int> days = dayCount(value);
            if (!days) {
                err << "report warnings: " << arg << " is a number from 1 to 99\n";
                return 2;
            }
            (arg == QStringLiteral("--threshold") ? rules.threshold : rules.consecutive) = *days;
        } else if (arg == QStringLiteral("--grade")) {
            scope.grade = value;
        } else if (arg == QStringLiteral("--section")) {
            scope.section = value;
        } else if (arg == QStringLiteral("--pdf")) {
            pdf = value;
        } else {
            err << "report warnings: unknown option " << arg << "\n";
            return 2;
        }
    }
    if (pdf.isEmpty()) {
        err << "usage: tavrin report warnings [--threshold N] [--consecutive N]"
               " [--grade G [--section S]] --pdf FILE\n";
        return 2;
    }
    if (scope.grade.isEmpty() && !scope.section.isEmpty()) {
        err << "report warnings: --section needs --grade\n";
        return 2;
    }
    try {
        data::Database working = data::Database::open(locations.workingDbPath());
        const QList<Warning> warnings = findWarnings(working, rules, scope);
        writeWarningTables(working, warnings, rules, scope);
        reports::ReportEngine(locations.workingDbPath())
            .writePdf(locations.templatePath(QStringLiteral("endhar.rpt")), pdf);
        out << warnings.size() << " students\n"
            << "PDF written to " << pdf << "\n";
        return 0;
    } catch (const reports::ReportError &e) {
        err << e.userText() << "\n";
        return 1;
    } catch (const data::DbError &e) {
        err << e.userText() << "\n";
        return 1;
    }
}

} // namespace followup
