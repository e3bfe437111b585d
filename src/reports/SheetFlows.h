#pragma once

#include "ReportEngine.h"

#include <QString>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

// The scope chosen in the reports window.
struct ReportScope
{
    QString grade;   // grade name (Combo1)
    QString section; // section name (Combo2)
    bool wholeGrade = false;  // Check1
    bool wholeSchool = false; // Check2
};

enum class SheetKind { Absence, Lateness };

// The monthly sheet buttons: asks the month, fills the sheet tables, runs gshr.rpt.
void monthlySheetFlow(SheetKind kind, const ReportScope &scope, const QString &workingDbPath,
                      ui::Dialogs &dialogs, QWidget *parent, const ReportRunner &run);

// The annual record button: asks the term and four months, fills the tables, runs gsnwy.rpt.
void annualRecordFlow(const ReportScope &scope, const QString &workingDbPath,
                      ui::Dialogs &dialogs, QWidget *parent, const ReportRunner &run);

} // namespace reports
