#pragma once

#include <QLineEdit>

namespace ui {

// A text box for whole numbers as the windows use them: only the digits 0-9
// get in, an emptied box is refilled with a default digit and selected, the
// whole text is selected when the box takes the focus, and pasted text gets
// in only when it is a number within the box's range (otherwise the box keeps
// what it had).
class NumberEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit NumberEdit(QWidget *parent = nullptr);

    void setMaximum(int maximum); // also limits the number of digits
    int maximum() const { return m_maximum; }

    // Text put back when the box is emptied; an empty text turns the refill off.
    void setRefill(const QString &text) { m_refill = text; }

    // Whether Backspace edits the box (some windows let it do nothing).
    void setBackspaceAllowed(bool allowed) { m_backspace = allowed; }

    void setSelectOnFocus(bool select) { m_selectOnFocus = select; }

    // The value, 0 when the box is empty.
    int value() const { return text().toInt(); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void refillIfEmpty();

    int m_maximum = 99;
    QString m_refill = QStringLiteral("0");
    bool m_backspace = true;
    bool m_selectOnFocus = true;
    bool m_selectOnNextClick = false;
};

} // namespace ui
