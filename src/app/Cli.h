#pragma once

#include "data/Locations.h"

#include <QStringList>

#include <optional>

class QTextStream;

namespace app {

// What the command line asked for.
struct Invocation
{
    data::Locations locations; // schoolDbPath is left empty for the windows
    QString schoolCode;        // --school, empty when not given
    QString command;           // empty: start the windows
    QStringList commandArgs;
    bool help = false;
};

// Reads the global options wherever they stand; the first other word is the
// subcommand and the rest are its arguments. Nothing on error (said on err).
std::optional<Invocation> parseCommandLine(const QStringList &args, QTextStream &err);

QString usage();

// Runs a subcommand; returns the exit status.
int runCommand(Invocation invocation, QTextStream &out, QTextStream &err);

} // namespace app
