#pragma once

#include <QString>

class QWidget;

namespace ui {

// Window layouts are given in twips; 15 twips make one pixel at 96 dpi.
constexpr int twips(int value) { return (value + 7) / 15; }

// Places a control at a twips position and size, measured from the left edge
// of its parent as the layouts are drawn.
void place(QWidget *widget, int left, int top, int width, int height);

// Gives a window its fixed client size in twips.
void setFixedTwipsSize(QWidget *window, int width, int height);

// Makes a caption fit its control: steps the font down (not below 7 pt) until
// the text fits the width left inside the control's frame.
void fitCaption(QWidget *control, const QString &caption, int margin = 12);

// Centres a top-level window on its screen.
void centreOnScreen(QWidget *window);

} // namespace ui
