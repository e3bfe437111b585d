#pragma once

#include "ReportingWindow.h"
#include "Warnings.h"

#include "reports/ScopeControls.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {
class NumberEdit;
}

namespace followup {

// Form13: the warning list. The two rules (unexcused days in a term, school
// days in a row), the scope as in the reports window (a section, a whole
// grade or the whole school), the list, printing. Reads the working database.
class WarningsWindow : public ReportingWindow
{
    Q_OBJECT
public:
    WarningsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                   reports::ReportSink &sink, QWidget *parent = nullptr);

    // Fills the grade and section lists. Throws data::AppError.
    void load() override;

    WarningRules rules() const;
    WarningScope scope() const;
    const QList<Warning> &warnings() const { return m_warnings; }

protected:
    // Lists the warnings again with the rules and scope shown.
    bool prepareReport() override { return refresh(); }
    void writeTables(data::Database &working) const override;

private:
    void fillSections();
    void scopeChanged();
    reports::ScopeControls scopeControls() const;
    bool refresh();

    QList<Warning> m_warnings;

    ui::NumberEdit *m_text1 = nullptr;
    ui::NumberEdit *m_text2 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
};

} // namespace followup
