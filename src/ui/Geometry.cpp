#include "Geometry.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void setFixedTwipsSize(QWidget *window, int width, int height)
{
    window->setFixedSize(twips(width), twips(height));
}

void fitCaption(QWidget *control, const QString &caption, int margin)
{
    QFont f = control->font();
    while (f.pointSizeF() > 7 &&
           QFontMetrics(f).horizontalAdvance(caption) > control->width() - margin)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    control->setFont(f);
}

void centreOnScreen(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    window->move(area.center() - window->rect().center());
}

} // namespace ui
