#pragma once

#include "Geometry.h"

#include <QDialog>

namespace ui {

// What the program's fixed windows share: object name and caption, a fixed
// border of a twips size, right to left, the light grey background where the
// layout has one, centred on the screen when first shown, and whether Escape
// closes the window. Windows with no cancel button ignore Escape, so only
// "خروج" or the close box close them. The follow-up windows are the
// exception to the fixed border: laid out by Qt's layouts, they open at the
// size they give themselves and the user may resize them.
class FixedWindow : public QDialog
{
    Q_OBJECT
public:
    enum class Background { Plain, Grey };
    enum class Escape { Closes, Ignored };

    // Asked when the window is higher than the screen by `pixels`: a window
    // with a part that can show less (a grid's rows) gives up that height,
    // or what it can of it, instead of scrolling as a whole. None by default.
    virtual void shrinkHeight(int pixels) { Q_UNUSED(pixels); }

protected:
    FixedWindow(const QString &objectName, const QString &caption, int width, int height,
                Background background, Escape escape, QWidget *parent,
                TitleButtons buttons = TitleButtons::CloseOnly);
    // A window the user may resize, with the ordinary dialog frame.
    FixedWindow(const QString &objectName, const QString &caption, Background background,
                Escape escape, QWidget *parent);

    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Escape m_escape;
    bool m_centred = false;
};

} // namespace ui
