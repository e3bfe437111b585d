#pragma once

#include "StudentCard.h"

#include <QString>

namespace followup {

// SQL for a record's date as one number, year * 10000 + month * 100 + day,
// or null when the day, month or year is missing, not whole or out of range
// (day 1-31, month 1-12). Computed by the engine so a scan of many records
// hands over one whole number instead of three fields.
inline QString dateKeySql()
{
    return QStringLiteral(
        "CASE WHEN date1_d BETWEEN 1 AND 31 AND date1_m BETWEEN 1 AND 12 "
        "AND date1_y BETWEEN 1 AND 99999 AND date1_d = CAST(date1_d AS INTEGER) "
        "AND date1_m = CAST(date1_m AS INTEGER) AND date1_y = CAST(date1_y AS INTEGER) "
        "THEN CAST(date1_y AS INTEGER) * 10000 + CAST(date1_m AS INTEGER) * 100 + "
        "CAST(date1_d AS INTEGER) END");
}

// A date as its key, and back.
inline qint64 dateKey(const HijriDate &date)
{
    return qint64(date.year) * 10000 + date.month * 100 + date.day;
}

inline HijriDate dateFromKey(qint64 key)
{
    return {int(key % 100), int((key / 100) % 100), int(key / 10000)};
}

} // namespace followup
