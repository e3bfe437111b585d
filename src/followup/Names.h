#pragma once

#include <QString>
#include <QVariant>

namespace followup {

// The four name parts joined with single blanks; a missing part counts as
// empty and the blanks around it stay.
inline QString displayName(const QVariant &name1, const QVariant &name2, const QVariant &name3,
                           const QVariant &name4)
{
    return name1.toString() + QLatin1Char(' ') + name2.toString() + QLatin1Char(' ') +
           name3.toString() + QLatin1Char(' ') + name4.toString();
}

} // namespace followup
