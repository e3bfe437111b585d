#pragma once

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace data {
struct Locations;
}

// The program's commands are declared once, each with its options; the same
// declaration parses the command line and writes the command's usage.
namespace cli {

// One option as it is written: --name, or --name VALUE when valueName is set.
struct Option
{
    QString name;        // without the dashes
    QString valueName;   // empty for a switch
    QString description; // one line, Arabic
    bool required = false;
};

// A wrong command line. The program prints the message and the command's
// usage on stderr and ends with status 2.
struct UsageError
{
    QString message;
};

// The options and words of one command line, checked against a declaration.
class Arguments
{
public:
    bool isSet(const QString &name) const;
    QString value(const QString &name) const; // empty when not given

    // A whole number written in digits within [min, max]; nothing when the
    // option is not given; throws UsageError for anything else.
    std::optional<int> number(const QString &name, int min, int max) const;

    // The words after the command's own words.
    QStringList positional;

    QHash<QString, QString> values; // every option given, a switch with an empty value
};

// The work of a command whose arguments were read and found right: it runs
// once the chosen school and the work folder are ready; returns the exit status.
using Work = std::function<int(const data::Locations &, QTextStream &out, QTextStream &err)>;

// Reads a command's arguments into its work. Every check of the command line
// happens here, before anything is created or opened: a wrong value throws
// UsageError.
using Preparer = std::function<Work(const Arguments &)>;

// What a command needs before it runs.
enum class Needs {
    Nothing,    // works only on its arguments
    School,     // the chosen school's database
    WorkFolder, // the working database and the report templates
    Both,
};

struct Command
{
    QStringList words;     // {"report", "ratio"}
    QStringList arguments; // names of the words it takes, shown in its usage ("DIR")
    QString summary;       // one line, Arabic
    QList<Option> options;
    Needs needs = Needs::Nothing;
    bool printing = false; // lays out text or writes PDF: needs fonts, never a display
    Preparer prepare;      // empty: the command only explains itself (a group's --help)

    QString usageLine() const; // "tavrin report ratio --band N ..."
};

// --help, present for every command.
Option helpOption();

// Reads args (without the program's name) as the given command's words,
// options and arguments, the options in `common` accepted too. Options may
// stand anywhere; an option given twice, a value missing, an unknown option,
// a required option or argument missing, or a word too many throw UsageError.
// With --help only unknown options and values are checked.
Arguments parse(const Command &command, const QList<Option> &common, const QStringList &args);

// The command's usage: its line, summary and options, then the common options.
QString usage(const Command &command, const QList<Option> &common);

// Parses, prepares and runs a command on its own (without common options),
// as tests and the command's callers do: usage errors print the message and
// the usage on err and give 2; --help prints the usage on out and gives 0.
int parseAndRun(const Command &command, const QStringList &args, const data::Locations &locations,
                QTextStream &out, QTextStream &err);

} // namespace cli
