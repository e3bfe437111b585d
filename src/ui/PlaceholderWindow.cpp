/*
 * A right-to-left dialog with the given object name and caption, sized 360 by 120 px, that shows
 * only a fixed Arabic notice in a vertical layout.
 */
#include "PlaceholderWindow.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ui {

PlaceholderWindow::PlaceholderWindow(const QString &objectName, const QString &caption,
                                     QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("هذه النافذة غير متوفرة في هذا الإصدار"), this));
    resize(360, 120);
}

} // namespace ui
