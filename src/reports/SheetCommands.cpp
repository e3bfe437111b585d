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

#include <algorithm>
#include <functional>

namespace reports {

namespace {

// The files a sheet can be written to; at least one is asked for.
const QStringList kFileOptions = {QStringLiteral("pdf"), QStringLiteral("xlsx"),
                                  QStringLiteral("csv")};

// "--name value" pairs; every name in `required` must be given once, at least
// one of the file options may be, and nothing else is accepted.
std::optional<QHash<QString, QString>> parseOptions(const QString &command, const QStringList &args,
                                                    const QStringList &required, QTextStream &err)
{
    QHash<QString, QString> options;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const QString name = arg.startsWith(QStringLiteral("--")) ? arg.mid(2) : QString();
        if (!required.contains(name) && !kFileOptions.contains(name)) {
            err << command << ": unknown argument " << arg << "\n";
            return std::nullopt;
        }
        if (i + 1 >= args.size()) {
            err << command << ": " << arg << " needs a value\n";
            return std::nullopt;
        }
        if (options.contains(name)) {
            err << command << ": " << arg << " given twice\n";
            return std::nullopt;
        }
        options.insert(name, args.at(++i));
    }
    for (const QString &name : required) {
        if (!options.contains(name)) {
            err << command << ": --" << name << " is required\n";
            return std::nullopt;
        }
    }
    if (std::none_of(kFileOptions.cbegin(), kFileOptions.cend(),
                     [&](const QString &name) { return options.contains(name); })) {
        err << command << ": --pdf, --xlsx or --csv is required\n";
        return std::nullopt;
    }
    return options;
}

// Fills the tables, then writes the files asked for.
int buildAndWrite(const data::Locations &locations, const QString &templateName,
                  const QHash<QString, QString> &options,
                  const std::function<int(data::Database &)> &build, QTextStream &out,
                  QTextStream &err)
{
    try {
        int students = 0;
        {
            data::Database working = data::Database::open(locations.workingDbPath());
            students = build(working);
        }
        ReportFiles files;
        for (const QString &name : kFileOptions)
            files.take(QStringLiteral("--") + name, options.value(name));
        out << students << " students\n";
        writeReportFiles(ReportEngine(locations.workingDbPath()),
                         locations.templatePath(templateName), files, out);
        return 0;
    } catch (const data::AppError &e) {
        err << e.userText() << "\n";
    }
    return 1;
}

} // namespace

int runMonthlyCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                      QTextStream &err)
{
    const QString command = QStringLiteral("report monthly");
    const auto options = parseOptions(command, args,
                                      {QStringLiteral("kind"), QStringLiteral("month"),
                                       QStringLiteral("grade"), QStringLiteral("section")},
                                      err);
    if (!options)
        return 2;
    const QString kindText = options->value(QStringLiteral("kind"));
    if (kindText != QStringLiteral("absence") && kindText != QStringLiteral("lateness")) {
        err << command << ": --kind must be absence or lateness\n";
        return 2;
    }
    const SheetKind kind =
        kindText == QStringLiteral("absence") ? SheetKind::Absence : SheetKind::Lateness;
    const auto month = parseSheetMonth(options->value(QStringLiteral("month")));
    if (!month) {
        err << command << ": --month must be one of 1 to 12\n";
        return 2;
    }
    const QString grade = options->value(QStringLiteral("grade"));
    const QString section = options->value(QStringLiteral("section"));
    return buildAndWrite(
        locations, QStringLiteral("gshr.rpt"), *options,
        [&](data::Database &working) {
            return buildMonthlySheet(working, kind, *month, grade, section);
        },
        out, err);
}

int runAnnualCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err)
{
    const QString command = QStringLiteral("report annual");
    const auto options = parseOptions(command, args,
                                      {QStringLiteral("term"), QStringLiteral("months"),
                                       QStringLiteral("grade"), QStringLiteral("section")},
                                      err);
    if (!options)
        return 2;
    AnnualChoice choice;
    const auto term = parseTermAnswer(options->value(QStringLiteral("term")));
    if (!term) {
        err << command << ": --term must be 1 or 2\n";
        return 2;
    }
    choice.term = *term;
    const QStringList months = options->value(QStringLiteral("months")).split(QLatin1Char(','));
    if (months.size() != 4) {
        err << command << ": --months needs four months separated by commas\n";
        return 2;
    }
    for (qsizetype k = 0; k < months.size(); ++k) {
        const auto month = parseMonthAnswer(months.at(k));
        if (!month) {
            err << command << ": month \"" << months.at(k) << "\" must be a number from 1 to 12\n";
            return 2;
        }
        choice.months[std::size_t(k)] = *month;
    }
    const QString grade = options->value(QStringLiteral("grade"));
    const QString section = options->value(QStringLiteral("section"));
    return buildAndWrite(
        locations, QStringLiteral("gsnwy.rpt"), *options,
        [&](data::Database &working) { return buildAnnualRecord(working, choice, grade, section); },
        out, err);
}

} // namespace reports
