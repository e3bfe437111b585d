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

namespace {

// Commands print and write files only; they run without a display.
bool wantsWindows(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--school-root" || arg == "--work-dir" || arg == "--school") {
            ++i;
            continue;
        }
        if (arg == "-h" || arg == "--help" || !arg.startsWith('-'))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!wantsWindows(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication application(argc, argv);
    ui::setUpApplication(application);
    // Warnings and errors go to the log in the data folder, not to the terminal.
    data::Log::install(data::Log::defaultFolder());

    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = application.arguments().mid(1);
    const auto inv = app::parseCommandLine(args, err);
    if (!inv) {
        err << "\n" << app::usage();
        return 2;
    }
    if (inv->help) {
        out << app::usage();
        return 0;
    }
    if (!inv->command.isEmpty())
        return app::runCommand(*inv, out, err);

    data::Locations locations = inv->locations;
    data::installTemplates(locations.workDir);

    ui::QtDialogs dialogs;
    app::EntryWindow entry(locations, dialogs);
    if (!entry.load())
        return 1;
    ui::centreOnScreen(&entry);
    if (entry.exec() != QDialog::Accepted)
        return 0;

    app::MainMenu menu(locations, dialogs);
    ui::centreOnScreen(&menu);
    menu.show();
    return application.exec();
}
