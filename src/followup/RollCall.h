#pragma once

#include "data/Dates.h"
#include "data/SchoolFacts.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace data {
class Database;
struct Locations;
} // namespace data

namespace followup {

// The day's roll call: one dated record per student, kind of record and day,
// kept in the school's own tables beside the undated counts of the grids.

// What one row of the roll says about one student on the day.
struct RollMark
{
    bool marked = false;
    bool excused = false;
    int reasonCode = 0; // unexcused: the position in the kind's reason list
    QString remark;     // excused: the free reason, at most RemarkLength characters

    // Two marks that would be stored alike: an unmarked row is unmarked
    // whatever else it holds, and each kind keeps only its own reason.
    bool sameAs(const RollMark &other) const;
};

constexpr int RemarkLength = 40;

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

struct RollChanges
{
    int added = 0;
    int changed = 0;
    int removed = 0;
    bool any() const { return added + changed + removed > 0; }
};

// A section whose roll has not come in (no record of the day and kind).
struct MissingSection
{
    QString grade;   // safname
    QString section; // faslname
    qint64 gradeCode = 0;
    qint64 sectionNumber = 0;
};

// The term of a day: 2 from the start of term 2 on, else 1 (also while the
// start of term 2 is not known).
int termOf(const data::HijriDate &date, const std::optional<data::HijriDate> &term2Start);

// The start of term 2 that the clerk set for the chosen school ("D/M/Y"
// under the key term2_start of the school's settings in the program's own
// database), or nothing. Throws data::DbError. `notice` gets what the user
// must be told about opening that database (a damaged one set aside).
std::optional<data::HijriDate> term2Start(const data::Locations &locations,
                                          QString *notice = nullptr);
void setTerm2Start(const data::Locations &locations, const data::HijriDate &date,
                   QString *notice = nullptr);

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
    struct Stored
    {
        qint64 rowid = 0;
        QString number;
        int term = 0;
        RollMark mark;
    };
    QList<Stored> stored(const RollKey &key, const QStringList &numbers) const;
    // The body of save(), inside its transaction.
    RollChanges saveWithin(const RollKey &key, int term, const QList<RollStudent> &students,
                           bool write);
    // A writing save takes the write lock before it reads; a count only reads.
    void inTransaction(bool write, const std::function<void()> &work);

    data::Database &m_school;
};

} // namespace followup
