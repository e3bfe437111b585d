#pragma once

#include "data/Locations.h"

#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QDialog;
class QWidget;

namespace ui {
class Dialogs;
}

namespace followup {

// How a window hands a filled report on: the preview unless a test replaces
// it. Takes the template's file name ("card.rpt").
using PrintRunner = std::function<void(const QString &templateName)>;

// Where the spreadsheet export plugs in: called with the template's file name
// once the report tables are filled. A window's export button stays disabled
// while it has none; the factories below give reports::exportReport.
using ExportRunner = std::function<void(const QString &templateName, QWidget *parent)>;

// The scope the warning list and the notices are made for: a grade and a
// section, or "the whole grade", or "the whole school".
struct ScopeControls
{
    QComboBox *grade;
    QComboBox *section;
    QCheckBox *wholeGrade;
    QCheckBox *wholeSchool;

    // As in the reports window: the whole school leaves no grade to choose,
    // a whole grade no section.
    void applyRules() const;
    // Lists the sections of the chosen grade. Throws data::AppError.
    void fillSections(const data::Locations &locations) const;
};

// The factories' last step: reads the new window's data. A failure is told
// under "خطأ" and the window still opens, empty.
QDialog *openLoaded(QDialog *window, const std::function<void()> &load, ui::Dialogs &dialogs);

// The windows, opened from the main menu's "متابعة الغياب" button.
QDialog *createStudentCardWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                 QWidget *parent);
QDialog *createWarningsWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                              QWidget *parent);
QDialog *createRollCallWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                              QWidget *parent);
QDialog *createChartsWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                            QWidget *parent);
QDialog *createNoticesWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                             QWidget *parent);

} // namespace followup
