#pragma once

#include "data/Locations.h"

#include <QString>

class QWidget;

namespace ui {
class Dialogs;
}

namespace reports {

// The one way a window shows a report whose tables it has filled: lays the
// template out from the working database and opens the preview (print, save
// PDF, export). A template or database error is shown under "خطأ".
void previewReport(const data::Locations &locations, const QString &templateName,
                   ui::Dialogs &dialogs, QWidget *parent);

// Saves the template's table as an Excel workbook or a CSV file chosen by the
// user, in the folder of the last file saved; an error is shown under "خطأ".
void exportReport(const data::Locations &locations, const QString &templateName,
                  ui::Dialogs &dialogs, QWidget *parent);

} // namespace reports
