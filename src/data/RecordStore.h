#pragma once

#include "Dates.h"
#include "OwnWrite.h"
#include "SchoolFacts.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

namespace data {

class Database;

// SQL for a record's date as one number (dateKey), or null when the day,
// month or year is missing, not whole or out of range (day 1-31, month
// 1-12). Computed by the engine so a scan of many records hands over one
// whole number instead of three fields. Names the fields of the school's
// record tables and of their dated copies alike.
QString dateKeySql();

// The dated copies of the records in the working database, as one table
// for a query's FROM: numberh, term, date1_d, date1_m, date1_y, mosalsal,
// seq (the stored order) and excuse, the kind value read once: 1 excused,
// 2 unexcused, 0 neither. What the reports read of the records.
QString datedRecordsSql(RecordKind kind);
enum DatedExcuse { DatedOther = 0, DatedExcused = 1, DatedUnexcused = 2 };

// Whether a record is excused; a kind value that is neither reads as Other.
enum class Excuse { Excused, Unexcused, Other };

// One record of absence or lateness as the school keeps it.
struct Record
{
    RecordKind kind = RecordKind::Absence;
    QString number; // numberh
    int term = 0;   // 1 or 2 as stored; 0 when empty or not a whole number
    std::optional<HijriDate> date;
    Excuse excuse = Excuse::Other;
    QVariant reasonCode; // the reason code as stored (null when none)
    QString remark;      // the free reason of an excused record
    qint64 serial = 0;   // mosalsal
    qint64 rowid = 0;

    // The reason of an unexcused record, from its code.
    QString reasonText() const;
};

// A record to append.
struct NewRecord
{
    QString number;
    qint64 serial = 0; // within the batch: 1 for the student's first record of it
    bool excused = false;
    int term = 0;
    int reasonCode = 0; // unexcused records only
    QString remark;     // excused records only
    std::optional<HijriDate> date;
};

// What a write did.
struct Written
{
    int records = 0;
    TouchedStudents touched; // the students whose records were written
};

// The roll call's mark on one student for a day and kind.
struct DayMark
{
    bool marked = false;
    bool excused = false;
    int reasonCode = 0; // unexcused: the position in the kind's reason list
    QString remark;     // excused: the free reason, at most RemarkLength characters

    // Two marks that would be stored alike: an unmarked row is unmarked
    // whatever else it holds, and each kind keeps only its own reason.
    bool sameAs(const DayMark &other) const;
};

constexpr int RemarkLength = 40;

struct DayChanges
{
    int added = 0;
    int changed = 0;
    int removed = 0;
    TouchedStudents touched; // the students whose records were written
    bool any() const { return added + changed + removed > 0; }
};

struct ExcuseCounts
{
    qint64 excused = 0;
    qint64 unexcused = 0;
};

// What the school's dated records say of its terms.
struct DatedTerms
{
    std::optional<HijriDate> firstTerm2; // the earliest dated record of term 2
    std::optional<HijriDate> lastTerm1;  // the latest dated record of term 1
    std::optional<HijriDate> first;      // the earliest dated record
};

// The reason list of unexcused records of a kind, entry 0 being the empty text.
QStringList recordReasons(RecordKind kind);

// The school's records of absence and lateness in the school database: the
// one place that reads and writes them. Every write is one transaction with
// bound values (all of it or, the engine failing, none: the DbError reaches
// the caller) and says which students it touched.
class RecordStore
{
public:
    explicit RecordStore(Database &school) : m_school(school), m_writable(&school) {}
    // For reading only.
    explicit RecordStore(const Database &school) : m_school(school) {}

    // How many records of a kind each student has (every term). Students
    // without records are not in the result.
    QHash<QString, qint64> countPerStudent(RecordKind kind, const QStringList &numbers) const;

    // Appends the records in their order, each serial raised by the number
    // of records the student had before: the grids and the roll call number
    // a student's records on from there. An excused absence also keeps
    // reason code 0; an excused lateness none.
    Written append(RecordKind kind, const QList<NewRecord> &records);

    // The records of a kind on a day of these students, in stored order.
    QList<Record> ofDay(RecordKind kind, const HijriDate &day, const QStringList &numbers) const;

    // Brings the records of a day and kind of these students to the marks:
    // a marked student without a record gets one, a changed mark or term
    // updates the first record in place (others written elsewhere are left
    // as they are), an unmarked student loses the day's records. Compared
    // with what the database holds at the time, so the same marks again
    // write nothing. With `write` false only counts what would change.
    using DayMarks = QList<std::pair<QString, DayMark>>;
    DayChanges markDay(RecordKind kind, const HijriDate &day, int term, const DayMarks &marks,
                       bool write = true);
    // The same with the marks made by `marksNow` inside the transaction,
    // from what the database holds when the save begins.
    DayChanges markDay(RecordKind kind, const HijriDate &day, int term,
                       const std::function<DayMarks()> &marksNow, bool write = true);

    // The (grade, section) of every enrolled student with a record of the
    // kind on the day.
    QSet<std::pair<qint64, qint64>> classesWithRecordOn(RecordKind kind,
                                                        const HijriDate &day) const;

    // A student's records of a kind, in stored order (the card).
    QList<Record> ofStudent(RecordKind kind, const QString &number) const;

    // Counts of a student's excused and unexcused records of a term.
    ExcuseCounts excuseCounts(RecordKind kind, const QString &number, int term) const;
    // Records of every kind value of a term: of one student, or of everyone.
    qint64 countInTerm(RecordKind kind, int term, const std::optional<QString> &number = {}) const;

    // Deletes one student's records of a term.
    Written deleteStudentTerm(RecordKind kind, const QString &number, int term);
    // Deletes every record of a term. `beforeDeleting` runs inside the
    // transaction once the file is held (the backup); when it throws,
    // nothing is deleted.
    Written deleteTerm(RecordKind kind, int term, const std::function<void()> &beforeDeleting);

    // Sets reason code 0 on every absence record without one, so that the
    // school system's notices count them.
    Written repairReasonCodes();

    // Absence counts per student, excused and unexcused, of the records
    // matching `where` (SQL on the record's fields, with `values`; empty:
    // every record).
    QHash<QString, ExcuseCounts> absenceCounts(const QString &where,
                                               const QVariantList &values) const;

    // Of both kinds, the dated records from `from` to `to` (both included;
    // without them every dated record).
    DatedTerms datedTerms(const std::optional<HijriDate> &from = {},
                          const std::optional<HijriDate> &to = {}) const;

private:
    Database &writable();
    // append() inside a transaction already begun.
    Written appendWithin(RecordKind kind, const QList<NewRecord> &records);
    // Which students the rows matching `where` belong to.
    TouchedStudents studentsWhere(const QString &table, const QString &where,
                                  const QVariantList &values) const;

    const Database &m_school;
    Database *m_writable = nullptr;
};

} // namespace data
