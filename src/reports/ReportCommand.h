#pragma once

#include <QString>
#include <QStringList>
class QTextStream;

namespace data {
struct Locations;
}

namespace reports {

class ReportEngine;

// The files a report command writes: --pdf, --xlsx and --csv, any of them.
struct ReportFiles
{
    QString pdf;
    QString xlsx;
    QString csv;

    bool any() const { return !pdf.isEmpty() || !xlsx.isEmpty() || !csv.isEmpty(); }
    // Takes "--pdf", "--xlsx" or "--csv" with its value; false for another option.
    bool take(const QString &option, const QString &value);
};

// Writes every file asked for from the report's template, naming each on `out`.
// Throws ReportError or data::DbError.
void writeReportFiles(const ReportEngine &engine, const QString &templatePath,
                      const ReportFiles &files, QTextStream &out);

// "tavrin report ratio|monthly|annual ..." with the arguments after "report".
int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err);

// The kinds of report, each in its own file.
int runRatioCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                    QTextStream &err);
int runMonthlyCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                      QTextStream &err);
int runAnnualCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err);

} // namespace reports
