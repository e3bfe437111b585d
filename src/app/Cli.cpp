#include "Cli.h"

#include "attendance/AttendanceWindows.h"
#include "data/DbError.h"
#include "data/DemoSchool.h"
#include "data/Registry.h"
#include "reports/ReportCommand.h"
#include "sync/EntrySync.h"
#include "tools/ToolWindows.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace app {

QString usage()
{
    return QStringLiteral(
        "Usage: tavrin [options] [command [arguments]]\n"
        "\n"
        "Without a command the program opens its entry window.\n"
        "\n"
        "Options:\n"
        "  --school-root DIR   folder of the school registry REP3.mdb and the school databases\n"
        "  --work-dir DIR      folder of the working database Tavrin.mdb and the report templates\n"
        "  --school CODE       the school's registry code (default: the first school listed)\n"
        "  -h, --help          this text\n"
        "\n"
        "Commands:\n"
        "  demo DIR            write a demo school folder into DIR\n"
        "  sync                rebuild the working database from the school database\n"
        "  report ratio|monthly|annual ...   build a report and write it (--pdf, --xlsx, --csv FILE)\n"
        "  attendance --term 1|2|both | --from D/M/Y --to D/M/Y | --clear\n"
        "                      write or clear the primary grades' attendance statements\n"
        "  repair-notices      set empty reason codes of absence records to 0\n");
}

std::optional<Invocation> parseCommandLine(const QStringList &args, QTextStream &err)
{
    Invocation inv;
    inv.locations.schoolRoot = data::defaultSchoolRoot();
    bool workDirGiven = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        auto valueOf = [&](const QString &option) -> std::optional<QString> {
            if (i + 1 >= args.size()) {
                err << option << " needs a value\n";
                return std::nullopt;
            }
            return args.at(++i);
        };
        if (arg == QStringLiteral("--school-root")) {
            const auto v = valueOf(arg);
            if (!v)
                return std::nullopt;
            inv.locations.schoolRoot = QDir(*v).absolutePath();
        } else if (arg == QStringLiteral("--work-dir")) {
            const auto v = valueOf(arg);
            if (!v)
                return std::nullopt;
            inv.locations.workDir = QDir(*v).absolutePath();
            workDirGiven = true;
        } else if (arg == QStringLiteral("--school")) {
            const auto v = valueOf(arg);
            if (!v)
                return std::nullopt;
            inv.schoolCode = *v;
        } else if (arg == QStringLiteral("-h") || arg == QStringLiteral("--help")) {
            inv.help = true;
        } else if (inv.command.isEmpty()) {
            if (arg.startsWith(QLatin1Char('-'))) {
                err << "unknown option " << arg << "\n";
                return std::nullopt;
            }
            inv.command = arg;
        } else {
            inv.commandArgs << arg;
        }
    }
    if (!workDirGiven)
        inv.locations.workDir = data::defaultWorkDir();
    QDir().mkpath(inv.locations.workDir);
    return inv;
}

namespace {

// The school a subcommand works on: --school, or the one the entry window
// would preselect.
bool resolveSchool(Invocation &inv, QTextStream &err)
{
    data::Locations &loc = inv.locations;
    if (!QFileInfo(loc.registryPath()).isFile()) {
        err << QStringLiteral("هذا الملف غير موجود %1")
                   .arg(QDir::toNativeSeparators(loc.registryPath()))
            << "\n";
        return false;
    }
    const QList<data::School> schools = data::readRegistry(loc.registryPath());
    QString code = inv.schoolCode;
    if (code.isEmpty()) {
        if (schools.isEmpty()) {
            loc.schoolDbPath = data::defaultSchoolDbPath(loc.schoolRoot);
            return true;
        }
        code = schools.first().code;
    }
    const auto path = data::schoolDbPathForCode(loc.schoolRoot, code);
    if (!path) {
        err << "school code \"" << code << "\" cannot name a file\n";
        return false;
    }
    loc.schoolDbPath = *path;
    return true;
}

} // namespace

int runCommand(Invocation inv, QTextStream &out, QTextStream &err)
{
    try {
        if (inv.command == QStringLiteral("demo")) {
            if (inv.commandArgs.size() != 1) {
                err << "demo needs one folder\n";
                return 2;
            }
            data::writeDemoFolder(inv.commandArgs.first());
            out << "demo school written to " << inv.commandArgs.first() << "\n";
            return 0;
        }

        const QStringList schoolCommands = {QStringLiteral("sync"), QStringLiteral("report"),
                                            QStringLiteral("attendance"),
                                            QStringLiteral("repair-notices")};
        if (!schoolCommands.contains(inv.command)) {
            err << "unknown command " << inv.command << "\n\n" << usage();
            return 2;
        }
        if (!resolveSchool(inv, err))
            return 1;
        data::installTemplates(inv.locations.workDir);

        if (inv.command == QStringLiteral("sync"))
            return entrysync::runSyncCommand(inv.locations, out, err);
        if (inv.command == QStringLiteral("report"))
            return reports::runReportCommand(inv.commandArgs, inv.locations, out, err);
        if (inv.command == QStringLiteral("attendance"))
            return attendance::runAttendanceCommand(inv.commandArgs, inv.locations, out, err);
        return tools::runRepairNoticesCommand(inv.locations, out, err);
    } catch (const data::DbError &e) {
        err << e.userText() << "\n";
        return 1;
    }
}

} // namespace app
