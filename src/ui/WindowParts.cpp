/*
 * Helpers shared by the window factories: one loads a new window's data through attempt, the other
 * builds read-only table cells.
 */
#include "WindowParts.h"

#include "Dialogs.h"

#include <QDialog>
#include <QTableWidgetItem>

namespace ui {

QDialog *openLoaded(QDialog *window, const std::function<void()> &load, Dialogs &dialogs)
{
    attempt(dialogs, window, load);
    return window;
}

QTableWidgetItem *tableCell(const QString &text, bool centred)
{
    auto *item = new QTableWidgetItem(text);
    // Enabled and selectable, never editable.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace ui
