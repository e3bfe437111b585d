#pragma once

#include <QLayout>
#include <QList>

namespace ui {

// Lays its items out in a row, in the widget's reading direction, and goes
// on in a new row below when the width runs out, as words wrap in a line of
// text: a tool bar that stays whole in a narrow window. Stretch and spacing
// items are not supported; a spacing before an item is given with addWidget.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int spacing = 6);
    ~FlowLayout() override;

    // A widget with this much room before it in its row (a gap between groups).
    void addWidget(QWidget *widget, int gapBefore = 0);
    void insertWidget(int index, QWidget *widget, int gapBefore = 0);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in `rect` (or only measures); returns the height used.
    int doLayout(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
    QList<int> m_gaps;
    int m_spacing;
};

} // namespace ui
