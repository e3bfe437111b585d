#include "RatioReport.h"
#include "ReportCommand.h"
#include "ReportEngine.h"

#include "data/Database.h"
#include "data/Locations.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace reports {

namespace {

// A study-day count as the reports window takes it: 0 to 999.
std::optional<int> dayCount(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0 || value > 999)
        return std::nullopt;
    return value;
}

} // namespace

// tavrin report ratio --band N [--grade G] [--section S] [--school-wide]
//                     [--days1 N] [--days2 N] [--pdf FILE] [--xlsx FILE] [--csv FILE]
int runRatioCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                    QTextStream &err)
{
    std::optional<int> band;
    std::optional<int> days1;
    std::optional<int> days2;
    ReportScope scope;
    bool gradeGiven = false;
    bool sectionGiven = false;
    ReportFiles files;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QStringLiteral("--school-wide")) {
            scope.wholeSchool = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "report ratio: " << arg
                << (arg.startsWith(QLatin1Char('-')) ? " needs a value\n" : ": unexpected\n");
            return 2;
        }
        const QString value = args.at(++i);
        if (arg == QStringLiteral("--band")) {
            bool ok = false;
            band = value.toInt(&ok);
            if (!ok || *band < 0 || *band >= kRatioReports) {
                err << "report ratio: --band is a number from 0 to 5\n";
                return 2;
            }
        } else if (arg == QStringLiteral("--grade")) {
            scope.grade = value;
            gradeGiven = true;
        } else if (arg == QStringLiteral("--section")) {
            scope.section = value;
            sectionGiven = true;
        } else if (arg == QStringLiteral("--days1") || arg == QStringLiteral("--days2")) {
            const std::optional<int> days = dayCount(value);
            if (!days) {
                err << "report ratio: " << arg << " is a number from 0 to 999\n";
                return 2;
            }
            (arg == QStringLiteral("--days1") ? days1 : days2) = days;
        } else if (files.take(arg, value)) {
        } else {
            err << "report ratio: unknown option " << arg << "\n";
            return 2;
        }
    }
    if (!band || !files.any()) {
        err << "usage: tavrin report ratio --band 0-5 [--grade G [--section S] | --school-wide]"
               " [--days1 N] [--days2 N] [--pdf FILE] [--xlsx FILE] [--csv FILE]\n";
        return 2;
    }
    if (!scope.wholeSchool && !gradeGiven) {
        err << "report ratio: give --grade (and --section), or --school-wide\n";
        return 2;
    }
    scope.wholeGrade = !scope.wholeSchool && !sectionGiven;

    try {
        data::Database working = data::Database::open(locations.workingDbPath());
        const StudyDays saved = readStudyDays(working).value_or(StudyDays{});
        const StudyDays days{days1.value_or(saved.term1), days2.value_or(saved.term2)};
        const qsizetype rows = buildRatioReport(working, *band, scope, days);
        out << rows << " students\n";
        writeReportFiles(ReportEngine(locations.workingDbPath()),
                         locations.templatePath(QStringLiteral("repot1.rpt")), files, out);
        return 0;
    } catch (const data::AppError &e) {
        err << e.userText() << "\n";
        return 1;
    }
}

} // namespace reports
