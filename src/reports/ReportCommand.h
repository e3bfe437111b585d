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

// "tavrin report ratio|monthly|annual ..." with the arguments after "report".
int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err);

// A grade or section given on the command line must name one that the working
// database lists; otherwise the message names those that exist. A null
// section is not checked.
std::optional<QString> unknownScope(const data::Database &working, const QString &grade,
                                    const QString &section);

} // namespace reports
