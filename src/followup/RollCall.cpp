/*
 * Reads and writes one section's roll for one day and kind of record, and lists the sections whose
 * roll has not come in. The columns come from data::recordTable and reasonFields for the kind.
 * stored is the single reader shared by load and saveWithin. Both save overloads run saveWithin
 * inside inTransaction. It compares the marks with what stored returns at that moment, sorts each
 * student into add, change or remove, and writes only when asked. The start of term 2 lives in the
 * program's own store under the school's key, and termOf turns it into a term number.
 */
#include "RollCall.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "recording/RecordKind.h"
#include "recording/RecordStore.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QSqlQuery>

namespace followup {

namespace {

// Numbers per statement, well below the engine's limit of bound values.
constexpr qsizetype Chunk = 500;

// Where a kind keeps the reason code and the free reason.
struct ReasonFields
{
    // Name of the kind's reason-code column.
    QString code;
    // Name of the kind's free-reason column.
    QString text;
};

ReasonFields reasonFields(data::RecordKind kind)
{
    // Absence picks its own pair of columns, and every other kind takes the lateness pair.
    return kind == data::RecordKind::Absence
               ? ReasonFields{QStringLiteral("absent_dissent"), QStringLiteral("remark")}
               : ReasonFields{QStringLiteral("late_reson"), QStringLiteral("alsabab")};
}

QVariantList dateValues(const data::HijriDate &date)
{
    // Day, month, year: the order of onDate's placeholders and of the last three columns of the
    // insert.
    return {date.day, date.month, date.year};
}

const QString onDate = QStringLiteral("date1_d = ? AND date1_m = ? AND date1_y = ?");

quint64 classKey(qint64 grade, qint64 section)
{
    // The grade goes in the high 32 bits and the section's low 32 bits in the low half. For
    // example, grade 3, section 2 gives 0x0000000300000002, so a set of these keys tells sections
    // apart across grades.
    return (quint64(grade) << 32) ^ quint64(section & 0xffffffff);
}

} // namespace

bool RollMark::sameAs(const RollMark &other) const
{
    // When either mark is unmarked, the two match only if both are unmarked. A marked row never
    // matches an unmarked one, whatever reason it holds.
    if (!marked || !other.marked)
        return marked == other.marked;
    if (excused != other.excused)
        return false;
    // An excused pair compares only remarks, and an unexcused pair compares only reason codes.
    return excused ? remark == other.remark : reasonCode == other.reasonCode;
}

int termOf(const data::HijriDate &date, const std::optional<data::HijriDate> &term2Start)
{
    // Neither a missing start nor an invalid one ever yields term 2.
    if (!term2Start || !term2Start->isValid())
        return 1;
    return data::hijriBefore(date, *term2Start) ? 1 : 2;
}

namespace {

const QString term2Key = QStringLiteral("term2_start");

// The school's key: its registry code, the empty text for the school of an
// empty registry (never null, which the settings refuse).
QString schoolKey(const data::Locations &locations)
{
    return locations.schoolCode.isNull() ? QStringLiteral("") : locations.schoolCode;
}

} // namespace

std::optional<data::HijriDate> term2Start(const data::Locations &locations, QString *notice)
{
    const data::ProgramStore store(locations.workDir);
    // The notice is filled before the setting is read, so the caller still has it if reading
    // throws.
    if (notice)
        *notice = store.notice();
    const data::HijriDate date = data::parseHijri(store.setting(schoolKey(locations), term2Key));
    // Stored text that does not parse to a valid date reads as no start at all.
    return date.isValid() ? std::optional(date) : std::nullopt;
}

void setTerm2Start(const data::Locations &locations, const data::HijriDate &date, QString *notice)
{
    data::ProgramStore store(locations.workDir);
    if (notice)
        *notice = store.notice();
    // Written in hijriText form under the school's key.
    store.setSetting(schoolKey(locations), term2Key, data::hijriText(date));
}

QStringList rollReasons(data::RecordKind kind)
{
    return recording::settingsFor(kind).reasons;
}

QList<RollStudent> RollCall::load(const RollKey &key) const
{
    QList<data::ClassStudent> students = data::ClassList(m_school).students(key.grade, key.section);
    data::sortByDisplayName(students);
    QList<RollStudent> roll;
    QStringList numbers;
    for (const data::ClassStudent &s : std::as_const(students)) {
        // A student without a number is left off the roll entirely, since no record could be
        // matched to them.
        if (s.number.isNull())
            continue;
        roll.append({s.number, s.displayName, {}});
        numbers.append(s.number);
    }
    QHash<QString, RollMark> marks;
    // Each student's records come in rowid order, so the first stored record decides the mark and
    // later ones are ignored.
    for (const Stored &record : stored(key, numbers)) {
        if (!marks.contains(record.number))
            marks.insert(record.number, record.mark);
    }
    for (RollStudent &student : roll)
        student.mark = marks.value(student.number);
    return roll;
}

QList<RollCall::Stored> RollCall::stored(const RollKey &key, const QStringList &numbers) const
{
    const data::RecordTable &table = data::recordTable(key.kind);
    const ReasonFields reason = reasonFields(key.kind);
    // The kind column is compared as text against the excused value.
    const QString excused = table.excused.toString();
    QList<Stored> records;
    // Chunks keep bound values per query bounded. For example, 1200 numbers run as three queries
    // of 500, 500 and 200 numbers, each with three date values first. All records of one number
    // fall in one chunk, so rowid order per student holds.
    for (qsizetype from = 0; from < numbers.size(); from += Chunk) {
        const QStringList chunk = numbers.mid(from, Chunk);
        QVariantList values = dateValues(key.date);
        for (const QString &number : chunk)
            values.append(number);
        // One placeholder per number in the chunk.
        const QStringList marks(chunk.size(), QStringLiteral("?"));
        m_school.forEach(
            QStringLiteral("SELECT rowid, numberh, %1, term, %2, %3 FROM %4 WHERE %5 AND "
                           "numberh IN (%6) ORDER BY rowid")
                .arg(table.kindField, reason.code, reason.text, table.table, onDate,
                     marks.join(QLatin1Char(','))),
            values, [&](const QSqlQuery &q) {
                Stored record;
                record.rowid = q.value(0).toLongLong();
                record.number = q.value(1).toString();
                record.term = q.value(3).toInt();
                record.mark.marked = true;
                // Any kind value other than the excused one counts as not excused.
                record.mark.excused = q.value(2).toString() == excused;
                // A null code reads as 0 through toInt.
                record.mark.reasonCode = q.value(4).toInt();
                record.mark.remark = q.value(5).toString();
                records.append(record);
            });
    }
    return records;
}

void RollCall::inTransaction(bool write, const std::function<void()> &work)
{
    if (write)
        m_school.writeTransaction(work);
    else
        m_school.transaction(work);
}

RollChanges RollCall::save(const RollKey &key, int term, const QList<RollStudent> &students,
                           bool write)
{
    RollChanges changes;
    // If the work throws, the exception leaves here and the returned counts are never used.
    inTransaction(write, [&] { changes = saveWithin(key, term, students, write); });
    return changes;
}

RollChanges RollCall::save(const RollKey &key, int term, const Marking &mark, bool write)
{
    RollChanges changes;
    inTransaction(write, [&] {
        // The roll is read inside the same transaction that writes it, so the marking applies to
        // the database as it stands at this moment.
        QList<RollStudent> students = load(key);
        mark(students);
        changes = saveWithin(key, term, students, write);
    });
    return changes;
}

RollChanges RollCall::saveWithin(const RollKey &key, int term, const QList<RollStudent> &students,
                                 bool write)
{
    const data::RecordTable &table = data::recordTable(key.kind);
    const ReasonFields reason = reasonFields(key.kind);
    const bool absence = key.kind == data::RecordKind::Absence;
    QStringList numbers;
    // Numberless rows are dropped here as they are in load.
    for (const RollStudent &s : students) {
        if (!s.number.isNull())
            numbers.append(s.number);
    }

    RollChanges changes;
    {
        // What the database holds now, not what was shown: another window may
        // have written meanwhile, and a second save must find the first.
        QHash<QString, QList<Stored>> held;
        for (const Stored &record : stored(key, numbers))
            held[record.number].append(record);

        QList<const RollStudent *> toAdd;
        QList<std::pair<qint64, const RollStudent *>> toChange;
        QList<qint64> toRemove;
        QSet<QString> seen;
        for (const RollStudent &s : students) {
            // Only the first row for a number counts, and later duplicates are ignored.
            if (s.number.isNull() || seen.contains(s.number))
                continue;
            seen.insert(s.number);
            const QList<Stored> records = held.value(s.number);
            // Unmarking removes every record of that day and kind, not only the first.
            if (!s.mark.marked) {
                for (const Stored &record : records)
                    toRemove.append(record.rowid);
            } else if (records.isEmpty()) {
                toAdd.append(&s);
            } else if (!records.first().mark.sameAs(s.mark) || records.first().term != term) {
                // One record per day and kind: the first stands for the day,
                // others written elsewhere are left as they are.
                toChange.append({records.first().rowid, &s});
            }
        }

        // The stored form of a mark: the kind code, then the reason code and
        // the free reason, each kind keeping only its own (the other null; an
        // excused absence keeps code 0, as the grids write it).
        auto markValues = [&](const RollMark &mark) -> QVariantList {
            // For example, an unexcused reason 3 stores 3, an excused absence stores 0, and an
            // excused lateness stores null.
            const QVariant code =
                mark.excused ? (absence ? QVariant(0) : QVariant()) : QVariant(mark.reasonCode);
            // An excused remark is cut to RemarkLength (40) characters, and a null remark is
            // stored as the empty text rather than null.
            const QVariant text =
                mark.excused ? QVariant(mark.remark.isNull() ? QStringLiteral("")
                                                             : mark.remark.left(RemarkLength))
                             : QVariant();
            return {mark.excused ? table.excused : table.unexcused, code, text};
        };

        // The counts are taken before the write check, so a dry run reports exactly what a real
        // save would change.
        changes = {int(toAdd.size()), int(toChange.size()), int(toRemove.size())};
        if (!write)
            return changes;
        if (!toAdd.isEmpty()) {
            QStringList added;
            for (const RollStudent *s : std::as_const(toAdd))
                added.append(s->number);
            // Counts are read once before any insert. The seen set puts each student in toAdd only
            // once, so each new serial is that student's count plus one, and a student absent from
            // the counts gets 1.
            const QHash<QString, qint64> counts =
                recording::RecordStore(m_school, key.kind).countRecords(added);
            QSqlQuery insert = m_school.prepare(
                QStringLiteral("INSERT INTO %1 (numberh, mosalsal, term, %2, %3, %4, date1_d, "
                               "date1_m, date1_y) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(table.table, table.kindField, reason.code, reason.text));
            for (const RollStudent *s : std::as_const(toAdd)) {
                // The values follow the column list: number, serial, term, then kind, code and
                // text, then day, month, year.
                const QVariantList values =
                    QVariantList{s->number, counts.value(s->number) + 1, term} +
                    markValues(s->mark) + dateValues(key.date);
                // Bound by position, in the order built above.
                for (int i = 0; i < values.size(); ++i)
                    insert.bindValue(i, values.at(i));
                m_school.run(insert);
            }
        }
        // Each change rewrites only the first record found for the student, by its rowid.
        for (const auto &[rowid, s] : std::as_const(toChange)) {
            m_school.exec(QStringLiteral("UPDATE %1 SET term = ?, %2 = ?, %3 = ?, %4 = ? "
                                         "WHERE rowid = ?")
                              .arg(table.table, table.kindField, reason.code, reason.text),
                          QVariantList{term} + markValues(s->mark) + QVariantList{rowid});
        }
        for (qint64 rowid : std::as_const(toRemove))
            m_school.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table.table),
                          {rowid});
    }
    return changes;
}

QList<MissingSection> RollCall::missing(const data::HijriDate &date, data::RecordKind kind) const
{
    const data::RecordTable &table = data::recordTable(kind);
    QSet<quint64> enrolled;
    // Every section that has at least one enrolled student.
    m_school.forEach(QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM st_student WHERE %1")
                         .arg(data::enrolledCondition()),
                     {data::EnrolledStatus}, [&](const QSqlQuery &q) {
                         enrolled.insert(
                             classKey(q.value(0).toLongLong(), q.value(1).toLongLong()));
                     });
    QSet<quint64> taken;
    // The student's own columns, named as the enrolment condition names them.
    m_school.forEach(QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM st_student WHERE %1 AND "
                                    "numberh IN (SELECT numberh FROM %2 WHERE date1_d = ? AND "
                                    "date1_m = ? AND date1_y = ?)")
                         .arg(data::enrolledCondition(), table.table),
                     QVariantList{data::EnrolledStatus} + dateValues(date),
                     [&](const QSqlQuery &q) {
                         // Sections where some enrolled student already has a record of that day
                         // in the kind's table.
                         taken.insert(classKey(q.value(0).toLongLong(), q.value(1).toLongLong()));
                     });

    // Sections in the order of the grade list, then of the section table.
    struct Section
    {
        qint64 grade;
        qint64 number;
        QString name;
    };
    // Each grade's sections, in section-table rowid order.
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
    // The grade list sets the order, and a grade code seen earlier is skipped so its sections are
    // not listed twice.
    for (const data::ClassChoice &grade : data::ClassList(m_school).grades()) {
        // A code that is not numeric becomes 0.
        const qint64 code = grade.code.toLongLong();
        if (gradesDone.contains(code))
            continue;
        gradesDone.insert(code);
        for (const Section &section : byGrade.value(code)) {
            const quint64 k = classKey(section.grade, section.number);
            // A section must have enrolled students and no records of the day. The listed set
            // drops repeated section rows.
            if (enrolled.contains(k) && !taken.contains(k) && !listed.contains(k)) {
                listed.insert(k);
                // The grade name comes from the grade list and the section name from the section
                // table.
                result.append({grade.name, section.name, section.grade, section.number});
            }
        }
    }
    return result;
}

} // namespace followup
