#pragma once

#include <QString>

namespace reports {

// The scope chosen in the reports window.
struct ReportScope
{
    QString grade;            // grade name (Combo1)
    QString section;          // section name (Combo2)
    bool wholeGrade = false;  // Check1
    bool wholeSchool = false; // Check2
};

} // namespace reports
