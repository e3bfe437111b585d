#pragma once

#include "data/SchoolSession.h"

#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class QMenu;

namespace reports {
class ReportSink;
}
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
    // Every window it opens works on this one session of the chosen school,
    // and shows its reports in the preview (a sink of the menu's own).
    MainMenu(const data::SchoolSession &session, ui::Dialogs &dialogs, QWidget *parent = nullptr);
    // The windows hand their reports to `sink` (tests record them).
    MainMenu(const data::SchoolSession &session, ui::Dialogs &dialogs, reports::ReportSink &sink,
             QWidget *parent = nullptr);
    ~MainMenu() override;

    // "حول البرنامج", from the window's context menu or F1.
    void showAbout();

    // Rebuilds the reports' data from the school database, with the entry's
    // progress, when the school changed since the last build. A failure is
    // told and the last build stays. `tell` also says when all was current
    // and when it was brought up to date (the menu's own command).
    void refreshReports(bool tell);

private:
    using Factory = std::function<QDialog *(const data::SchoolSession &, ui::Dialogs &, QWidget *)>;
    // A window that shows reports.
    using ReportingFactory = QDialog *(*)(const data::SchoolSession &, ui::Dialogs &,
                                          reports::ReportSink &, QWidget *);
    Factory withSink(ReportingFactory factory);
    void build();
    // A window that reads the working database (entrysync::readsWorking)
    // opens after a refresh.
    void addButton(const QString &name, const QString &caption, int left, int top, Factory factory);
    void addMenuEntry(QMenu *menu, const QString &name, const QString &caption, Factory factory);
    void openWindow(const Factory &factory);
    // For the windows that read the working database: refreshed first.
    void openReportWindow(const Factory &factory);

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    std::unique_ptr<reports::ReportSink> m_ownSink;
    reports::ReportSink *m_sink;
};

} // namespace app
