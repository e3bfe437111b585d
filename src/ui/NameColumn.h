#pragma once

#include <QStyledItemDelegate>

class QTableView;

namespace ui {

// Draws cells as the view does and, when a cell's text is cut with "…",
// shows the whole text as its tooltip.
class ElidedTipDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the view cuts the text of `index` at its present width.
    static bool isElided(const QAbstractItemView *view, const QModelIndex &index);

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

// The names of a grid take the width the other columns leave; a name longer
// than that is cut with "…" and shown whole in its tooltip.
void stretchNameColumn(QTableView *view, int column);

// A read-only grid's columns as wide as their captions and values, the
// names' column taking the rest (as stretchNameColumn), so that the grid
// fits its width without sideways scrolling.
void fitColumns(QTableView *view, int nameColumn);

} // namespace ui
