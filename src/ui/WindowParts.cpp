#include "WindowParts.h"

#include "Dialogs.h"
#include "data/AppError.h"

#include <QDialog>
#include <QTableWidgetItem>

namespace ui {

QDialog *openLoaded(QDialog *window, const std::function<void()> &load, Dialogs &dialogs)
{
    try {
        load();
    } catch (const data::AppError &e) {
        dialogs.error(window, e.userText(), e.technicalText());
    }
    return window;
}

QTableWidgetItem *tableCell(const QString &text, bool centred)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (centred)
        item->setTextAlignment(Qt::AlignCenter);
    return item;
}

} // namespace ui
