#include "RollCall.h"

#include "data/Database.h"
#include "data/RecordStore.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace rollcall {

namespace {

quint64 classKey(qint64 grade, qint64 section)
{
    return (quint64(grade) << 32) ^ quint64(section & 0xffffffff);
}

} // namespace

QStringList rollReasons(data::RecordKind kind)
{
    return data::recordReasons(kind);
}

QList<RollStudent> RollCall::load(const RollKey &key) const
{
    QList<data::ClassStudent> students = data::ClassList(m_school).students(key.grade, key.section);
    data::sortByDisplayName(students);
    QList<RollStudent> roll;
    QStringList numbers;
    for (const data::ClassStudent &s : std::as_const(students)) {
        if (s.number.isNull())
            continue;
        roll.append({s.number, s.displayName, {}});
        numbers.append(s.number);
    }
    QHash<QString, RollMark> marks;
    for (const data::Record &record :
         data::RecordStore(std::as_const(m_school)).ofDay(key.kind, key.date, numbers)) {
        if (!marks.contains(record.number))
            marks.insert(record.number, {true, record.excuse == data::Excuse::Excused,
                                         record.reasonCode.toInt(), record.remark});
    }
    for (RollStudent &student : roll)
        student.mark = marks.value(student.number);
    return roll;
}

RollChanges RollCall::save(const RollKey &key, int term, const QList<RollStudent> &students,
                           bool write)
{
    QList<std::pair<QString, RollMark>> marks;
    marks.reserve(students.size());
    for (const RollStudent &s : students)
        marks.append({s.number, s.mark});
    return data::RecordStore(m_school).markDay(key.kind, key.date, term, marks, write);
}

RollChanges RollCall::save(const RollKey &key, int term, const Marking &mark, bool write)
{
    return data::RecordStore(m_school).markDay(
        key.kind, key.date, term,
        [&] {
            QList<RollStudent> students = load(key);
            mark(students);
            data::RecordStore::DayMarks marks;
            marks.reserve(students.size());
            for (const RollStudent &s : students)
                marks.append({s.number, s.mark});
            return marks;
        },
        write);
}

QList<MissingSection> RollCall::missing(const data::HijriDate &date, data::RecordKind kind) const
{
    QSet<quint64> enrolled;
    m_school.forEach(QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM st_student WHERE %1")
                         .arg(data::enrolledCondition()),
                     {data::EnrolledStatus}, [&](const QSqlQuery &q) {
                         enrolled.insert(
                             classKey(q.value(0).toLongLong(), q.value(1).toLongLong()));
                     });
    QSet<quint64> taken;
    for (const auto &[grade, section] :
         data::RecordStore(std::as_const(m_school)).classesWithRecordOn(kind, date))
        taken.insert(classKey(grade, section));

    // Sections in the order of the grade list, then of the section table.
    struct Section
    {
        qint64 grade;
        qint64 number;
        QString name;
    };
    QHash<qint64, QList<Section>> byGrade;
    m_school.forEach(
        QStringLiteral("SELECT alsaf, mosalsalf, faslname FROM st_fosool "
                       "ORDER BY rowid"),
        {}, [&](const QSqlQuery &q) {
            const qint64 grade = q.value(0).toLongLong();
            byGrade[grade].append({grade, q.value(1).toLongLong(), q.value(2).toString()});
        });
    QList<MissingSection> result;
    QSet<qint64> gradesDone;
    QSet<quint64> listed;
    for (const data::ClassChoice &grade : data::ClassList(m_school).grades()) {
        const qint64 code = grade.code.toLongLong();
        if (gradesDone.contains(code))
            continue;
        gradesDone.insert(code);
        for (const Section &section : byGrade.value(code)) {
            const quint64 k = classKey(section.grade, section.number);
            if (enrolled.contains(k) && !taken.contains(k) && !listed.contains(k)) {
                listed.insert(k);
                result.append({grade.name, section.name, section.grade, section.number});
            }
        }
    }
    return result;
}

} // namespace rollcall
