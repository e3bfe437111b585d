#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace ui {

// Draws cells as the view does, with a little air beside their values, and,
// when a cell's text is cut with "…", shows the whole text as its tooltip.
class ElidedTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the view cuts the text of `index` at its present width.
    static bool isElided(const QAbstractItemView *view, const QModelIndex &index);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

// A grid's columns as wide as their captions and values, the names' column
// taking the rest, so that the grid fits its width without sideways
// scrolling; a name longer than its column is cut with "…" and shows whole
// in its tooltip.
void fitColumns(QTableView *view, int nameColumn);

} // namespace ui
