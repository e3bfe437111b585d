#pragma once

#include "CommandLine.h"

#include "data/Locations.h"

class QTextStream;

namespace cli {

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
    Arguments arguments;
    Work work;                 // the command's work, its arguments checked
    data::Locations locations; // schoolDbPath and templateDirs are left empty
    QString schoolCode;        // --school, empty when not given
    bool quiet = false;        // --quiet
};

// Reads args (without the program's name): the global options anywhere, the
// command's words, its options and arguments.
Invocation parseCommandLine(const QStringList &args);

QString versionText();

// Told when the windows are asked for where there is no display: why they
// cannot open, and the commands that run without them. Ends with a line break.
QString noDisplayText();

// The one runner: prints the help, the version or a usage error (status 2);
// or prepares what the command needs (the chosen school, the work folder and
// its templates) and runs it. A refusal or any other data::AppError is
// printed on err, its sentence first and the details after, with status 1.
int run(const Invocation &invocation, QTextStream &out, QTextStream &err);

// The same for a command line whose school and work folder are already
// known, as tests and other callers have them: `locations` stands for
// --school-root, --work-dir and --school.
int run(const QStringList &args, const data::Locations &locations, QTextStream &out,
        QTextStream &err);

} // namespace cli
