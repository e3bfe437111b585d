#pragma once

#include <QString>

namespace reports {

// Which students a report is of: one section, a whole grade or the whole
// school, as the reports window, the follow-up windows and the command line
// choose them. The window's boxes keep their names while a whole grade or
// the whole school is checked; a scope naming no grade is the whole school,
// and one naming no section the whole grade.
struct ReportScope
{
    QString grade;            // grade name (Combo1)
    QString section;          // section name (Combo2)
    bool wholeGrade = false;  // Check1
    bool wholeSchool = false; // Check2

    // A whole grade checked wins over the whole school, as the window's
    // ratio buttons have always read the two boxes.
    bool isGrade() const
    {
        return wholeGrade || (!wholeSchool && !grade.isEmpty() && section.isEmpty());
    }
    bool isSchool() const { return !wholeGrade && (wholeSchool || grade.isEmpty()); }

    static ReportScope school() { return {{}, {}, false, true}; }
    static ReportScope ofGrade(const QString &grade) { return {grade, {}, true, false}; }
    static ReportScope ofSection(const QString &grade, const QString &section)
    {
        return {grade, section, false, false};
    }
};

} // namespace reports
