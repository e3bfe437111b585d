#include "NumberEdit.h"

#include <QKeyEvent>
#include <QTimer>
#include <QValidator>

namespace ui {

namespace {

// Every decimal digit as 0-9: the Arabic keyboard layout types ١٢ for 12.
QString asciiDigits(QString text)
{
    for (QChar &c : text) {
        if (c.isDigit())
            c = QChar(u'0' + c.digitValue());
    }
    return text;
}

// Accepts only digits whose value is within range; this is what also keeps
// pasted or dropped text out unless it is a fitting number. The digits of the
// Arabic keyboard layout are turned into 0-9 on the way in ("١٢" is 12).
class DigitsValidator : public QValidator
{
public:
    DigitsValidator(int maximum, QObject *parent) : QValidator(parent), m_maximum(maximum) {}

    State validate(QString &input, int &) const override
    {
        input = asciiDigits(input);
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        if (input.isEmpty())
            return Intermediate;
        if (input.size() > QString::number(m_maximum).size())
            return Invalid;
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok);
        return ok && value <= m_maximum ? Acceptable : Invalid;
    }

private:
    int m_maximum;
};

} // namespace

NumberEdit::NumberEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaximum(99);
    connect(this, &QLineEdit::textEdited, this, [this] { refillIfEmpty(); });
}

void NumberEdit::setMaximum(int maximum)
{
    m_maximum = maximum;
    delete validator();
    setValidator(new DigitsValidator(maximum, this));
}

void NumberEdit::refillIfEmpty()
{
    if (text().isEmpty() && !m_refill.isEmpty()) {
        setText(m_refill);
        selectAll();
    }
}

void NumberEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Backspace && !m_backspace) {
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint();
    if (printable && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        if (!typed.at(0).isDigit()) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_selectOnFocus) {
        selectAll();
        // A click that brought the focus would otherwise place the cursor.
        m_selectOnNextClick = event->reason() == Qt::MouseFocusReason;
    }
}

void NumberEdit::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnNextClick) {
        m_selectOnNextClick = false;
        selectAll();
    }
}

} // namespace ui
