/*
 * Maps a command line onto the program's commands and runs the one chosen. parseCommandLine finds
 * the first command word (skipping options and the values of global options), takes the matching
 * command or the report group, lets cli::parse check the rest, and fills an Invocation without
 * touching any file. runCommand later resolves the school and prepares the work folder as the
 * command's needs ask, then calls the prepared work, turning a data::AppError into status 1.
 * programCommand lists commands() in its help text, so commands() never includes it.
 */
#include "Cli.h"

#include "attendance/AttendanceWindows.h"
#include "data/ArabicText.h"
#include "data/DbError.h"
#include "data/DemoSchool.h"
#include "data/Registry.h"
#include "followup/NoticesCommand.h"
#include "followup/WarningsCommand.h"
#include "reports/ReportCommand.h"
#include "sync/EntrySync.h"
#include "tools/ToolWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace app {

namespace {

// The kinds of "tavrin report".
QList<cli::Command> reportKinds()
{
    // parseCommandLine matches these by their second word ("report" being the first), and
    // reportGroup lists their usage lines in this order.
    return reports::reportCommands() << followup::warningsCommand();
}

// Returns the exit status: 1 when the folder is refused, 0 once the demo is written.
int writeDemo(const QString &dir, QTextStream &out, QTextStream &err)
{
    // A path holding a file, or a folder with any entry (hidden and system ones counted), is
    // refused; a path that does not exist yet is left to writeDemoFolder.
    const QFileInfo info(dir);
    // A demo school is written into a new (or empty) folder only, so no
    // school's files are ever mixed with or mistaken for demo files.
    if (info.exists() &&
        (!info.isDir() || !QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                             QDir::Hidden | QDir::System))) {
        err << QStringLiteral("المجلد %1 موجود وليس فارغاً، فلم يُكتب فيه شيء. اختر مجلداً جديداً "
                              "لمدرسة العرض.")
                   .arg(data::pathText(dir))
            << "\n";
        return 1;
    }
    // An AppError thrown while writing is not caught here; it reaches runCommand's handler and
    // gives status 1.
    data::writeDemoFolder(dir);
    out << "demo school written to " << QDir::toNativeSeparators(dir) << "\n";
    return 0;
}

cli::Command demoCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("demo")};
    c.arguments = QStringList{QStringLiteral("DIR")};
    c.summary = QStringLiteral("يكتب مدرسة للعرض (سجل المدارس ومدرستين) في مجلد جديد DIR.");
    // Runs after cli::parse has accepted the arguments. The folder is captured by value so the
    // work can run later, with the Locations that runCommand has prepared.
    c.prepare = [](const cli::Arguments &args) -> cli::Work {
        const QString dir = args.positional.first();
        return [dir](const data::Locations &, QTextStream &out, QTextStream &err) {
            return writeDemo(dir, out, err);
        };
    };
    return c;
}

// The general usage, and the usage of "report" without its kind.
cli::Command programCommand()
{
    // The program command has no words and no prepare, so parseCommandLine turns it into the
    // Windows action. leftJustified(22) only pads: a longer command name pushes its summary right
    // instead of being cut.
    QString summary = QStringLiteral("بلا أمر يفتح البرنامج نافذة الدخول.\n\nالأوامر:\n");
    for (const cli::Command &c : commands())
        summary += QStringLiteral("  ") + c.words.join(QLatin1Char(' ')).leftJustified(22) +
                   QLatin1Char(' ') + c.summary + QLatin1Char('\n');
    summary += QStringLiteral("\nلشرح أمر وخياراته: tavrin الأمر --help");
    cli::Command c;
    c.summary = summary;
    return c;
}

cli::Command reportGroup()
{
    QString summary = QStringLiteral("أنواع التقارير:\n");
    for (const cli::Command &c : reportKinds())
        summary += QStringLiteral("  ") + c.usageLine() + QLatin1Char('\n');
    cli::Command c;
    c.words = QStringList{QStringLiteral("report")};
    c.arguments = QStringList{QStringLiteral("ratio|monthly|annual|warnings")};
    c.summary = summary;
    return c;
}

// A lone "-" is longer than nothing but not than one character, so it counts as a word, not an
// option.
bool isOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
}

