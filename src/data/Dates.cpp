#include "Dates.h"

#include <QCalendar>
#include <QLocale>

#include <unicode/calendar.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace data {

namespace {

QLocale saudiArabic()
{
    return QLocale(QLocale::Arabic, QLocale::SaudiArabia);
}

} // namespace

HijriDate ummAlQuraDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    UErrorCode status = U_ZERO_ERROR;
    // GMT, so the noon of the civil day below is that day wherever the program runs.
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(
        icu::TimeZone::getGMT()->clone(), icu::Locale("ar_SA@calendar=islamic-umalqura"), status));
    if (U_FAILURE(status) || !calendar)
        return {};
    constexpr double msPerDay = 86400000.0;
    const double noon = double(QDate(1970, 1, 1).daysTo(date)) * msPerDay + msPerDay / 2;
    calendar->setTime(noon, status);
    HijriDate result;
    result.year = calendar->get(UCAL_YEAR, status);
    result.month = calendar->get(UCAL_MONTH, status) + 1; // ICU counts months from 0
    result.day = calendar->get(UCAL_DATE, status);
    if (U_FAILURE(status))
        return {};
    return result;
}

QString hijriMonthNameAr(int month)
{
    // Month names are the same in every Islamic calendar variant.
    const QCalendar calendar(QCalendar::System::IslamicCivil);
    return calendar.isValid() ? calendar.monthName(saudiArabic(), month) : QString();
}

QString hijriDateText(const QDate &date)
{
    HijriDate hijri = ummAlQuraDate(date);
    if (!hijri.isValid()) {
        const QCalendar::YearMonthDay ymd =
            QCalendar(QCalendar::System::IslamicCivil).partsFromDate(date);
        hijri = {ymd.year, ymd.month, ymd.day};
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
