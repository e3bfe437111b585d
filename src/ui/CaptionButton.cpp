/*
 * Paints a push button's caption on one or two lines. paintEvent draws the button with its text
 * cleared, then draws the lines from lines(). lines() measures the caption against the style's
 * contents rectangle, which captionRect() supplies.
 */
#include "CaptionButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace ui {

CaptionButton::CaptionButton(const QString &caption, QWidget *parent) : QPushButton(caption, parent)
{}

QRect CaptionButton::captionRect() const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
}

QStringList CaptionButton::lines() const
{
    const QString caption = text();
    const QFontMetrics metrics(font());
    const int room = captionRect().width();
    // A caption that fits in the contents width is never split.
    if (metrics.horizontalAdvance(caption) <= room)
        return {caption};
    // The blank that leaves the longer of the two lines shortest.
    int best = -1;
    int bestWidth = 0;
    // Each blank is tried as the split point; on a tie the first blank found is kept, since only a
    // strictly narrower result replaces it.
    for (int i = caption.indexOf(QLatin1Char(' ')); i >= 0;
         i = caption.indexOf(QLatin1Char(' '), i + 1)) {
        const int wider = qMax(metrics.horizontalAdvance(caption.left(i)),
                               metrics.horizontalAdvance(caption.mid(i + 1)));
        if (best < 0 || wider < bestWidth) {
            best = i;
            bestWidth = wider;
        }
    }
    if (best < 0)
        return {caption};
    return {caption.left(best), caption.mid(best + 1)};
}

void CaptionButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    const QStringList parts = lines();
    const QFontMetrics metrics(font());
    // Lines set closer than the Arabic face's generous line spacing (room for
    // marks far above and below the letters), so two fit where the layout had one.
    const QRect area = captionRect();
    // Two lines share the button's height less four pixels, each at most three quarters of the
    // font height; a single line uses the whole contents area.
    const int lineHeight = parts.size() > 1
                               ? qMin(metrics.height() * 3 / 4, (height() - 4) / int(parts.size()))
                               : area.height();
    // The lines are centred in the whole button height, not in the contents area.
    const int top = parts.size() > 1 ? (height() - lineHeight * int(parts.size())) / 2 : area.top();
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    for (int i = 0; i < parts.size(); ++i) {
        const QRect line(area.left(), top + i * lineHeight, area.width(), lineHeight);
        painter.drawText(line, Qt::AlignCenter, parts.at(i));
    }
}

} // namespace ui
