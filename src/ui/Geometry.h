#pragma once

#include <QColor>
#include <QString>

class QGroupBox;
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

// The light grey of the program's windows (&H00E0E0E0&).
QColor windowGrey();

// Fills a widget's background with a colour.
void setBackground(QWidget *widget, const QColor &colour);

enum class TitleButtons { CloseOnly, MinimiseAndClose };

// What every fixed window of the program shares: its object name and
// caption, a fixed border of the given twips size, right to left.
void setUpFixedWindow(QWidget *window, const QString &objectName, const QString &caption, int width,
                      int height, TitleButtons buttons = TitleButtons::CloseOnly);

// Centres a top-level window on its screen.
void centreOnScreen(QWidget *window);

} // namespace ui
