#pragma once

#include <QColor>
#include <QMargins>
#include <QPalette>
#include <QRect>
#include <QString>

class QGroupBox;
class QLineEdit;
class QWidget;

namespace ui {

// Window layouts are given in twips; 15 twips make one pixel at 96 dpi.
constexpr int twips(int value)
{
    return (value + 7) / 15;
}

// Places a control at a twips position and size, measured from the left edge
// of its parent as the layouts are drawn.
void place(QWidget *widget, int left, int top, int width, int height);

// Moves a frame's controls down, all by the same step, so none of them
// crosses the line the frame draws under its title; the frame grows by as
// much as its lowest control then needs. Call it once the controls are
// placed and the frame has its font.
void keepInsideFrame(QGroupBox *frame);

// Gives a window its fixed client size in twips.
void setFixedTwipsSize(QWidget *window, int width, int height);

// Makes a caption fit its control: steps the font down (not below 7 pt) until
// the text fits the width left inside the control's frame.
void fitCaption(QWidget *control, const QString &caption, int margin = 12);

// Shows a text in a read-only field too narrow for it: cut with "…" at its
// end, whole in the field's tooltip.
void showElided(QLineEdit *field, const QString &text);

// The light grey of the program's windows (&H00E0E0E0&).
QColor windowGrey();

// The program's own light colours in full: the given window colour, white
// fields and lists, light buttons, black text, readable disabled text.
// Every role is set, so nothing of a dark desktop palette shows through.
QPalette lightPalette(const QColor &window);

// Fills a widget's background with a colour and gives its text black or
// white to match, whatever the desktop's palette. A light colour brings the
// whole light palette (lightPalette) to the widget and what it holds, so a
// dark desktop never puts dark fields and buttons on our light ground.
void setBackground(QWidget *widget, const QColor &colour);

// A white list or field with black text, whatever the desktop's palette.
void setLightField(QWidget *widget);

enum class TitleButtons { CloseOnly, MinimiseAndClose };

// What every fixed window of the program shares: its object name and
// caption, a fixed border of the given twips size, right to left.
void setUpFixedWindow(QWidget *window, const QString &objectName, const QString &caption, int width,
                      int height, TitleButtons buttons = TitleButtons::CloseOnly);

// Centres a top-level window on its screen, keeping it inside the screen's
// available area (keepOnScreen).
void centreOnScreen(QWidget *window);

// Where a window goes on a screen: `size` is the window's own size, `frame`
// what the title bar and borders add, `available` the screen's area without
// panels. On each axis where it fits the window is centred; where it does not
// it takes the whole of that axis and starts at its top, or at its right edge
// for right to left. The rectangle returned is the window's own, frame left out.
QRect placeWithin(const QSize &size, const QMargins &frame, const QRect &available,
                  Qt::LayoutDirection direction);

// Places a top-level window inside the available area of its screen
// (placeWithin). A window of a fixed size that does not fit keeps its layout
// inside a scroll area ("windowScroll") as large as the area allows; a
// resizable one is shrunk, not below its least size.
void keepOnScreen(QWidget *window);

// The same within a given area (the screen's available area, or in a test
// the area of a screen of a named size). A fixed window that can give up
// height (a grid showing fewer rows: FixedWindow::shrinkHeight) does so
// before its layout is put in a scroll area.
void keepWithin(QWidget *window, const QRect &area);

} // namespace ui
