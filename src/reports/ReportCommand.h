#pragma once

#include "data/CommandLine.h"

#include <QStringList>
class QTextStream;

namespace data {
class Database;
struct Locations;
} // namespace data

namespace reports {

// "tavrin report ratio", "report monthly" and "report annual", each declared
// with its options in its own file.
cli::Command ratioCommand();
cli::Command monthlyCommand();
cli::Command annualCommand();
QList<cli::Command> reportCommands();

class ReportEngine;

// The files a report command writes: --pdf, --xlsx and --csv, any of them.
struct ReportFiles
{
    QString pdf;
    QString xlsx;
    QString csv;

    // The three options, each optional.
    static QList<cli::Option> options();
    // The files given; throws cli::UsageError when none is.
    static ReportFiles from(const cli::Arguments &args);
};

// Writes every file asked for from the report's template, naming each on `out`.
// Throws ReportError or data::DbError.
void writeReportFiles(const ReportEngine &engine, const QString &templatePath,
                      const ReportFiles &files, QTextStream &out);

// "tavrin report ratio|monthly|annual ..." with the arguments after "report".
int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err);

// A grade or section given on the command line must name one that the working
// database lists; otherwise the message names those that exist. A null
// section is not checked.
std::optional<QString> unknownScope(const data::Database &working, const QString &grade,
                                    const QString &section);

} // namespace reports
