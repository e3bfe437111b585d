#include "EntryWindow.h"
#include "FirstRun.h"
#include "MainMenu.h"
#include "cli/Runner.h"
#include "data/Locations.h"
#include "data/Log.h"
#include "data/SchoolChoice.h"
#include "sync/BuildSource.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

QtMessageHandler qtHandler = nullptr;

// Starting the offscreen platform, Qt asks for the session's runtime folder
// and warns when XDG_RUNTIME_DIR is not set, as on a server or in cron. The
// commands never use that folder, so the warning would only alarm.
void quietRuntimeFolder(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    qtHandler(type, context, text);
}

// Runs a command, or prints the help or a usage error, without any window.
// Commands that lay out reports need fonts, so they get a GUI application on
// the offscreen platform; the others only a core application. Either way no
// display is ever needed.
int runCommand(char *program, const cli::Invocation &invocation)
{
    // Qt is given only the program's name: the command line is ours.
    int argc = 1;
    char *argv[] = {program, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (invocation.action == cli::Invocation::Action::Command && invocation.command.printing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(quietRuntimeFolder);
        auto *gui = new QApplication(argc, argv);
        ui::setUpApplication(*gui);
        application.reset(gui);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Tavrin"));
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    return cli::run(invocation, out, err);
}

// Whether the windows have somewhere to open. Without a display Qt ends the
// program with an English message and an abort; we say why in Arabic first.
bool displayAvailable()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (platform.startsWith("xcb"))
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    return !platform.isEmpty() || x11 || wayland;
#else
    return true;
#endif
}

void refuseWindows()
{
    QTextStream err(stderr);
    err << cli::noDisplayText();
    err.flush();
}

// While the windows' platform starts: a display named but not reachable is a
// fatal message of Qt's, told in Arabic before the program ends.
void platformFailure(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type != QtFatalMsg) {
        if (qtHandler)
            qtHandler(type, context, text);
        return;
    }
    refuseWindows();
    QTextStream(stderr) << QStringLiteral("التفاصيل: ") << text << '\n';
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_WIN
    // A window program has no console of its own; run from one with a
    // command, it prints there.
    if (argc > 1 && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
#endif
    // Before the command line is read: it reads the remembered school folder.
    QCoreApplication::setApplicationName(QStringLiteral("Tavrin"));
    data::useProgramSettings();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const cli::Invocation invocation = cli::parseCommandLine(args);
    if (invocation.action != cli::Invocation::Action::Windows)
        return runCommand(argv[0], invocation);

    if (!displayAvailable()) {
        refuseWindows();
        return 1;
    }
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    qtHandler = qInstallMessageHandler(platformFailure);
    QApplication application(qtArgc, qtArgv);
    qInstallMessageHandler(qtHandler);
    ui::setUpApplication(application);
    // Warnings and errors go to the log in the data folder, not to the terminal.
    data::Log::install(data::Log::defaultFolder());

    data::Locations locations = invocation.locations;
    ui::QtDialogs qtDialogs;
    ui::Dialogs &dialogs = qtDialogs;
    if (const auto problem = data::prepareWorkFolder(locations)) {
        dialogs.message(nullptr, *problem, QStringLiteral("خطأ"), ui::Dialogs::Icon::Critical);
        return 1;
    }

    if (!app::findSchoolFolder(locations, dialogs))
        return 1;
    QGuiApplication::setApplicationDisplayName(app::programTitle(locations));
    app::EntryWindow entry(locations, dialogs);
    entry.preferSchool(invocation.schoolCode);
    if (!entry.load())
        return 1;
    if (entry.exec() != QDialog::Accepted)
        return 0;
    locations.schoolDbPath = entry.schoolDbPath();
    locations.schoolCode = entry.schoolCode();

    // Each save of the windows is followed in the reports' data at once.
    const entrysync::FollowingOwnWrites following(locations.workingDbPath());
    // The one session of the chosen school that every window works on.
    const data::SchoolSession session(locations);
    app::MainMenu menu(session, dialogs);
    ui::centreOnScreen(&menu);
    menu.show();
    return application.exec();
}
