#pragma once

#include "data/AppError.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace data {
struct Locations;
class SchoolSession;
} // namespace data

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
    bool mayBeEmpty = false; // a list whose empty value means none; no other value is empty
};

// A wrong command line. The program prints the message and the command's
// usage on stderr and ends with status 2.
struct UsageError
{
    QString message;
};

// A command line that is well formed but asks for what cannot be done (a
// grade the school does not have, dates the statements refuse). The program
// prints the sentence, then the details, and ends with status 1, as for any
// other data::AppError.
using Refusal = data::UserError;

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

// What a command tells its user. Lines saying what was done go to stdout
// and are left out with --quiet; notices go to stderr always. Every line is
// Arabic; a file name stands in isolates so it keeps its own order.
class Output
{
public:
    Output(QTextStream &out, QTextStream &err, bool quiet);

    void done(const QString &line);
    // "كُتب ملف PDF: ⁦/home/…/r.pdf⁩"
    void wrote(const QString &kind, const QString &path);
    void notice(const QString &line);

private:
    QTextStream &m_out;
    QTextStream &m_err;
    bool m_quiet;
};

// The work of a command whose arguments were read and found right: it runs
// once the chosen school and the work folder are ready. It fails by throwing
// data::AppError (a Refusal or an error of the data it works on).
using Work = std::function<void(const data::SchoolSession &, Output &)>;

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

// "--name" as the user writes it.
QString written(const QString &name);

// Reads args (without the program's name) as the given command's words,
// options and arguments, the options in `common` accepted too. Options may
// stand anywhere, as --name VALUE, --name=VALUE or -name VALUE; "--" ends
// them. An option given twice, a value missing, an unknown option, a
// required option or argument missing, or a word too many throw UsageError.
// With --help only unknown options and values are checked.
Arguments parse(const Command &command, const QList<Option> &common, const QStringList &args);

// The command's usage: its line, summary and options, then the common
// options. Ends with a line break.
QString usage(const Command &command, const QList<Option> &common);

} // namespace cli
