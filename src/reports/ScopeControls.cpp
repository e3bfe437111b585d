/*
 * Keeps the four scope widgets consistent with one another and lists the sections of the chosen
 * grade from the working database. applyRules belongs after either checkbox changes, and
 * fillSections after the grade changes.
 */
#include "ScopeControls.h"

#include "ReportsData.h"
#include "data/Database.h"
#include "data/SchoolSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace reports {

void ScopeControls::applyRules() const
{
    const bool school = wholeSchool->isChecked();
    // The blocker keeps the forced uncheck from emitting toggled, so no whole-grade handler runs
    // while the whole-school box takes over.
    if (school && wholeGrade->isChecked()) {
        const QSignalBlocker block(wholeGrade);
        wholeGrade->setChecked(false);
    }
    wholeGrade->setEnabled(!school);
    grade->setEnabled(!school);
    section->setEnabled(!school && !wholeGrade->isChecked());
}

void ScopeControls::fillSections(const data::SchoolSession &session) const
{
    // The list is cleared first, so a grade list with no current entry leaves the section list
    // empty, not stale.
    section->clear();
    if (grade->currentIndex() < 0)
        return;
    const data::Database working = session.working();
    section->addItems(sectionNames(working, grade->currentText()));
}

} // namespace reports
