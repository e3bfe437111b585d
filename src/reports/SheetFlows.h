#pragma once

#include "MonthlySheet.h"
#include "ReportEngine.h"
#include "ReportScope.h"

#include <QString>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

// The monthly sheet buttons: asks the month, fills the sheet tables, runs its template.
void monthlySheetFlow(SheetKind kind, const ReportScope &scope, const QString &workingDbPath,
                      ui::Dialogs &dialogs, QWidget *parent, const ReportRunner &run);

// The annual record button: asks the term and four months, fills the tables, runs its
// template.
void annualRecordFlow(const ReportScope &scope, const QString &workingDbPath, ui::Dialogs &dialogs,
                      QWidget *parent, const ReportRunner &run);

} // namespace reports
