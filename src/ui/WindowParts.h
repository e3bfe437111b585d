#pragma once

#include <QString>

#include <functional>

class QDialog;
class QTableWidgetItem;

namespace ui {

class Dialogs;

// A window factory's last step: reads the new window's data. A failure is
// told under "خطأ" and the window still opens, empty.
QDialog *openLoaded(QDialog *window, const std::function<void()> &load, Dialogs &dialogs);

// A cell of the windows' read-only tables, centred unless told otherwise.
QTableWidgetItem *tableCell(const QString &text, bool centred = true);

} // namespace ui
