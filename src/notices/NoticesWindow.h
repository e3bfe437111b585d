#pragma once

#include "Notices.h"

#include "data/SchoolSession.h"
#include "ui/FixedWindow.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QTableWidget;

namespace reports {
class ReportDocument;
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
// printing or saved as one PDF, and the register records them once the file
// is written or the printer took the job. "سجل الإشعارات" prints the
// register of the term.
class NoticesWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    NoticesWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                  QWidget *parent = nullptr);
    ~NoticesWindow() override;

    // Reads the levels, the grades and the term, and lists the notices due.
    // Throws data::AppError.
    void load();

    // Lists the notices due again; false once the user was told why not.
    bool refresh();

    const QList<DueNotice> &due() const { return m_due; }
    QList<DueNotice> picked() const;

    // How the letters are shown for printing: the preview unless a test
    // replaces it. `delivered` is to be called with the file or printer each
    // time the letters were saved or printed.
    using Delivered = std::function<void(const QString &destination)>;
    using LetterRunner =
        std::function<void(std::unique_ptr<reports::ReportDocument> doc, const Delivered &)>;
    void setLetterRunner(LetterRunner runner) { m_letters = std::move(runner); }
    // How "حفظ PDF" asks for the file: a file dialog unless replaced.
    void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
    // How the register report is shown: the preview unless replaced.
    void setRegisterRunner(std::function<void(const QString &templateName)> runner)
    {
        m_register = std::move(runner);
    }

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
    QList<DueNotice> m_due;
    LetterRunner m_letters;
    std::function<QString()> m_chooseFile;
    std::function<void(const QString &)> m_register;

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
                             QWidget *parent);

} // namespace notices
