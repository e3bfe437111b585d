#include "AttendanceStatements.h"

#include "data/Database.h"
#include "data/OwnWrite.h"
#include "data/RecordStore.h"
#include "data/SchoolFacts.h"

#include <QSqlQuery>

namespace attendance {

namespace {

constexpr int enrolled = data::EnrolledStatus; // the students the statements are for

enum class DatePart { Day, Month, Year };

DatePart partOf(int field)
{
    return field % 3 == 0 ? DatePart::Day : field % 3 == 1 ? DatePart::Month : DatePart::Year;
}

// A field's whole number; nothing when it is not a number (too long, or not digits).
std::optional<qint64> numberIn(const QString &text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Days counted from a fixed start, with months of 30 days and years of 12 months.
int dayNumber(const HijriDate &date)
{
    return date.year * 360 + date.month * 30 + date.day;
}

HijriDate nextDate(HijriDate date)
{
    if (date.day < 30) {
        ++date.day;
        return date;
    }
    date.day = 1;
    if (date.month < 12) {
        ++date.month;
        return date;
    }
    date.month = 1;
    ++date.year;
    return date;
}

QHash<QString, Counts> countGrouped(const data::Database &school, const QString &where,
                                    const QVariantList &values)
{
    QHash<QString, Counts> counts;
    const QHash<QString, data::ExcuseCounts> grouped =
        data::RecordStore(school).absenceCounts(where, values);
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
        counts.insert(it.key(), {it->excused, it->unexcused});
    return counts;
}

} // namespace

std::optional<QString> fieldMessage(int field, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const std::optional<qint64> value = numberIn(text);
    switch (partOf(field)) {
    case DatePart::Day:
        if (!value || *value < 1 || *value > 30)
            return texts::dayOutOfRange;
        break;
    case DatePart::Month:
        if (!value || *value < 1 || *value > 12)
            return texts::monthOutOfRange;
        break;
    case DatePart::Year:
        if (!value || *value < 1400 || *value > 1500)
            return texts::yearOutOfRange;
        break;
    }
    return std::nullopt;
}

QList<int> offendingFields(const RangeFields &fields)
{
    QList<int> offending;
    for (int i = 0; i < int(fields.size()); ++i) {
        if (fieldMessage(i, fields.at(i)))
            offending << i;
    }
    return offending;
}

RangeCheck checkRange(const RangeFields &fields)
{
    for (const QString &text : fields) {
        if (text.isEmpty())
            return {std::nullopt, texts::datesIncomplete};
    }
    // The window refuses such values as they are typed; a range reaching this
    // point with one is refused the same way.
    if (const QList<int> offending = offendingFields(fields); !offending.isEmpty())
        return {std::nullopt, *fieldMessage(offending.first(), fields.at(offending.first()))};

    auto number = [&fields](int i) { return int(*numberIn(fields.at(i))); };
    const HijriDate from{number(0), number(1), number(2)};
    const HijriDate to{number(3), number(4), number(5)};
    const bool wrong = to.year < from.year || (to.year == from.year && to.month < from.month) ||
                       (to.year == from.year && to.month == from.month && to.day < from.day) ||
                       (to.year != from.year && to.month == from.month && to.day == from.day) ||
                       to.year - from.year > 1;
    if (wrong)
        return {std::nullopt, texts::datesWrong};
    return {DateRange{from, to}, QString()};
}

QList<HijriDate> datesInRange(const DateRange &range)
{
    QList<HijriDate> dates;
    for (HijriDate d = range.from; dayNumber(d) <= dayNumber(range.to); d = nextDate(d))
        dates << d;
    return dates;
}

QString statementText(qint64 excused, qint64 unexcused)
{
    return QStringLiteral(" عدد الغياب بعذر:  ") + QString::number(excused) +
           QStringLiteral("   عدد الغياب بدون عذر:  ") + QString::number(unexcused);
}

QHash<QString, Counts> countByTerm(const data::Database &school, bool term1, bool term2)
{
    if (term1 && !term2)
        return countGrouped(school, QStringLiteral("term = ?"), {1});
    if (term2 && !term1)
        return countGrouped(school, QStringLiteral("term = ?"), {2});
    return countGrouped(school, {}, {});
}

QHash<QString, Counts> countInRange(const data::Database &school, const DateRange &range)
{
    // The dates of datesInRange() are exactly the whole-numbered dates with a
    // day of 1 to 30 and a month of 1 to 12 whose day number lies between
    // those of the two ends; the lists of whole numbers keep out a 31st and
    // anything that is not a plain date.
    return countGrouped(
        school,
        QStringLiteral("date1_y IN (?, ?)"
                       " AND date1_m IN (1,2,3,4,5,6,7,8,9,10,11,12)"
                       " AND date1_d IN (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,"
                       "21,22,23,24,25,26,27,28,29,30)"
                       " AND date1_y * 360 + date1_m * 30 + date1_d BETWEEN ? AND ?"),
        {range.from.year, range.to.year, dayNumber(range.from), dayNumber(range.to)});
}

Outcome writeStatements(data::Database &school, const Selection &selection)
{
    if (school.count(QStringLiteral("st_student"), data::enrolledCondition(), {enrolled}) == 0)
        return {true, texts::written, 0};
    if (!selection.term1 && !selection.term2 && !selection.range)
        return {false, texts::noTermChosen, 0};
    std::optional<DateRange> range;
    if (selection.range) {
        const RangeCheck check = checkRange(selection.fields);
        if (!check.range)
            return {false, check.message, 0};
        range = check.range;
    }

    qint64 students = 0;
    // A statement is no record: the write touches no student's records.
    const data::OwnWrite write(school);
    school.transaction([&] {
        const QHash<QString, Counts> counts =
            range ? countInRange(school, *range)
                  : countByTerm(school, selection.term1, selection.term2);
        // Every student first gets the statement of no absence, then those
        // with counted records get their own.
        students = school.update(QStringLiteral("st_student"),
                                 {{QStringLiteral("mwazab_1"), statementText(0, 0)}},
                                 data::enrolledCondition(), {enrolled});
        QSqlQuery update = school.prepare(
            QStringLiteral("UPDATE st_student SET mwazab_1 = ? WHERE %1 AND numberh = ?")
                .arg(data::enrolledCondition()));
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it->excused == 0 && it->unexcused == 0)
                continue;
            update.bindValue(0, statementText(it->excused, it->unexcused));
            update.bindValue(1, enrolled);
            update.bindValue(2, it.key());
            school.run(update);
        }
    });
    write.done({});
    return {true, texts::written, students};
}

Outcome clearStatements(data::Database &school)
{
    qint64 students = 0;
    const data::OwnWrite write(school);
    school.transaction([&] {
        // An empty text, not a null.
        students = school.update(QStringLiteral("st_student"),
                                 {{QStringLiteral("mwazab_1"), QString(QLatin1String(""))}},
                                 data::enrolledCondition(), {enrolled});
    });
    write.done({});
    return {true, texts::cleared, students};
}

} // namespace attendance
