/*
 * Helpers for text inside Arabic sentences: any decimal digits turned into ASCII, and
 * left-to-right names kept in their own order.
 */
#include "ArabicText.h"

#include <QDir>

namespace data {

QString latinDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // digitValue gives each Unicode decimal digit its value, so ١ becomes '1'.
        if (c.isDigit())
            c = QChar(u'0' + c.digitValue());
    }
    return result;
}

QString leftToRight(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

QString pathText(const QString &path)
{
    return leftToRight(QDir::toNativeSeparators(path));
}

} // namespace data
