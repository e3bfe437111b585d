/*
 * Wraps its items into rows, keeping two parallel lists: m_items holds the items and m_gaps the
 * extra room before each one. insertWidget, addItem and takeAt each change both lists at the same
 * index, so they stay in step. One routine, doLayout, only measures for heightForWidth and also
 * places the items for setGeometry.
 */
#include "FlowLayout.h"

#include <QStyle>
#include <QWidget>

namespace ui {

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent), m_spacing(spacing) {}

FlowLayout::~FlowLayout()
{
    // takeAt removes the entry from both lists. Deleting the item frees the wrapper, while the
    // widget stays with its parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addWidget(QWidget *widget, int gapBefore)
{
    insertWidget(count(), widget, gapBefore);
}

void FlowLayout::insertWidget(int index, QWidget *widget, int gapBefore)
{
    addChildWidget(widget);
    // An out-of-range index is clamped. With 3 items, index 10 appends at 3 and -1 inserts at the
    // front.
    index = qBound(0, index, count());
    m_items.insert(index, new QWidgetItem(widget));
    m_gaps.insert(index, gapBefore);
    invalidate();
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    // Items added this way get no extra gap, only the usual spacing.
    m_gaps.append(0);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // QList::value gives nullptr past the end, which ends any loop over itemAt.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    m_gaps.removeAt(index);
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // A rect of zero height with place false only measures. The result includes both margins.
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest item alone in its row.
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // Everything in one row.
    int width = 0;
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        const QLayoutItem *item = m_items.at(i);
        if (item->isEmpty())
            continue;
        // The spacing and gap are added only between visible items. For example, widths 40 and 50
        // with spacing 6 and a gap of 12 give 40+6+12+50 = 108.
        width += (width > 0 ? m_spacing + m_gaps.at(i) : 0) + item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

int FlowLayout::doLayout(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Rows are filled as if left to right, then each row is centred on the
    // same line height and mirrored for right to left.
    struct Placed
    {
        QLayoutItem *item;
        QRect geometry;
    };
    QList<Placed> row;
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    // Centres each item on the row's tallest. A row height of 30 and an item of 21 put it 4 px
    // down, by integer division. visualRect mirrors the rect inside area for right to left.
    auto flush = [&] {
        for (const Placed &p : std::as_const(row)) {
            QRect g = p.geometry;
            g.moveTop(y + (rowHeight - g.height()) / 2);
            if (place)
                p.item->setGeometry(QStyle::visualRect(direction, area, g));
        }
        row.clear();
    };
    for (int i = 0; i < count(); ++i) {
        QLayoutItem *item = m_items.at(i);
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // The first item of a row gets neither spacing nor its gap.
        int left = row.isEmpty() ? x : x + m_spacing + m_gaps.at(i);
        // QRect::right() is x+width-1, hence the +1. An empty row never wraps, so an item wider
        // than the area stands alone and overflows.
        if (!row.isEmpty() && left + size.width() > area.right() + 1) {
            flush();
            y += rowHeight + m_spacing;
            rowHeight = 0;
            x = area.x();
            left = x;
        }
        row.append({item, QRect(QPoint(left, y), size)});
        x = left + size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
    flush();
    // With no visible item, rowHeight stays 0 and only the two margins are returned. For example,
    // margins 9 and two rows of 20 with spacing 6 give y = 35, then 35+20+9 = 64.
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}

} // namespace ui
