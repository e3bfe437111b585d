#include "Percentage.h"

#include "data/StudyDays.h"

namespace tools {

namespace {

constexpr qint64 power10(int n)
{
    qint64 value = 1;
    while (n-- > 0)
        value *= 10;
    return value;
}

} // namespace

std::optional<qint64> percentageHundredths(int absence, int study)
{
    if (study <= 0 || study > data::kMaxStudyDays || absence < 0 || absence > data::kMaxStudyDays)
        return std::nullopt;
    if (absence == 0)
        return 0;

    // The quotient to 15 significant digits, as n × 10^-k with
    // 10^14 <= n <= 10^15. With both values below 1000, absence × 10^k stays
    // below 10^15 × study, well inside 64 bits.
    int k = 0;
    while (absence * power10(k) / study < power10(14))
        ++k;
    const qint64 scaled = absence * power10(k);
    qint64 n = scaled / study;
    // A quotient of numbers below 1000 either never ends or ends within 12
    // significant digits, so rounding here never meets an exact half.
    if (2 * (scaled % study) >= study)
        ++n;

    // × 100 and two places: hundredths = n / 10^(k-4), half to even.
    return data::roundHalfEven(n, power10(k - 4));
}

QString formatHundredths(qint64 hundredths, const QString &decimalPoint)
{
    QString text = QString::number(hundredths / 100);
    const qint64 fraction = hundredths % 100;
    if (fraction != 0) {
        text += decimalPoint;
        if (fraction % 10 == 0)
            text += QString::number(fraction / 10);
        else
            text += QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0'));
    }
    return text;
}

std::optional<QString> absencePercentage(int absence, int study, const QString &decimalPoint)
{
    const std::optional<qint64> hundredths = percentageHundredths(absence, study);
    if (!hundredths)
        return std::nullopt;
    return formatHundredths(*hundredths, decimalPoint);
}

} // namespace tools
