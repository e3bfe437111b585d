#pragma once

#include "data/CommandLine.h"
#include "data/Locations.h"

#include <QStringList>

class QTextStream;

namespace app {

// What the command line asks for. Reading it creates and changes nothing.
struct Invocation
{
    enum class Action {
        Windows,   // no command: the entry window
        Help,      // print `text` on stdout, status 0
        Version,   // likewise
        Command,   // run `command`
        UsageError // print `text` on stderr, status 2
    };
    Action action = Action::Windows;
    QString text;
    cli::Command command;
    cli::Arguments arguments;
    cli::Work work;            // the command's work, its arguments checked
    data::Locations locations; // schoolDbPath is left empty
    QString schoolCode;        // --school, empty when not given
};

// The options every command line accepts.
QList<cli::Option> globalOptions();

// Every command, in the order the help lists them.
QList<cli::Command> commands();

// Reads args (without the program's name): the global options anywhere, the
// command's words, its options and arguments.
Invocation parseCommandLine(const QStringList &args);

QString versionText();

// Runs a parsed command after preparing what it needs (the chosen school,
// the work folder and its templates); returns the exit status.
int runCommand(const Invocation &invocation, QTextStream &out, QTextStream &err);

} // namespace app
