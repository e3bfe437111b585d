/*
 * Detects when a table cell's text is cut and shows the whole text as a tooltip; fitColumns sizes
 * a grid's columns to their contents and gives the names' column the rest. isElided rebuilds the
 * style option the view would paint with and compares the text's width with the room the style
 * gives it. helpEvent uses isElided only when the model supplies no tooltip of its own.
 */
#include "NameColumn.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QStyle>
#include <QTableView>
#include <QToolTip>

namespace ui {

bool ElidedTipDelegate::isElided(const QAbstractItemView *view, const QModelIndex &index)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // An empty text is never elided.
    if (text.isEmpty())
        return false;
    // The option mirrors the view's painting state, so that subElementRect returns the same text
    // rectangle the view draws into.
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.rect = view->visualRect(index);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(option.font);
    // A font supplied by the model overrides the view's font for measuring.
    if (const QVariant font = index.data(Qt::FontRole); font.isValid())
        option.fontMetrics = QFontMetrics(qvariant_cast<QFont>(font));
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    const QStyle *style = view->style();
    const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &option, view);
    // The margins the style keeps on each side of an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    return option.fontMetrics.horizontalAdvance(text) > room.width() - 2 * margin;
}

QSize ElidedTipDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    // Widens every cell by one average character width.
    return QStyledItemDelegate::sizeHint(option, index) +
           QSize(option.fontMetrics.averageCharWidth(), 0);
}

bool ElidedTipDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                  const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // A tooltip from the model takes precedence and goes to the base class.
    if (event->type() == QEvent::ToolTip && index.isValid() &&
        !index.data(Qt::ToolTipRole).isValid()) {
        if (isElided(view, index)) {
            QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view,
                               view->visualRect(index));
        } else {
            // Hides a tip left from another cell. The event is consumed whether or not a tip is
            // shown.
            QToolTip::hideText();
        }
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

void fitColumns(QTableView *view, int nameColumn)
{
    QHeaderView *header = view->horizontalHeader();
    // By default no column is narrower than the font's widest glyph, which
    // in an Arabic font is a long ligature: a serial column "م" took 107 px.
    const int margin = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    // The minimum width is two digits plus the header margin on both sides.
    header->setMinimumSectionSize(header->fontMetrics().horizontalAdvance(QStringLiteral("00")) +
                                  margin);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(false);
    // Set after the general mode, so this column alone stretches while the others keep fitting
    // their contents.
    header->setSectionResizeMode(nameColumn, QHeaderView::Stretch);
    view->setTextElideMode(Qt::ElideRight);
    view->setWordWrap(false);
    // The delegate is parented to the view and is deleted with it.
    view->setItemDelegate(new ElidedTipDelegate(view));
}

} // namespace ui
