/*
 * Turns grid rows into one record per day and appends them through data::RecordStore. save first
 * counts the rows that carry days and returns early when there are none. It then builds the
 * records with an empty existing map, so serials are counted within the batch only, and hands them
 * to the data store. buildRecords keeps a running count per student number, so a student's excused
 * batch and unexcused batch get consecutive serials.
 */
#include "RecordStore.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace recording {

namespace {

QString nonNull(const QString &text)
{
    // Excused records always get a non-null remark: empty reason text becomes "".
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

QList<NewRecord> buildRecords(const QList<EntryRow> &rows, int term,
                              const QHash<QString, qint64> &existing)
{
    // A copy, so the caller's map stays unchanged while batches add to the count.
    QHash<QString, qint64> counts = existing;
    QList<NewRecord> records;
    auto appendBatch = [&](const EntryRow &row, int days, bool excused) {
        // A student without a number matches no record, so each batch starts at 1.
        qint64 &count = counts[row.number];
        const qint64 before = row.number.isNull() ? 0 : count;
        // Example: existing {"7": 3} and a row with 2 excused and 1 unexcused days gives serials 4
        // and 5 (excused), then 6 (unexcused), and the count ends at 6.
        for (int k = 1; k <= days; ++k) {
            NewRecord record;
            record.number = row.number;
            record.serial = int(before + k);
            record.excused = excused;
            record.term = term;
            if (excused)
                record.remark = nonNull(row.excusedReason);
            else
                record.reasonCode = row.reasonIndex < 0 ? 0 : row.reasonIndex;
            records.append(record);
        }
        // For a student without a number this still writes to the shared null-key entry, but the
        // next batch reads 0 again through the test above.
        count = before + days;
    };
    for (const EntryRow &row : rows) {
        if (!row.hasStudent)
            continue;
        if (row.excusedDays > 0)
            appendBatch(row, row.excusedDays, true);
        if (row.unexcusedDays > 0)
            appendBatch(row, row.unexcusedDays, false);
    }
    return records;
}

RecordStore::RecordStore(data::Database &school, RecordKind kind) : m_school(school), m_kind(kind)
{}

QHash<QString, qint64> RecordStore::countRecords(const QStringList &numbers) const
{
    return data::RecordStore(std::as_const(m_school)).countPerStudent(m_kind, numbers);
}

SaveResult RecordStore::save(const QList<EntryRow> &rows, int term)
{
    SaveResult result;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const EntryRow &row = rows.at(r);
        // Rows with zero or negative days in both columns give no records and are not reported as
        // saved.
        if (!row.hasStudent || (row.excusedDays <= 0 && row.unexcusedDays <= 0))
            continue;
        // savedRows holds indexes into rows, which the window uses to clear the same grid rows.
        result.savedRows.append(int(r));
        // Negative day counts add nothing to the totals.
        result.excused += row.excusedDays > 0 ? row.excusedDays : 0;
        result.unexcused += row.unexcusedDays > 0 ? row.unexcusedDays : 0;
    }
    // No data store is opened when there is nothing to write.
    if (result.savedRows.isEmpty())
        return result;
    // Serials counted within the batch; the store adds each student's
    // records so far, read in the same transaction as the writing.
    result.touched =
        data::RecordStore(m_school).append(m_kind, buildRecords(rows, term, {})).touched;
    // If append throws, the exception leaves this method and no result is returned.
    return result;
}

} // namespace recording
