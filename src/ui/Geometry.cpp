#include "Geometry.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace ui {

void place(QWidget *widget, int left, int top, int width, int height)
{
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void keepInsideFrame(QGroupBox *frame)
{
    const QList<QWidget *> controls =
        frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (controls.isEmpty())
        return;
    // The style puts the title above the frame's line; the contents area
    // starts below it.
    frame->ensurePolished();
    const int line = frame->contentsRect().top();
    int top = controls.first()->y();
    int bottom = 0;
    for (const QWidget *c : controls) {
        top = qMin(top, c->y());
        bottom = qMax(bottom, c->geometry().bottom());
    }
    const int step = qMax(0, line + 2 - top);
    if (step == 0)
        return;
    for (QWidget *c : controls)
        c->move(c->x(), c->y() + step);
    const int room = frame->height() - frame->contentsRect().bottom();
    frame->resize(frame->width(), qMax(frame->height(), bottom + step + 1 + room + 2));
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

QColor windowGrey()
{
    return QColor(0xE0, 0xE0, 0xE0);
}

void setBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    widget->setPalette(pal);
}

void setUpFixedWindow(QWidget *window, const QString &objectName, const QString &caption, int width,
                      int height, TitleButtons buttons)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    Qt::WindowFlags flags = (qobject_cast<QDialog *>(window) ? Qt::Dialog : Qt::Window) |
                            Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                            Qt::WindowCloseButtonHint;
    if (buttons == TitleButtons::MinimiseAndClose)
        flags |= Qt::WindowMinimizeButtonHint;
    window->setWindowFlags(flags);
    window->setLayoutDirection(Qt::RightToLeft);
    setFixedTwipsSize(window, width, height);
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
