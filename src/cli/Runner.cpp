#include "Runner.h"

#include "Commands.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "data/SchoolChoice.h"
#include "data/SchoolSession.h"
#include "sync/BuildSource.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <variant>

namespace cli {

namespace {

const QString kRefresh = QStringLiteral("refresh");

// The general usage: every command with its summary.
Command programCommand()
{
    QString summary = QStringLiteral("بلا أمر يفتح البرنامج نافذة الدخول.\n\nالأوامر:\n");
    for (const Command &c : commands())
        summary += QStringLiteral("  ") + c.words.join(QLatin1Char(' ')).leftJustified(22) +
                   QLatin1Char(' ') + c.summary + QLatin1Char('\n');
    summary += QStringLiteral("\nلشرح أمر وخياراته: tavrin الأمر --help");
    Command c;
    c.summary = summary;
    return c;
}

// The commands of a group ("report"): those whose first word it is.
QList<Command> groupMembers(const QString &word)
{
    QList<Command> members;
    for (const Command &c : commands()) {
        if (c.words.size() > 1 && c.words.first() == word)
            members << c;
    }
    return members;
}

// The usage of a group without its second word.
Command groupCommand(const QString &word)
{
    QString summary = QStringLiteral("أنواع التقارير:\n");
    QStringList kinds;
    for (const Command &c : groupMembers(word)) {
        summary += QStringLiteral("  ") + c.usageLine() + QLatin1Char('\n');
        kinds << c.words.at(1);
    }
    Command c;
    c.words = QStringList{word};
    c.arguments = QStringList{kinds.join(QLatin1Char('|'))};
    c.summary = summary;
    return c;
}

bool isOption(const QString &arg)
{
    return arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
}

// Index of the first word from `from` on that is neither an option nor a
// global option's value; -1 when there is none.
qsizetype wordIndex(const QStringList &args, qsizetype from = 0)
{
    QStringList valued;
    for (const Option &o : globalOptions()) {
        if (!o.valueName.isEmpty())
            valued << written(o.name) << QStringLiteral("-") + o.name;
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

Invocation usageError(const UsageError &e, const Command &command)
{
    Invocation inv;
    inv.action = Invocation::Action::UsageError;
    inv.text = e.message + QStringLiteral("\n\n") + usage(command, globalOptions());
    return inv;
}

// The command the words of args name, or the usage error.
std::variant<Command, Invocation> findCommand(const QStringList &args)
{
    const qsizetype at = wordIndex(args);
    if (at < 0)
        return programCommand();
    const QString word = args.at(at);
    const QList<Command> members = groupMembers(word);
    if (!members.isEmpty()) {
        const Command group = groupCommand(word);
        const qsizetype kindAt = wordIndex(args, at + 1);
        const QString kind = kindAt < 0 ? QString() : args.at(kindAt);
        for (const Command &c : members) {
            if (c.words.at(1) == kind)
                return c;
        }
        // "tavrin report --help" explains the kinds; anything else is wrong.
        const bool help =
            args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"));
        if (kind.isEmpty() && help)
            return group;
        return usageError({kind.isEmpty() ? QStringLiteral("اختر نوع التقرير")
                                          : QStringLiteral("نوع تقرير غير معروف: %1").arg(kind)},
                          group);
    }
    for (const Command &c : commands()) {
        if (c.words.first() == word)
            return c;
    }
    return usageError({QStringLiteral("أمر غير معروف: %1").arg(word)}, programCommand());
}

// The school a command works on, chosen as the entry window chooses it; a
// code asked for that the registry does not list is refused, not replaced.
void chooseSchool(data::Locations &locations, const QString &wanted)
{
    if (const auto missing = data::missingRegistry(locations))
        throw Refusal(*missing);
    const data::SchoolChoice choice = data::chooseSchool(locations, wanted);
    if (choice.wantedUnlisted)
        throw Refusal(QStringLiteral("سجل المدارس لا يذكر مدرسة رمزها \"%1\". الرموز الموجودة: %2")
                          .arg(wanted, choice.codes().join(QStringLiteral("، "))));
    if (choice.schoolDbPath.isEmpty())
        throw Refusal(QStringLiteral("رمز المدرسة \"%1\" لا يصلح اسماً لملف قاعدة بياناتها")
                          .arg(choice.code()));
    locations.schoolDbPath = choice.schoolDbPath;
    locations.schoolCode = choice.code();
}

// Runs a parsed command on its locations; `prepare` readies them first.
int execute(const Invocation &inv, data::Locations locations, bool prepare, QTextStream &out,
            QTextStream &err)
{
    switch (inv.action) {
    case Invocation::Action::Help:
    case Invocation::Action::Version:
        out << inv.text;
        return 0;
    case Invocation::Action::UsageError:
        err << inv.text;
        return 2;
    case Invocation::Action::Windows:
        return 0;
    case Invocation::Action::Command:
        break;
    }
    // A refresh reads the school whatever the command needs.
    const Needs needs = entrysync::readsWorking(inv.command.words.join(QLatin1Char(' ')))
                            ? Needs::Both
                            : inv.command.needs;
    Output output(out, err, inv.quiet);
    try {
        if (prepare && (needs == Needs::School || needs == Needs::Both))
            chooseSchool(locations, inv.schoolCode);
        if (prepare && (needs == Needs::WorkFolder || needs == Needs::Both)) {
            if (const auto problem = data::prepareWorkFolder(locations))
                throw Refusal(*problem);
        }
        // What the command writes to the school, the reports' data follows.
        const entrysync::FollowingOwnWrites following(locations.workingDbPath());
        // The one session of the chosen school the command works on.
        inv.work(data::SchoolSession(locations), output);
        return 0;
    } catch (const data::AppError &e) {
        err << e.fullText() << '\n';
        return 1;
    }
}

// A command that reads the working database: the reports' data rebuilt
// first, as the entry does, when the school database changed since the last
// build. "--refresh" (kept for scripts that name it) also says so.
Command withRefresh(Command command)
{
    command.options << Option{
        kRefresh, QString(),
        QStringLiteral("يقول إن بيانات التقارير أعيد بناؤها (تُحدّث أولاً دائماً إذا تغيرت "
                       "قاعدة بيانات المدرسة)")};
    const Preparer prepare = command.prepare;
    command.prepare = [prepare](const Arguments &args) -> Work {
        const Work work = prepare(args);
        const bool asked = args.isSet(kRefresh);
        return [work, asked](const data::SchoolSession &session, Output &output) {
            const data::Locations &locations = session.locations();
            try {
                // Without a school database there is nothing to refresh from.
                if ((asked || QFileInfo::exists(locations.schoolDbPath)) &&
                    entrysync::refreshIfChanged(locations.schoolDbPath, locations.workingDbPath())
                        .rebuilt &&
                    asked)
                    output.notice(QStringLiteral("أعيد بناء بيانات التقارير من قاعدة بيانات "
                                                 "المدرسة لأنها تغيرت"));
            } catch (const data::AppError &e) {
                // Asked for, a failed refresh stops the work; otherwise the
                // work goes on from the last build, as a window does, and
                // says so.
                if (asked)
                    throw Refusal(QStringLiteral("تعذر تحديث بيانات التقارير، فلم يكتب التقرير."),
                                  e.fullText());
                output.notice(QStringLiteral("تعذر تحديث بيانات التقارير، فالعمل على آخر تحديث "
                                             "ناجح: ") +
                              e.userText());
            }
            work(session, output);
        };
    };
    return command;
}

} // namespace

QList<Option> globalOptions()
{
    return {
        {QStringLiteral("school-root"), QStringLiteral("DIR"),
         QStringLiteral("مجلد سجل المدارس REP3.mdb وقواعد بيانات المدارس (بدونه: المجلد "
                        "المختار في البرنامج آخر مرة، وإلا %1)")
             .arg(data::pathText(data::defaultSchoolRoot()))},
        {QStringLiteral("work-dir"), QStringLiteral("DIR"),
         QStringLiteral("مجلد قاعدة بيانات العمل Tavrin.mdb ونسخ القوالب")},
        {QStringLiteral("school"), QStringLiteral("CODE"),
         QStringLiteral("رمز المدرسة في سجل المدارس (بدونه: آخر مدرسة دُخلت، وإلا الأولى)")},
        {QStringLiteral("quiet"), QString(),
         QStringLiteral("لا يطبع شيئاً عند النجاح (الأخطاء تُطبع دائماً)")},
        {QStringLiteral("version"), QString(), QStringLiteral("يعرض رقم الإصدار")},
    };
}

QList<Command> commands()
{
    QList<Command> list{demoCommand(), syncCommand()};
    list += reportCommands();
    list += QList<Command>{attendanceCommand(),    repairNoticesCommand(), rollCallCommand(),
                           noticesCommand(),       publishCommand(),       districtInitCommand(),
                           districtReportCommand()};
    for (Command &c : list) {
        if (entrysync::readsWorking(c.words.join(QLatin1Char(' '))))
            c = withRefresh(std::move(c));
    }
    return list;
}

QString noDisplayText()
{
    return QStringLiteral("نوافذ البرنامج تحتاج إلى سطح مكتب رسومي، ولا يوجد هنا عرض تفتح "
                          "عليه. شغّل البرنامج من سطح المكتب، أو استعمل أحد الأوامر التي تعمل "
                          "بلا نوافذ:\n\n") +
           usage(programCommand(), globalOptions());
}

QString versionText()
{
    return QStringLiteral("tavrin %1\n").arg(QStringLiteral(TAVRIN_VERSION));
}

Invocation parseCommandLine(const QStringList &args)
{
    const auto found = findCommand(args);
    if (const auto *error = std::get_if<Invocation>(&found))
        return *error;
    const Command command = std::get<Command>(found);

    Invocation inv;
    try {
        inv.arguments = parse(command, globalOptions(), args);
        const Arguments &a = inv.arguments;
        if (command.prepare && !a.isSet(QStringLiteral("help")) &&
            !a.isSet(QStringLiteral("version")))
            inv.work = command.prepare(a);
    } catch (const UsageError &e) {
        return usageError(e, command);
    }
    const Arguments &a = inv.arguments;
    if (a.isSet(QStringLiteral("help"))) {
        inv.action = Invocation::Action::Help;
        inv.text = usage(command, globalOptions());
        return inv;
    }
    if (a.isSet(QStringLiteral("version"))) {
        inv.action = Invocation::Action::Version;
        inv.text = versionText();
        return inv;
    }

    inv.action = command.prepare ? Invocation::Action::Command : Invocation::Action::Windows;
    inv.command = command;
    inv.quiet = a.isSet(QStringLiteral("quiet"));
    data::Locations &loc = inv.locations;
    // The work folder first: its default names the program, where the
    // remembered school folder is kept.
    loc.workDir = a.isSet(QStringLiteral("work-dir"))
                      ? QDir(a.value(QStringLiteral("work-dir"))).absolutePath()
                      : data::defaultWorkDir();
    loc.schoolRoot = a.isSet(QStringLiteral("school-root"))
                         ? QDir(a.value(QStringLiteral("school-root"))).absolutePath()
                         : data::chosenSchoolRoot();
    inv.schoolCode = a.value(QStringLiteral("school"));
    return inv;
}

int run(const Invocation &invocation, QTextStream &out, QTextStream &err)
{
    return execute(invocation, invocation.locations, true, out, err);
}

int run(const QStringList &args, const data::Locations &locations, QTextStream &out,
        QTextStream &err)
{
    const int status = execute(parseCommandLine(args), locations, false, out, err);
    out.flush();
    err.flush();
    return status;
}

} // namespace cli
