#include "ScopeControls.h"

#include "ReportsData.h"
#include "data/Database.h"
#include "data/Locations.h"
#include "data/WorkingSchema.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace reports {

void ScopeControls::applyRules() const
{
    const bool school = wholeSchool->isChecked();
    if (school && wholeGrade->isChecked()) {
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
    section->addItems(sectionNames(working, grade->currentText()));
}

} // namespace reports
