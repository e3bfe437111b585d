#pragma once

#include <QDate>
#include <QString>

#include <compare>
#include <tuple>

namespace data {

// A day of the Hijri calendar, as the records hold it and the clerk writes
// it (D/M/Y): day (1-30), month (1-12) and year. The program's one date type
// for the school's days; record dates are never converted.
struct HijriDate
{
    int day = 0;
    int month = 0;
    int year = 0;

    bool isValid() const { return year > 0 && month >= 1 && month <= 12 && day >= 1; }
    friend bool operator==(const HijriDate &, const HijriDate &) = default;
    // By year, then month, then day.
    friend auto operator<=>(const HijriDate &a, const HijriDate &b)
    {
        return std::tie(a.year, a.month, a.day) <=> std::tie(b.year, b.month, b.day);
    }
};

// A date as one number, year * 10000 + month * 100 + day, and back: how the
// register and the scans of many records carry a date.
inline qint64 dateKey(const HijriDate &date)
{
    return qint64(date.year) * 10000 + date.month * 100 + date.day;
}

inline HijriDate dateFromKey(qint64 key)
{
    return {int(key % 100), int((key / 100) % 100), int(key / 10000)};
}

// The Umm al-Qura date of a civil day, as Saudi offices print it (ICU's
// islamic-umalqura calendar). Invalid when the date is invalid or ICU fails.
// Only today's date goes through here: record dates are stored as Hijri
// day/month/year fields and are never converted.
HijriDate ummAlQuraDate(const QDate &date);

// The civil day of an Umm al-Qura date: the inverse of ummAlQuraDate.
// Invalid when the calendar has no such day (a 30th of a 29-day month).
// For days the clerk picks (a roll-call date), never for stored records.
QDate civilDate(const HijriDate &hijri);

// "D/M/Y" written in digits, as a Hijri date; invalid for anything else.
HijriDate parseHijri(const QString &text);

// "D/M/Y".
QString hijriText(const HijriDate &date);

// By year, then month, then day.
bool hijriBefore(const HijriDate &a, const HijriDate &b);

// The Arabic (Saudi) name of a Hijri month, 1-12, as the printed date and the
// charts show it: "محرم" … "جمادى الأولى" … "ذو الحجة"; empty for any other
// number.
QString hijriMonthNameAr(int month);

// The same month as the monthly sheets and the annual record spell it in
// their titles ("ربيع الثاني", "جماد الأول", "جماد الآخر"): kept as the school
// forms have them.
QString sheetMonthName(int month);

// "5 رجب 1448 هـ", falling back to the tabular calendar should ICU fail.
QString hijriDateText(const QDate &date);

// "14 ديسمبر 2026 م".
QString gregorianDateText(const QDate &date);

} // namespace data
