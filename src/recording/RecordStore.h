#pragma once

#include "data/RecordStore.h"

#include "RecordKind.h"

#include <QHash>
#include <QList>
#include <QString>

namespace data {
class Database;
}

namespace recording {

// What one grid row hands to a save.
struct EntryRow
{
    bool hasStudent = false; // false for row 0 before a display or after an empty one
    QString number;          // the student's numberh
    int excusedDays = 0;
    QString excusedReason; // free text, written on excused records
    int unexcusedDays = 0;
    int reasonIndex = -1; // chosen entry of the reason list, -1 for none
};

// One record to append: one day of one student.
using data::NewRecord;

// Turns the typed rows into records, in grid order: for each row first its
// excused days, then its unexcused days. A student's serials continue from
// the number of records the student already has (`existing`), counting the
// records built here for earlier batches too. No reason chosen gives code 0.
QList<NewRecord> buildRecords(const QList<EntryRow> &rows, int term,
                              const QHash<QString, qint64> &existing);

struct SaveResult
{
    int excused = 0;      // records added
    int unexcused = 0;    // records added
    QList<int> savedRows; // grid rows that received records
    data::TouchedStudents touched;
};

// The grids' save: absence or lateness records appended through the school's
// record store.
class RecordStore
{
public:
    RecordStore(data::Database &school, RecordKind kind);

    // How many records each student has in the table (every term and kind).
    // Students without records are not in the result.
    QHash<QString, qint64> countRecords(const QStringList &numbers) const;

    // Appends the records of every row as one transaction: all of them or,
    // when the engine fails, none (the DbError then reaches the caller).
    SaveResult save(const QList<EntryRow> &rows, int term);

private:
    void append(const QList<NewRecord> &records);

    data::Database &m_school;
    RecordKind m_kind;
};

} // namespace recording
