#pragma once

#include "MonthlySheet.h"
#include "ReportEngine.h"
#include "ReportScope.h"

#include "data/Locations.h"

#include <QString>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

class ReportSink;

// The monthly sheet buttons: asks the month, fills the sheet tables in the
// working database, hands the sheet to the sink's preview.
void monthlySheetFlow(SheetKind kind, const ReportScope &scope, const data::Locations &locations,
                      ui::Dialogs &dialogs, QWidget *parent, ReportSink &sink);

// The annual record button: asks the term and four months, fills the
// tables, hands the record to the sink's preview.
void annualRecordFlow(const ReportScope &scope, const data::Locations &locations,
                      ui::Dialogs &dialogs, QWidget *parent, ReportSink &sink);

} // namespace reports
