/*
 * Lets the program start when no school registry is found, and tells whether the demo school is in
 * use. The demo school lives in a fixed subfolder of the work folder; isDemoSchool compares it
 * with schoolRoot and programTitle marks the window title with it. findSchoolFolder asks again and
 * again until a folder with a registry is chosen, the demo is written, or the user leaves, and
 * changes and remembers locations.schoolRoot only on the first two.
 */
#include "FirstRun.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "data/DemoSchool.h"
#include "data/SchoolChoice.h"
#include "ui/Dialogs.h"

#include <QDir>
#include <QStringList>

namespace app {

QString demoSchoolRoot(const data::Locations &locations)
{
    return QDir(locations.workDir).filePath(QStringLiteral("demo-school"));
}

bool isDemoSchool(const data::Locations &locations)
{
    // An empty schoolRoot would make QDir stand for the current directory, so it is never taken
    // for the demo folder.
    return !locations.schoolRoot.isEmpty() &&
           QDir(locations.schoolRoot) == QDir(demoSchoolRoot(locations));
}

QString programTitle(const data::Locations &locations)
{
    const QString name = QStringLiteral("Tavrin");
    return isDemoSchool(locations) ? name + QStringLiteral(" — مدرسة العرض") : name;
}

bool findSchoolFolder(data::Locations &locations, ui::Dialogs &dialogs)
{
    using Icon = ui::Dialogs::Icon;
    // The values are the indexes of the choices below, in the same order, as choose returns them.
    enum { ChooseFolder, OpenDemo, Leave };
    const QStringList choices{QStringLiteral("اختيار مجلد المدارس…"),
                              QStringLiteral("فتح مدرسة العرض"), QStringLiteral("خروج")};
    // When the registry is already found the loop never runs and the function returns true at
    // once.
    while (const auto missing = data::missingRegistry(locations)) {
        const QString text =
            *missing + QStringLiteral("\n\nلم يُعثر على سجل المدارس في مجلد المدارس. اختر المجلد "
                                      "الذي فيه سجل المدارس REP3.mdb، أو افتح مدرسة العرض "
                                      "لتجربة البرنامج.");
        const int choice = dialogs.choose(nullptr, text, ui::Dialogs::defaultTitle(), Icon::Warning,
                                          choices, ChooseFolder);
        if (choice == ChooseFolder) {
            const QString folder = dialogs.folder(
                nullptr, QStringLiteral("مجلد المدارس (الذي فيه REP3.mdb)"), QDir::homePath());
            if (folder.isEmpty())
                continue;
            // A copy is checked, so a folder without a registry leaves locations unchanged.
            data::Locations tried = locations;
            tried.schoolRoot = QDir(folder).absolutePath();
            if (data::missingRegistry(tried)) {
                dialogs.message(nullptr,
                                QStringLiteral("لا يوجد سجل المدارس REP3.mdb في المجلد %1")
                                    .arg(data::pathText(tried.schoolRoot)),
                                ui::Dialogs::defaultTitle(), Icon::Warning);
                continue;
            }
            locations.schoolRoot = tried.schoolRoot;
            data::rememberSchoolRoot(locations.schoolRoot);
            return true;
        }
        if (choice == OpenDemo) {
            const QString demo = demoSchoolRoot(locations);
            try {
                // Files already there are kept: the demo is written once.
                data::writeDemoFolder(demo);
            } catch (const data::AppError &e) {
                ui::showFailure(dialogs, nullptr, e);
                continue;
            }
            // The demo folder becomes the school folder without checking its registry again.
            locations.schoolRoot = demo;
            data::rememberSchoolRoot(demo);
            return true;
        }
        // Leave, or any answer other than the two above, ends the search with false.
        return false;
    }
    return true;
}

} // namespace app
