#pragma once

#include "ReportCatalogue.h"

#include <QString>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

// Asks where to save a report as one of `formats` (PDF, Excel workbook, CSV
// file: a filter each), starting in the folder of the last file saved
// (ui::remembered). The name returned ends in the extension of one of them:
// the filter chosen adds it to a name typed without one. Empty when
// cancelled.
QString askReportPath(ui::Dialogs &dialogs, QWidget *parent, const QString &caption,
                      OutputKinds formats);

// The same for a report's table: an Excel workbook or a CSV file.
QString askSpreadsheetPath(ui::Dialogs &dialogs, QWidget *parent, const QString &caption);

} // namespace reports
