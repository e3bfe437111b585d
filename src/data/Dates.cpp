#include "Dates.h"

#include <QCalendar>

#include <QLocale>
#include <array>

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
