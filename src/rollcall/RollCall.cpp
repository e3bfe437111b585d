/*
 * Reads and writes one section's daily roll on the school database it holds by reference, through
 * data::ClassDirectory and data::RecordStore. load joins the section's sorted students with that
 * day's records of the chosen kind. Both save overloads turn a list of RollStudent into DayMarks
 * for markDay; the Marking overload builds that list inside the callback markDay runs, so it
 * starts from the roll as stored at that moment. missing compares the sections that have enrolled
 * students with those that have a record on the day.
 */
#include "RollCall.h"

#include "data/ClassDirectory.h"
#include "data/Database.h"
#include "data/RecordStore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace rollcall {

QStringList rollReasons(data::RecordKind kind)
{
    return data::recordReasons(kind);
}

QList<RollStudent> RollCall::load(const RollKey &key) const
{
    QList<data::ClassStudent> students =
        data::ClassDirectory(m_school).students(key.grade, key.section);
    data::sortByDisplayName(students);
    QList<RollStudent> roll;
    QStringList numbers;
    for (const data::ClassStudent &s : std::as_const(students)) {
        // Students without a number are left out, which keeps the rule that a RollStudent's number
        // is never null.
        if (s.number.isNull())
            continue;
        roll.append({s.number, s.displayName, {}});
        numbers.append(s.number);
    }
    QHash<QString, RollMark> marks;
    // Only records of the listed numbers are fetched, so a record of a student outside this
    // section never marks anyone.
    for (const data::Record &record :
         data::RecordStore(std::as_const(m_school)).ofDay(key.kind, key.date, numbers)) {
        // With several records for one student, the first one returned is kept and later ones are
        // ignored.
        if (!marks.contains(record.number))
            marks.insert(record.number, {true, record.excuse == data::Excuse::Excused,
                                         record.reasonCode.toInt(), record.remark});
    }
    for (RollStudent &student : roll)
        student.mark = marks.value(student.number);
    return roll;
}

namespace {

data::RecordStore::DayMarks marksOf(const QList<RollStudent> &students)
{
    data::RecordStore::DayMarks marks;
    marks.reserve(students.size());
    for (const RollStudent &s : students)
        marks.append({s.number, s.mark});
    return marks;
}

} // namespace

RollChanges RollCall::save(const RollKey &key, int term, const QList<RollStudent> &students,
                           bool write)
{
    return data::RecordStore(m_school).markDay(key.kind, key.date, term, marksOf(students), write);
}

RollChanges RollCall::save(const RollKey &key, int term, const Marking &mark, bool write)
{
    return data::RecordStore(m_school).markDay(
        key.kind, key.date, term,
        [&] {
            QList<RollStudent> students = load(key);
            mark(students);
            return marksOf(students);
        },
        write);
}

QList<MissingSection> RollCall::missing(const data::HijriDate &date, data::RecordKind kind) const
{
    const data::ClassDirectory classes(m_school);
    const QSet<QPair<qint64, qint64>> enrolled = classes.enrolledSections();
    QSet<QPair<qint64, qint64>> taken;
    for (const auto &[grade, section] :
         data::RecordStore(std::as_const(m_school)).classesWithRecordOn(kind, date))
        taken.insert({grade, section});

    // Sections in the order of the grades, then of the section table; a
    // section stored twice is listed once.
    QList<MissingSection> result;
    QSet<QPair<qint64, qint64>> listed;
    for (const data::ClassChoice &grade : classes.grades()) {
        // Codes are compared as qint64 after toLongLong, and text that is not a number becomes 0.
        const qint64 code = grade.code.toLongLong();
        for (const data::ClassChoice &section : classes.sections(code)) {
            const QPair<qint64, qint64> key{code, section.code.toLongLong()};
            // A key must be enrolled, without a record and not yet listed; the last test drops a
            // section stored twice.
            if (enrolled.contains(key) && !taken.contains(key) && !listed.contains(key)) {
                listed.insert(key);
                result.append({grade.name, section.name, key.first, key.second});
            }
        }
    }
    return result;
}

} // namespace rollcall
