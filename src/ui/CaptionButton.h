#pragma once

#include <QPushButton>

namespace ui {

// A push button whose caption goes onto two lines when one line is too
// wide, at the button's own font size (a shrunken caption is hard to read).
// text() stays the caption as given.
class CaptionButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CaptionButton(const QString &caption, QWidget *parent = nullptr);

    // The caption as painted: one line, or two split at the blank that
    // balances them best.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect captionRect() const;
};

} // namespace ui
