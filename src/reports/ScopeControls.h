#pragma once

class QCheckBox;
class QComboBox;

namespace data {
class SchoolSession;
}

namespace reports {

// The scope a list or a report is made for, as its window chooses it: a
// grade and a section, or "the whole grade", or "the whole school".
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
    void fillSections(const data::SchoolSession &session) const;
};

} // namespace reports
