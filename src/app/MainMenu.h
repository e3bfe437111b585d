#pragma once

#include "data/SchoolSession.h"

#include <QWidget>

#include <functional>

class QDialog;
class QMenu;

namespace ui {
class Dialogs;
}

namespace app {

// Form9: opens every other window modally, one at a time. Closing it ends
// the program.
class MainMenu : public QWidget
{
    Q_OBJECT
public:
    // Every window it opens works on this one session of the chosen school.
    MainMenu(const data::SchoolSession &session, ui::Dialogs &dialogs, QWidget *parent = nullptr);

    // "حول البرنامج", from the window's context menu or F1.
    void showAbout();

    // Rebuilds the reports' data from the school database, with the entry's
    // progress, when the school changed since the last build. A failure is
    // told and the last build stays. `tell` also says when all was current
    // and when it was brought up to date (the menu's own command).
    void refreshReports(bool tell);

private:
    using Factory = std::function<QDialog *(const data::SchoolSession &, ui::Dialogs &, QWidget *)>;
    // A window that reads the working database (entrysync::readsWorking)
    // opens after a refresh.
    void addButton(const QString &name, const QString &caption, int left, int top, Factory factory);
    void addMenuEntry(QMenu *menu, const QString &name, const QString &caption, Factory factory);
    void openWindow(const Factory &factory);
    // For the windows that read the working database: refreshed first.
    void openReportWindow(const Factory &factory);

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
};

} // namespace app
