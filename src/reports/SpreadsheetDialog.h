#pragma once

#include <QString>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

// Asks where to save a report's table as an Excel workbook or a CSV file,
// starting in the folder of the last file saved (ui::remembered). The name returned
// ends in ".xlsx" or ".csv": the filter chosen adds it to a name typed
// without one. Empty when cancelled.
QString askSpreadsheetPath(ui::Dialogs &dialogs, QWidget *parent, const QString &caption);

} // namespace reports
