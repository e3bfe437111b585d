#pragma once

#include "RollCall.h"

#include "data/Database.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolSession.h"
#include "ui/FixedWindow.h"

#include <QDate>

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ui {
class Dialogs;
}

namespace rollcall {

// Form15: the day's roll call. The clerk picks a day, absence or lateness,
// a grade and a section; the section's students are listed by name, those
// with a record of that day and kind marked. Marks are set from the keyboard
// (arrows between rows, Space marks, Tab to the row's kind and reason, Enter
// down to the save button) and saved as the difference; the row being marked
// is drawn as the current one. The window opens on the first student's mark;
// the day changes by its buttons (which never take the focus) or its field.
// Marks not yet saved are never lost unasked: another day, kind, grade or
// section first asks whether to save them, leave them, or stay. Beside the list, the
// sections whose roll of the day has not come in.
class RollCallWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    RollCallWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                   QWidget *parent = nullptr);

    // Opens the school database and fills the lists. Throws data::AppError.
    void load();

    // Today unless a test sets another day (the program's clock for tests).
    void setToday(const QDate &today);
    void setDate(const QDate &date);
    QDate date() const;

    // The marks as the list shows them.
    QList<RollStudent> marks() const;
    int markedCount() const;

private:
    struct Row
    {
        QCheckBox *mark = nullptr;
        QComboBox *kind = nullptr;   // بعذر / بدون عذر
        QLineEdit *remark = nullptr; // the free reason of an excused record
        QComboBox *reason = nullptr; // the reason list of an unexcused one
    };

    RollKey currentKey() const;
    void fillSections();
    // Shows the roll of what the lists say, after asking when marks shown
    // were not saved; false when the clerk kept them.
    bool showRoll();
    // Asks what becomes of marks not yet saved: saved (true once saved),
    // left (true), or kept (false).
    bool leaveShown();
    void selectorsChanged();
    void dateChanged();
    void showMissing();
    void openMissing();
    void addRow(int r, const RollStudent &student);
    void updateRow(int r);
    void updateCount();
    bool unsaved() const;
    // Saves the roll shown; false when refused, cancelled or failed.
    bool save();
    void saveAndReload();
    void followFocus(QWidget *old, QWidget *now);
    void saveTerm2Start();
    // The term of the day shown, as the school's calendar gives it.
    void showTerm();
    // The term to save with: the one chosen, else asked; 0 when not answered.
    int chosenTerm();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveTo(int row, int column);

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    std::optional<data::Database> m_school;
    QDate m_today;
    data::SchoolCalendar m_calendar;
    std::optional<RollKey> m_shownKey;
    QList<RollStudent> m_shown; // as loaded, to tell unsaved changes
    QList<Row> m_rows;
    bool m_loading = false;

    QDateEdit *m_date = nullptr;
    QPushButton *m_prev = nullptr;
    QPushButton *m_next = nullptr;
    QLabel *m_dateText = nullptr;
    QComboBox *m_kind = nullptr;
    QComboBox *m_grade = nullptr;
    QComboBox *m_section = nullptr;
    QComboBox *m_term = nullptr;
    QLineEdit *m_term2 = nullptr;
    QPushButton *m_term2Save = nullptr;
    QLabel *m_termSource = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QListWidget *m_missing = nullptr;
    QLabel *m_missingTitle = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_exit = nullptr;
};

QDialog *createRollCallWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              QWidget *parent);

} // namespace rollcall
