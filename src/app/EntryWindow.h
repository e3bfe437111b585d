#pragma once

#include "data/Locations.h"

#include "ui/FixedWindow.h"

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ui {
class Dialogs;
}

namespace app {

// Form1: checks the school registry, lets the user choose the school and, on
// "دخول", rebuilds the working database. Accepted when the entry succeeded;
// schoolDbPath() is then the school entered.
class EntryWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    EntryWindow(const data::Locations &locations, ui::Dialogs &dialogs, QWidget *parent = nullptr);

    // The school to preselect by its registry code (--school); the first
    // school when empty or not listed (the user is told).
    void preferSchool(const QString &code) { m_preferredCode = code; }

    // Reads the registry and fills the school list. False when the program
    // cannot go on (no registry); the user has been told why.
    bool load();

    // The chosen school's database, empty when its code cannot name a file,
    // and its registry code, empty when the registry lists no school.
    QString schoolDbPath() const { return m_schoolDbPath; }
    QString schoolCode() const { return m_schoolCode; }

    // Leaving is refused while the working database is being rebuilt.
    void reject() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseSchool(int index);
    void enter();
    // While another copy of the program runs its entry: says so and keeps
    // the window answering; false once the user cancelled.
    bool waitForOtherCopy();
    void endWaiting();

    const data::Locations m_locations;
    QString m_schoolDbPath;
    QString m_schoolCode;
    ui::Dialogs &m_dialogs;
    QLabel *m_label;
    QComboBox *m_schools;
    QListWidget *m_codes;
    QPushButton *m_enter;
    QPushButton *m_exit;
    QLabel *m_progress;
    QString m_preferredCode;
    QProgressBar *m_progressBar;
    QString m_refusedCode; // the chosen school's code when it cannot name a file
    bool m_entering = false;
    bool m_waiting = false;
    bool m_waitCancelled = false;
};

} // namespace app
