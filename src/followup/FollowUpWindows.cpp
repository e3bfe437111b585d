/*
 * Helpers shared by the follow-up windows: running a window's load with error reporting, and
 * keeping a scope's check boxes and lists consistent.
 */
#include "FollowUpWindows.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "reports/ReportsData.h"
#include "ui/Dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QSignalBlocker>

namespace followup {

QDialog *openLoaded(QDialog *window, const std::function<void()> &load, ui::Dialogs &dialogs)
{
    try {
        load();
    } catch (const data::AppError &e) {
        dialogs.error(window, e.userText(), e.technicalText());
    }
    return window;
}

void ScopeControls::applyRules() const
{
    const bool school = wholeSchool->isChecked();
    if (school && wholeGrade->isChecked()) {
        // Choosing the whole school turns whole grade off with its signals blocked, so its
        // handlers do not run again.
        const QSignalBlocker block(wholeGrade);
        wholeGrade->setChecked(false);
    }
    wholeGrade->setEnabled(!school);
    grade->setEnabled(!school);
    section->setEnabled(!school && !wholeGrade->isChecked());
}

void ScopeControls::fillSections(const data::Locations &locations) const
{
    section->clear();
    if (grade->currentIndex() < 0)
        return;
    const data::Database working = data::openWorking(locations.workingDbPath());
    section->addItems(reports::sectionNames(working, grade->currentText()));
}

} // namespace followup