// Index of the first word from `from` on that is neither an option nor a
// global option's value; -1 when there is none.
qsizetype wordIndex(const QStringList &args, qsizetype from = 0)
{
    QStringList valued;
    for (const cli::Option &o : globalOptions()) {
        if (!o.valueName.isEmpty())
            valued << QStringLiteral("--") + o.name << QStringLiteral("-") + o.name;
    }
    for (qsizetype i = from; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (arg == QStringLiteral("--"))
            return i + 1 < args.size() ? i + 1 : -1;
        if (valued.contains(arg) && i + 1 < args.size() && !isOption(args.at(i + 1)))
            ++i;
        else if (!isOption(arg))
            return i;
    }
    return -1;
}

// The message, a blank line, then the usage of the command being parsed together with the global
// options.
Invocation usageError(const cli::UsageError &e, const cli::Command &command)
{
    Invocation inv;
    inv.action = Invocation::Action::UsageError;
    inv.text = e.message + QStringLiteral("\n\n") + cli::usage(command, globalOptions());
    return inv;
}

// The school a command works on: --school, or the one the entry window would
// preselect. The message when there is none.
std::optional<QString> resolveSchool(data::Locations &loc, const QString &wanted)
{
    if (!QFileInfo(loc.registryPath()).isFile())
        return QStringLiteral("هذا الملف غير موجود %1").arg(data::pathText(loc.registryPath()));
    const QList<data::School> schools = data::readRegistry(loc.registryPath());
    QString code = wanted;
    if (schools.isEmpty() && code.isEmpty()) {
        loc.schoolDbPath = data::defaultSchoolDbPath(loc.schoolRoot);
        return std::nullopt;
    }
    // With an empty registry a given --school is not checked against any list; it names the
    // database file directly.
    QStringList codes;
    for (const data::School &s : schools)
        codes << s.code;
    if (code.isEmpty())
        code = codes.first();
    else if (!codes.isEmpty() && !codes.contains(code))
        return QStringLiteral("سجل المدارس لا يذكر مدرسة رمزها \"%1\". الرموز الموجودة: %2")
            .arg(code, codes.join(QStringLiteral("، ")));
    const auto path = data::schoolDbPathForCode(loc.schoolRoot, code);
    if (!path)
        return QStringLiteral("رمز المدرسة \"%1\" لا يصلح اسماً لملف قاعدة بياناتها").arg(code);
    loc.schoolDbPath = *path;
    loc.schoolCode = code;
    return std::nullopt;
}

} // namespace

// An empty valueName makes a flag; wordIndex relies on a non-empty one to skip the option's value
// when looking for the command word.
QList<cli::Option> globalOptions()
{
    return {
        {QStringLiteral("school-root"), QStringLiteral("DIR"),
         QStringLiteral("مجلد سجل المدارس REP3.mdb وقواعد بيانات المدارس")},
        {QStringLiteral("work-dir"), QStringLiteral("DIR"),
         QStringLiteral("مجلد قاعدة بيانات العمل Tavrin.mdb ونسخ القوالب")},
        {QStringLiteral("school"), QStringLiteral("CODE"),
         QStringLiteral("رمز المدرسة في سجل المدارس (بدونه: الأولى)")},
        {QStringLiteral("version"), QString(), QStringLiteral("يعرض رقم الإصدار")},
    };
}

QList<cli::Command> commands()
{
    // The order here is the order of the help's command list.
    QList<cli::Command> list{demoCommand(), entrysync::syncCommand()};
    list += reportKinds();
    list << attendance::attendanceCommand() << tools::repairNoticesCommand()
         << followup::noticesCommand();
    return list;
}

QString versionText()
{
    return QStringLiteral("tavrin %1\n").arg(QStringLiteral(TAVRIN_VERSION));
}

