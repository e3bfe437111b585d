#include "ReportCommand.h"

#include "ReportEngine.h"
#include "ReportExport.h"
#include "ReportLayoutModel.h"

#include <QDir>

#include <QStringList>
#include <QTextStream>

namespace reports {

bool ReportFiles::take(const QString &option, const QString &value)
{
    if (option == QStringLiteral("--pdf"))
        pdf = value;
    else if (option == QStringLiteral("--xlsx"))
        xlsx = value;
    else if (option == QStringLiteral("--csv"))
        csv = value;
    else
        return false;
    return true;
}

void writeReportFiles(const ReportEngine &engine, const QString &templatePath,
                      const ReportFiles &files, QTextStream &out)
{
    if (!files.pdf.isEmpty()) {
        engine.writePdf(templatePath, files.pdf);
        out << "PDF written to " << QDir::toNativeSeparators(files.pdf) << "\n";
    }
    if (files.xlsx.isEmpty() && files.csv.isEmpty())
        return;
    const ReportContent content = engine.content(templatePath);
    if (!files.xlsx.isEmpty()) {
        writeXlsx(content, files.xlsx);
        out << "XLSX written to " << QDir::toNativeSeparators(files.xlsx) << "\n";
    }
    if (!files.csv.isEmpty()) {
        writeCsv(content, files.csv);
        out << "CSV written to " << QDir::toNativeSeparators(files.csv) << "\n";
    }
}

int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err)
{
    const QString kind = args.value(0);
    const QStringList rest = args.mid(1);
    if (kind == QStringLiteral("ratio"))
        return runRatioCommand(rest, locations, out, err);
    if (kind == QStringLiteral("monthly"))
        return runMonthlyCommand(rest, locations, out, err);
    if (kind == QStringLiteral("annual"))
        return runAnnualCommand(rest, locations, out, err);
    err << "report: expected ratio, monthly or annual\n";
    return 2;
}

} // namespace reports
