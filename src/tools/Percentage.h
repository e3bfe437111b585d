#pragma once

#include <QString>

#include <optional>

namespace tools {

// The absence percentage in hundredths (1250 for 12.5 %), computed in exact
// decimal arithmetic: absence ÷ study rounded to 15 significant digits, times
// 100, rounded to two places with an exact half going to the even neighbour.
// Nothing when study is 0 or a value is outside 0-999.
std::optional<qint64> percentageHundredths(int absence, int study);

// A number of hundredths (not negative) in its shortest form: no trailing zeros, no
// separator for whole numbers, a 0 before the separator below 1.
QString formatHundredths(qint64 hundredths, const QString &decimalPoint);

// Both together: the text the calculator shows.
std::optional<QString> absencePercentage(int absence, int study, const QString &decimalPoint);

} // namespace tools