// The command starts as the program's own, so a line with no command word (or only global options)
// gets the general usage or opens the windows.
Invocation parseCommandLine(const QStringList &args)
{
    cli::Command command = programCommand();
    const qsizetype at = wordIndex(args);
    if (at >= 0) {
        const QString word = args.at(at);
        bool found = false;
        // The kind is looked for after "report", so options may stand between the two words. The
        // loop does not stop at a match: with two commands of the same kind the last one wins.
        if (word == QStringLiteral("report")) {
            command = reportGroup();
            const qsizetype kindAt = wordIndex(args, at + 1);
            const QString kind = kindAt < 0 ? QString() : args.at(kindAt);
            for (const cli::Command &c : reportKinds()) {
                if (c.words.value(1) == kind) {
                    command = c;
                    found = true;
                }
            }
            // "tavrin report --help" explains the kinds; anything else is wrong.
            const bool help =
                args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
            // Only a missing kind with --help or -h among the raw arguments goes on, keeping the
            // report group so the help lists the kinds; an unknown kind is refused even with
            // --help.
            if (!found && (!kind.isEmpty() || !help))
                return usageError({kind.isEmpty()
                                       ? QStringLiteral("اختر نوع التقرير")
                                       : QStringLiteral("نوع تقرير غير معروف: %1").arg(kind)},
                                  command);
        } else {
            for (const cli::Command &c : commands()) {
                if (c.words.first() == word) {
                    command = c;
                    found = true;
                }
            }
            if (!found)
                return usageError({QStringLiteral("أمر غير معروف: %1").arg(word)}, command);
        }
    }

    Invocation inv;
    try {
        // cli::parse throws UsageError for options or arguments the command does not accept.
        // prepare is not run for --help or --version, so their output needs no valid command
        // arguments.
        inv.arguments = cli::parse(command, globalOptions(), args);
        const cli::Arguments &a = inv.arguments;
        if (command.prepare && !a.isSet(QStringLiteral("help")) &&
            !a.isSet(QStringLiteral("version")))
            inv.work = command.prepare(a);
    } catch (const cli::UsageError &e) {
        return usageError(e, command);
    }
    const cli::Arguments &a = inv.arguments;
    if (a.isSet(QStringLiteral("help"))) {
        inv.action = Invocation::Action::Help;
        inv.text = cli::usage(command, globalOptions());
        return inv;
    }
    if (a.isSet(QStringLiteral("version"))) {
        inv.action = Invocation::Action::Version;
        inv.text = versionText();
        return inv;
    }
    // The report group has no prepare, so without this it would fall through to the Windows action
    // below.
    if (command.words.size() == 1 && command.words.first() == QStringLiteral("report"))
        return usageError({QStringLiteral("اختر نوع التقرير")}, command);

    // Folders given on the command line are made absolute against the current directory; otherwise
    // the defaults are used.
    inv.action = command.prepare ? Invocation::Action::Command : Invocation::Action::Windows;
    inv.command = command;
    data::Locations &loc = inv.locations;
    loc.schoolRoot = a.isSet(QStringLiteral("school-root"))
                         ? QDir(a.value(QStringLiteral("school-root"))).absolutePath()
                         : data::defaultSchoolRoot();
    loc.workDir = a.isSet(QStringLiteral("work-dir"))
                      ? QDir(a.value(QStringLiteral("work-dir"))).absolutePath()
                      : data::defaultWorkDir();
    inv.schoolCode = a.value(QStringLiteral("school"));
    return inv;
}

// Expects a Command action, so inv.work is set. The school is resolved before the work folder is
// prepared, and a command needing neither goes straight to its work.
int runCommand(const Invocation &inv, QTextStream &out, QTextStream &err)
{
    data::Locations locations = inv.locations;
    locations.templateDirs = data::defaultTemplateDirs();
    const cli::Needs needs = inv.command.needs;
    try {
        if (needs == cli::Needs::School || needs == cli::Needs::Both) {
            if (const auto problem = resolveSchool(locations, inv.schoolCode)) {
                err << *problem << "\n";
                return 1;
            }
        }
        if (needs == cli::Needs::WorkFolder || needs == cli::Needs::Both) {
            if (const auto problem = data::prepareWorkDir(locations.workDir)) {
                err << *problem << "\n";
                return 1;
            }
            data::installTemplates(locations.workDir, locations.templateDirs);
        }
        return inv.work(locations, out, err);
    } catch (const data::AppError &e) {
        err << e.fullText() << "\n";
        return 1;
    }
}

} // namespace app
