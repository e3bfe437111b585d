#pragma once

#include "data/Dates.h"

#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace data {
class Database;
}

namespace attendance {

// The texts the attendance window and command show.
namespace texts {
inline const QString noTermChosen = QStringLiteral("يجب أن تحدد الفصل الدراسي");
inline const QString datesIncomplete = QStringLiteral("يجب أن تكمل جميع التواريخ ");
inline const QString datesWrong = QStringLiteral("    خطأ في إدخال التواريخ     ");
inline const QString dayOutOfRange = QStringLiteral("اليوم يجب أن يكون بين 1 و 30");
inline const QString monthOutOfRange = QStringLiteral("الشهر يجب أن يكون بين 1 و 12");
inline const QString yearOutOfRange = QStringLiteral("السنة يجب أن تكون بين 1400 و 1500");
inline const QString written =
    QStringLiteral("              تم إضافة المواظبة بنجاح               ");
inline const QString cleared = QStringLiteral("              تم حذف المواظبة بنجاح               ");
inline const QString writeFailed =
    QStringLiteral("لم تُسجَّل المواظبة، وبقيت المواظبة المسجلة لجميع الطلاب كما كانت.");
inline const QString clearFailed =
    QStringLiteral("لم تُحذف المواظبة، وبقيت المواظبة المسجلة لجميع الطلاب كما كانت.");
} // namespace texts

// The school's own Hijri date; here every month has days 1 to 30.
using data::HijriDate;

struct DateRange
{
    HijriDate from;
    HijriDate to;
};

// The six date fields as typed, in the order from-day, from-month, from-year,
// to-day, to-month, to-year.
using RangeFields = std::array<QString, 6>;

// The message for one date field (index into RangeFields) whose value is out
// of range, or nothing when it is empty or fits.
std::optional<QString> fieldMessage(int field, const QString &text);

// The fields that are out of range, in field order.
QList<int> offendingFields(const RangeFields &fields);

// Checks a range before its statements are written: every field filled and
// in range, the to-date not before the from-date, not exactly one year apart,
// and at most one year later. Gives the range or the message refusing it.
struct RangeCheck
{
    std::optional<DateRange> range;
    QString message;
};
RangeCheck checkRange(const RangeFields &fields);

// The dates counted for a range, in order: after day 30 of a month comes day 1
// of the next, after month 12 month 1 of the next year; a 31st is never among
// them. The range must have passed checkRange.
QList<HijriDate> datesInRange(const DateRange &range);

// " عدد الغياب بعذر:  3   عدد الغياب بدون عذر:  0"
QString statementText(qint64 excused, qint64 unexcused);

struct Counts
{
    qint64 excused = 0;
    qint64 unexcused = 0;

    friend bool operator==(const Counts &, const Counts &) = default;
};

// Excused and unexcused absence records per student number. With only one
// term given, records of that term; with both, records of any term.
QHash<QString, Counts> countByTerm(const data::Database &school, bool term1, bool term2);

// Records of either term dated on one of datesInRange(range); records
// without a date are not counted.
QHash<QString, Counts> countInRange(const data::Database &school, const DateRange &range);

// What the user asked the statements to count.
struct Selection
{
    bool term1 = false;
    bool term2 = false;
    bool range = false; // the date fields count instead of the terms
    RangeFields fields;
};

struct Outcome
{
    bool done = false; // false: refused, message says why and nothing changed
    QString message;
    qint64 students = 0; // statements written or cleared
};

// Writes the statement of every enrolled student. With no
// enrolled student there is nothing to check or write and it reports success.
// The writes are one transaction: on an engine error (DbError) no statement
// has changed.
Outcome writeStatements(data::Database &school, const Selection &selection);

// Empties the statement of every enrolled student, as one transaction.
Outcome clearStatements(data::Database &school);

} // namespace attendance
