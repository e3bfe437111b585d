#pragma once

#include "data/Dates.h"
#include "data/RecordStore.h"
#include "data/SchoolFacts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace data {
class Database;
struct Locations;
} // namespace data

namespace rollcall {

// The day's roll call: one dated record per student, kind of record and day,
// kept in the school's own tables beside the undated counts of the grids.

// What one row of the roll says about one student on the day.
using RollMark = data::DayMark;
using data::RemarkLength;

struct RollStudent
{
    QString number; // numberh; never null (a student without a number cannot be marked)
    QString displayName;
    RollMark mark;
};

// Which roll: a day, a kind of record and a section.
struct RollKey
{
    data::HijriDate date;
    data::RecordKind kind = data::RecordKind::Absence;
    qint64 grade = 0;   // alsaf
    qint64 section = 0; // mosalsalf
};

using RollChanges = data::DayChanges;

// A section whose roll has not come in (no record of the day and kind).
struct MissingSection
{
    QString grade;   // safname
    QString section; // faslname
    qint64 gradeCode = 0;
    qint64 sectionNumber = 0;
};

// The reason list of unexcused records of a kind, entry 0 being the empty text.
QStringList rollReasons(data::RecordKind kind);

class RollCall
{
public:
    explicit RollCall(data::Database &school) : m_school(school) {}

    // The enrolled students of the section sorted by display name, each
    // marked when the school database holds a record of theirs of that day
    // and kind (whoever wrote it; of several, the first stored).
    QList<RollStudent> load(const RollKey &key) const;

    // Brings the records of the day and kind of these students to what the
    // marks say, as one transaction: a marked student without a record gets
    // one (serial: the student's records so far + 1), a changed mark or term
    // updates the record in place, an unmarked student loses the records of
    // that day and kind. Compared with what the database holds at the time
    // of saving, so saving the same marks again writes nothing. Throws
    // data::DbError; the database is then as it was. With `write` false only
    // counts what a save would change.
    RollChanges save(const RollKey &key, int term, const QList<RollStudent> &students,
                     bool write = true);

    // The same for the roll as the database holds it when the save begins,
    // marked by `mark`: it is read and written under the file's write lock,
    // so two saves of one roll end as one or the other, never a mix.
    using Marking = std::function<void(QList<RollStudent> &)>;
    RollChanges save(const RollKey &key, int term, const Marking &mark, bool write = true);

    // The sections (with enrolled students) of which no enrolled student
    // has a record of that day and kind, in the order of the grade list and
    // then of each grade's sections.
    QList<MissingSection> missing(const data::HijriDate &date, data::RecordKind kind) const;

private:
    data::Database &m_school;
};

} // namespace rollcall
