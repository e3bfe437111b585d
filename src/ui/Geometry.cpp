/*
 * Helpers for the program's fixed windows: twips sizes, light palettes that override a dark
 * desktop theme, text that fits its control, and placing top-level windows on screen. Placing goes
 * through keepWithin. It first guesses the window frame with frameOf and lets a FixedWindow give
 * up height. It then asks placeWithin for a rectangle, either moves a fixed layout-less window's
 * controls into a scroll area or resizes a resizable one, and finally moves the window.
 * centreOnScreen is only a route into that path.
 */
#include "Geometry.h"

#include "FixedWindow.h"

#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QWidget>

namespace ui {

void place(QWidget *widget, int left, int top, int width, int height)
{
    // Each value is rounded through twips. For example, 1500 twips give (1500+7)/15 = 100 px.
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void keepInsideFrame(QGroupBox *frame)
{
    // Only direct children are moved; the controls nested in them move with them.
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
    // Brings the topmost control to 2 px below the contents' top. A line at 20 and a top of 8 give
    // a step of 14. Controls already low enough stay put.
    const int step = qMax(0, line + 2 - top);
    if (step == 0)
        return;
    for (QWidget *c : controls)
        c->move(c->x(), c->y() + step);
    // The room between the contents' bottom and the frame's bottom edge is kept below the lowest
    // control.
    const int room = frame->height() - frame->contentsRect().bottom();
    // The frame only grows, never shrinks. For example, bottom 90, step 14 and room 5 need
    // 90+14+1+5+2 = 112 px.
    frame->resize(frame->width(), qMax(frame->height(), bottom + step + 1 + room + 2));
}

void setFixedTwipsSize(QWidget *window, int width, int height)
{
    window->setFixedSize(twips(width), twips(height));
}

void fitCaption(QWidget *control, const QString &caption, int margin)
{
    QFont f = control->font();
    // Steps down half a point while the caption is wider than the width minus margin, stopping at
    // 7 pt. A pixel-sized font has a pointSizeF of -1, so it is left as it is.
    while (f.pointSizeF() > 7 &&
           QFontMetrics(f).horizontalAdvance(caption) > control->width() - margin)
        f.setPointSizeF(f.pointSizeF() - 0.5);
    control->setFont(f);
}

void showElided(QLineEdit *field, const QString &text)
{
    // Room inside the frame and the field's own margins.
    const int room = field->width() -
                     2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) -
                     field->textMargins().left() - field->textMargins().right() - 6;
    const QString shown = field->fontMetrics().elidedText(text, Qt::ElideRight, room);
    field->setText(shown);
    // The tooltip is cleared when the text fits, so a tip left from an earlier, longer text does
    // not stay.
    field->setToolTip(shown == text ? QString() : text);
    // Puts the cursor at the start so the field shows the text's beginning rather than its end.
    field->setCursorPosition(0);
}

QColor windowGrey()
{
    return QColor(0xE0, 0xE0, 0xE0);
}

QPalette lightPalette(const QColor &window)
{
    const QColor button(0xf0, 0xf0, 0xf0);
    // This constructor derives the remaining roles from the button and window colours; the lines
    // below then override most of them.
    QPalette pal(button, window);
    const QColor disabledText(0x6e, 0x6e, 0x6e);
    // Active and Inactive get the same colours, so a window looks the same whether or not it has
    // the focus.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::WindowText, Qt::black);
        pal.setColor(group, QPalette::Text, Qt::black);
        pal.setColor(group, QPalette::ButtonText, Qt::black);
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::AlternateBase, QColor(0xf5, 0xf5, 0xf5));
        pal.setColor(group, QPalette::Highlight, QColor(0x30, 0x8c, 0xc6));
        pal.setColor(group, QPalette::HighlightedText, Qt::white);
        pal.setColor(group, QPalette::PlaceholderText, QColor(0x78, 0x78, 0x78));
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::Text, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, disabledText);
    pal.setColor(QPalette::Disabled, QPalette::Base, window);
    pal.setColor(QPalette::Disabled, QPalette::Button, button);
    pal.setColor(QPalette::Disabled, QPalette::Highlight, QColor(0x91, 0x91, 0x91));
    pal.setColor(QPalette::Disabled, QPalette::HighlightedText, Qt::white);
    // Roles set without a group apply to all three groups.
    pal.setColor(QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
    pal.setColor(QPalette::ToolTipText, Qt::black);
    pal.setColor(QPalette::Link, QColor(0x00, 0x00, 0xff));
    pal.setColor(QPalette::LinkVisited, QColor(0xff, 0x00, 0xff));
    return pal;
}

void setBackground(QWidget *widget, const QColor &colour)
{
    widget->setAutoFillBackground(true);
    // windowGrey has a lightness of about 0.88 (224/255), so it takes the light path.
    const bool light = colour.lightnessF() >= 0.5;
    if (light) {
        widget->setPalette(lightPalette(colour));
        return;
    }
    // A dark ground keeps the widget's other roles and changes only the window and its text.
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Window, colour);
    // Text of our own colour too: on a dark desktop theme the palette's dark
    // text would vanish on a dark ground.
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0xa0, 0xa0, 0xa0));
    widget->setPalette(pal);
}

