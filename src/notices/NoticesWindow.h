#pragma once

#include "Notices.h"

#include "data/SchoolSession.h"
#include "ui/FixedWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace reports {
class ReportSink;
struct ScopeControls;
} // namespace reports
namespace ui {
class Dialogs;
class NumberEdit;
} // namespace ui

namespace notices {

// Form16: notices to guardians. The school's notice levels (saved in the
// program's own database), the scope and term, the list of the notices due,
// each with a box to pick it; the letters of those picked are previewed for
// printing (through the report sink) or saved as one PDF, and the register
// records them once the file is written or the printer took the job.
// "سجل الإشعارات" prints the register of the term.
class NoticesWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    NoticesWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                  reports::ReportSink &sink, QWidget *parent = nullptr);
    ~NoticesWindow() override;

    // Reads the levels, the grades and the term, and lists the notices due.
    // Throws data::AppError.
    void load();

    // Lists the notices due again; false once the user was told why not.
    bool refresh();

    const QList<DueNotice> &due() const { return m_due; }
    QList<DueNotice> picked() const;

private:
    NoticeLevels shownLevels() const;
    NoticeFilter filter() const;
    void fillSections();
    void scopeChanged();
    reports::ScopeControls scopeControls() const;
    void saveLevels();
    void pickAll(bool on);
    void previewLetters();
    void saveLetters();
    void printRegister();
    void record(const QList<DueNotice> &notices, const QString &destination);
    void tellStore(const data::ProgramStore &store);

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    reports::ReportSink &m_sink;
    QList<DueNotice> m_due;

    ui::NumberEdit *m_level[4] = {};
    QComboBox *m_combo1 = nullptr; // grade
    QComboBox *m_combo2 = nullptr; // section
    QComboBox *m_combo3 = nullptr; // term
    QComboBox *m_combo4 = nullptr; // level
    QCheckBox *m_check1 = nullptr; // whole grade
    QCheckBox *m_check2 = nullptr; // whole school
    QTableWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QLabel *m_lost = nullptr; // the register kept aside, while it is missing
};

// Opened from the main menu and from the warning list.
QDialog *createNoticesWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             reports::ReportSink &sink, QWidget *parent);

} // namespace notices
