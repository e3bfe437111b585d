/*
 * Converts between civil days and Umm al-Qura Hijri dates, reads and writes the clerk's "D/M/Y"
 * text, and builds the printed Arabic date lines. ummAlQuraDate does the ICU conversion, and the
 * other functions build on it: civilDate inverts it by testing days around the tabular Islamic
 * calendar's answer, and hijriDateText falls back to that tabular calendar when ICU fails. Month
 * names come from one static table that holds two spellings of each month.
 */
#include "Dates.h"

#include <QCalendar>
#include <QLocale>
#include <QStringList>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <algorithm>
#include <array>
#include <memory>
#include <tuple>

namespace data {

namespace {

// Used only for the Gregorian month name in gregorianDateText.
QLocale saudiArabic()
{
    return QLocale(QLocale::Arabic, QLocale::SaudiArabia);
}

} // namespace

HijriDate ummAlQuraDate(const QDate &date)
{
    // Each failure path returns a default HijriDate, whose zero fields make isValid() false.
    if (!date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // GMT, so the noon of the civil day below is that day wherever the program runs.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("ar_SA@calendar=islamic-umalqura"), status));
    if (U_FAILURE(status) || !calendar)
        return {};
    constexpr double msPerDay = 86400000.0;
    // Milliseconds since the epoch at noon GMT of the civil day. For 1970-01-02, daysTo gives 1,
    // so the time is 86400000 + 43200000 = 129600000.
    const double noon = double(QDate(1970, 1, 1).daysTo(date)) * msPerDay + msPerDay / 2;
    calendar->setTime(noon, status);
    HijriDate result;
    result.year = calendar->get(UCAL_YEAR, status);
    result.month = calendar->get(UCAL_MONTH, status) + 1; // ICU counts months from 0
    result.day = calendar->get(UCAL_DATE, status);
    // ICU calls given a failed status do nothing, so this one check after the three get calls
    // catches a failure at any step.
    if (U_FAILURE(status))
        return {};
    return result;
}

namespace {

// Every name of a Hijri month the program prints: the Saudi names, and the
// sheets' own spellings where they differ.
struct MonthName
{
    QString saudi;
    QString sheets;
};

const std::array<MonthName, 12> &monthNames()
{
    // Built once, on the first call. Entry month - 1 holds month `month`.
    static const std::array<MonthName, 12> names = {{
        {QStringLiteral("محرم"), QStringLiteral("محرم")},
        {QStringLiteral("صفر"), QStringLiteral("صفر")},
        {QStringLiteral("ربيع الأول"), QStringLiteral("ربيع الأول")},
        {QStringLiteral("ربيع الآخر"), QStringLiteral("ربيع الثاني")},
        {QStringLiteral("جمادى الأولى"), QStringLiteral("جماد الأول")},
        {QStringLiteral("جمادى الآخرة"), QStringLiteral("جماد الآخر")},
        {QStringLiteral("رجب"), QStringLiteral("رجب")},
        {QStringLiteral("شعبان"), QStringLiteral("شعبان")},
        {QStringLiteral("رمضان"), QStringLiteral("رمضان")},
        {QStringLiteral("شوال"), QStringLiteral("شوال")},
        {QStringLiteral("ذو القعدة"), QStringLiteral("ذو القعدة")},
        {QStringLiteral("ذو الحجة"), QStringLiteral("ذو الحجة")},
    }};
    return names;
}

} // namespace

QDate civilDate(const HijriDate &hijri)
{
    // isValid() sets no upper bound on the day, so days above 30 are refused here.
    if (!hijri.isValid() || hijri.day > 30)
        return {};
    // The tabular calendar is never more than a few days from Umm al-Qura:
    // start there and look around it.
    const QCalendar tabular(QCalendar::System::IslamicCivil);
    // The day is clamped to 29 because the tabular calendar may have no 30th where Umm al-Qura has
    // one, and dateFromParts would then be invalid. A wanted 30th is then found at offset +1 or
    // nearby.
    const QDate guess = tabular.dateFromParts(hijri.year, hijri.month, std::min(hijri.day, 29));
    if (!guess.isValid())
        return {};
    // Offsets run nearest first, so the closest matching day wins, at the cost of at most nine ICU
    // conversions. When none matches (a 30th that does not exist), the result is an invalid date.
    for (int offset : {0, -1, 1, -2, 2, -3, 3, -4, 4}) {
        const QDate candidate = guess.addDays(offset);
        if (ummAlQuraDate(candidate) == hijri)
            return candidate;
    }
    return {};
}

HijriDate parseHijri(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return {};
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString &part = parts.at(i);
        // Only one to four ASCII digits pass, so signs, spaces and other digit forms are refused
        // and toInt cannot overflow.
        if (part.isEmpty() || part.size() > 4)
            return {};
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return {};
        }
        numbers[i] = part.toInt();
    }
    // The fields are read as day, month, year: "5/7/1448" gives day 5, month 7, year 1448.
    const HijriDate date{numbers[0], numbers[1], numbers[2]};
    return date.isValid() && date.day <= 30 ? date : HijriDate{};
}

QString hijriText(const HijriDate &date)
{
    // The same order parseHijri reads, with no padding: {5, 7, 1448} gives "5/7/1448".
    return QStringLiteral("%1/%2/%3").arg(date.day).arg(date.month).arg(date.year);
}

bool hijriBefore(const HijriDate &a, const HijriDate &b)
{
    return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

QString hijriMonthNameAr(int month)
{
    return month >= 1 && month <= 12 ? monthNames()[std::size_t(month - 1)].saudi : QString();
}

QString sheetMonthName(int month)
{
    return month >= 1 && month <= 12 ? monthNames()[std::size_t(month - 1)].sheets : QString();
}

QString hijriDateText(const QDate &date)
{
    HijriDate hijri = ummAlQuraDate(date);
    if (!hijri.isValid()) {
        const QCalendar::YearMonthDay ymd =
            QCalendar(QCalendar::System::IslamicCivil).partsFromDate(date);
        // partsFromDate yields year, month and day; they are put into the HijriDate's day, month,
        // year order.
        hijri = {ymd.day, ymd.month, ymd.year};
    }
    return QStringLiteral("%1 %2 %3 هـ")
        .arg(hijri.day)
        .arg(hijriMonthNameAr(hijri.month))
        .arg(hijri.year);
}

QString gregorianDateText(const QDate &date)
{
    return QStringLiteral("%1 %2 %3 م")
        .arg(date.day())
        .arg(saudiArabic().monthName(date.month()))
        .arg(date.year());
}

} // namespace data