void setLightField(QWidget *widget)
{
    QPalette pal = widget->palette();
    // Both Button and Base are set, so combo boxes get white as well as fields and lists.
    pal.setColor(QPalette::Button, Qt::white);
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::black);
    pal.setColor(QPalette::Text, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x78, 0x78, 0x78));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(0x78, 0x78, 0x78));
    widget->setPalette(pal);
}

void setUpFixedWindow(QWidget *window, const QString &objectName, const QString &caption, int width,
                      int height, TitleButtons buttons)
{
    window->setObjectName(objectName);
    window->setWindowTitle(caption);
    // Replaces all earlier flags. A QDialog keeps the dialog kind, and any other widget becomes a
    // plain window.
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
    // The centring comes from placeWithin, which centres on each axis that fits.
    keepOnScreen(window);
}

QRect placeWithin(const QSize &size, const QMargins &frame, const QRect &available,
                  Qt::LayoutDirection direction)
{
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    const int w = qMin(size.width(), roomW);
    const int h = qMin(size.height(), roomH);
    int x;
    // For example, with an available width of 1920, side borders of 2 and a width of 800, x =
    // (1920-804)/2 = 558 and the returned x is 560. A window too wide is clamped to the room, so
    // it spans the whole width.
    if (size.width() <= roomW)
        x = available.left() + (available.width() - (w + frame.left() + frame.right())) / 2;
    else if (direction == Qt::RightToLeft)
        x = available.right() + 1 - (w + frame.left() + frame.right());
    else
        x = available.left();
    // A window taller than the room starts at the area's top instead of being centred.
    int y = available.top();
    if (size.height() <= roomH)
        y += (available.height() - (h + frame.top() + frame.bottom())) / 2;
    // The frame's left and top are added back, so the rectangle is the client area.
    return QRect(x + frame.left(), y + frame.top(), w, h);
}

namespace {

// What the window manager adds around a window: known once it is shown,
// a usual title bar and border before.
QMargins frameOf(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    // The frame and client geometries differ only once the window manager has decorated a shown
    // window.
    if (outer != inner)
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                        outer.right() - inner.right(), outer.bottom() - inner.bottom());
    return QMargins(2, 32, 2, 2);
}

// Moves a fixed window's controls into a scroll area of the visible size.
void scrollContents(QWidget *window, const QSize &visible)
{
    // The new content widget copies the window's direction, palette and fill, so the moved
    // controls look as before.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("windowContent"));
    content->setLayoutDirection(window->layoutDirection());
    content->setPalette(window->palette());
    content->setAutoFillBackground(window->autoFillBackground());
    // The content keeps the window's full fixed size, which the scroll area then scrolls through.
    content->setFixedSize(window->size());
    const QList<QWidget *> children =
        window->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Child windows such as dialogs are not moved into the content.
        if (child->isWindow())
            continue;
        // Geometry and visibility are read before reparenting. setParent leaves the widget hidden,
        // so its earlier state is restored afterwards.
        const QRect place = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(content);
        child->setGeometry(place);
        child->setVisible(!hidden);
    }
    auto *area = new QScrollArea(window);
    area->setObjectName(QStringLiteral("windowScroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidget(content);
    area->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    window->setFixedSize(visible);
    area->setGeometry(window->rect());
    // A child added to a window that may already be shown needs an explicit show.
    area->show();
}

} // namespace

void keepOnScreen(QWidget *window)
{
    // Falls back to the primary screen. With no screen at all, the window is left where it is.
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    keepWithin(window, screen->availableGeometry());
}

void keepWithin(QWidget *window, const QRect &area)
{
    const QMargins frame = frameOf(window);
    // A window counts as fixed when its minimum and maximum sizes are equal.
    const bool fixed = window->minimumSize() == window->maximumSize();
    const int room = area.height() - frame.top() - frame.bottom();
    // For example, an area 1040 px high with a 32+2 frame leaves 1006. A fixed window of 1100 then
    // asks to shrink by 94.
    if (fixed && window->height() > room) {
        if (auto *shrinking = qobject_cast<FixedWindow *>(window))
            shrinking->shrinkHeight(window->height() - room);
    }
    // The size is read again after any shrinking.
    const QSize wanted = window->size();
    const QRect place = placeWithin(wanted, frame, area, window->layoutDirection());
    // Wraps the controls only when the window is fixed, still does not fit and has no layout. The
    // name check keeps a second call from wrapping it twice.
    if (fixed && place.size() != wanted && !window->layout() &&
        !window->findChild<QScrollArea *>(QStringLiteral("windowScroll"),
                                          Qt::FindDirectChildrenOnly))
        scrollContents(window, place.size());
    else if (!fixed)
        window->resize(place.size().expandedTo(window->minimumSize()));
    // move positions the frame, so the frame's left and top are taken off the client's corner.
    window->move(place.topLeft() - QPoint(frame.left(), frame.top()));
}

} // namespace ui
