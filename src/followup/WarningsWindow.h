#pragma once

#include "FollowUpWindows.h"
#include "Warnings.h"

#include "data/Locations.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace ui {
class Dialogs;
class NumberEdit;
} // namespace ui

namespace followup {

// Form13: the warning list. The two rules (unexcused days in a term, school
// days in a row), the scope as in the reports window (a section, a whole
// grade or the whole school), the list, printing. Reads the working database.
class WarningsWindow : public QDialog
{
    Q_OBJECT
public:
    WarningsWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                   QWidget *parent = nullptr);

    // Fills the grade and section lists. Throws data::DbError.
    void load();

    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }
    void setExportRunner(ExportRunner runner);

    WarningRules rules() const;
    WarningScope scope() const;
    const QList<Warning> &warnings() const { return m_warnings; }

private:
    void fillSections();
    void scopeChanged();
    bool refresh();
    bool writeTables();
    void print();
    void exportList();
    void showError(const QString &text);

    data::Locations m_locations;
    ui::Dialogs &m_dialogs;
    PrintRunner m_print;
    ExportRunner m_export;
    QList<Warning> m_warnings;

    ui::NumberEdit *m_text1 = nullptr;
    ui::NumberEdit *m_text2 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QComboBox *m_combo2 = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_count = nullptr;
    QPushButton *m_exportButton = nullptr;
};

} // namespace followup
