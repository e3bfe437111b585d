#include "Cli.h"
#include "EntryWindow.h"
#include "MainMenu.h"
#include "data/Locations.h"
#include "data/Log.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>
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

// Runs a command without any window. Commands that lay out reports need
// fonts, so they get a GUI application on the offscreen platform; the others
// only a core application. Either way no display is ever needed.
int runCommand(char *program, const app::Invocation &invocation)
{
    // Qt is given only the program's name: the command line is ours.
    int argc = 1;
    char *argv[] = {program, nullptr};
    std::unique_ptr<QCoreApplication> application;
    if (invocation.command.printing) {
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
    return app::runCommand(invocation, out, err);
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
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const app::Invocation invocation = app::parseCommandLine(args);

    switch (invocation.action) {
    case app::Invocation::Action::Help:
    case app::Invocation::Action::Version:
        QTextStream(stdout) << invocation.text;
        return 0;
    case app::Invocation::Action::UsageError:
        QTextStream(stderr) << invocation.text;
        return 2;
    case app::Invocation::Action::Command:
        return runCommand(argv[0], invocation);
    case app::Invocation::Action::Windows:
        break;
    }

    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
    ui::setUpApplication(application);
    // Warnings and errors go to the log in the data folder, not to the terminal.
    data::Log::install(data::Log::defaultFolder());

    data::Locations locations = invocation.locations;
    locations.templateDirs = data::defaultTemplateDirs();
    ui::QtDialogs qtDialogs;
    ui::Dialogs &dialogs = qtDialogs;
    if (const auto problem = data::prepareWorkDir(locations.workDir)) {
        dialogs.message(nullptr, *problem, QStringLiteral("خطأ"), ui::Dialogs::Icon::Critical);
        return 1;
    }
    data::installTemplates(locations.workDir, locations.templateDirs);

    app::EntryWindow entry(locations, dialogs);
    entry.preferSchool(invocation.schoolCode);
    if (!entry.load())
        return 1;
    if (entry.exec() != QDialog::Accepted)
        return 0;

    app::MainMenu menu(locations, dialogs);
    ui::centreOnScreen(&menu);
    menu.show();
    return application.exec();
}
