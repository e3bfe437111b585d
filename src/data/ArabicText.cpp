#include "ArabicText.h"

#include <QDir>

namespace data {

QString latinDigits(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c.isDigit())
            c = QChar(u'0' + c.digitValue());
    }
    return result;
}

QString pathText(const QString &path)
{
    return QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069);
}

} // namespace data
