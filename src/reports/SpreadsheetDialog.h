#pragma once

#include <QString>

class QWidget;

namespace reports {

// Asks where to save a report's table as an Excel workbook or a CSV file,
// starting in the folder of the last spreadsheet saved. The name returned
// ends in ".xlsx" or ".csv": the filter chosen adds it to a name typed
// without one. Empty when cancelled.
QString askSpreadsheetPath(QWidget *parent, const QString &caption);

// Offers the folder of a spreadsheet just saved the next time.
void rememberSpreadsheetFolder(const QString &path);

} // namespace reports
