#include "RecordStore.h"

#include "data/Database.h"

#include <QSqlQuery>

namespace recording {

namespace {

// Numbers per grouped count, well below the engine's limit of bound values.
constexpr qsizetype CountChunk = 500;

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

QList<NewRecord> buildRecords(const QList<EntryRow> &rows, int term,
                              const QHash<QString, qint64> &existing)
{
    QHash<QString, qint64> counts = existing;
    QList<NewRecord> records;
    auto appendBatch = [&](const EntryRow &row, int days, bool excused) {
        // A student without a number matches no record, so each batch starts at 1.
        qint64 &count = counts[row.number];
        const qint64 before = row.number.isNull() ? 0 : count;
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
    QHash<QString, qint64> counts;
    const QString table = data::recordTable(m_kind).table;
    for (qsizetype from = 0; from < numbers.size(); from += CountChunk) {
        const QStringList chunk = numbers.mid(from, CountChunk);
        QStringList marks(chunk.size(), QStringLiteral("?"));
        QVariantList values;
        for (const QString &number : chunk)
            values.append(number);
        m_school.forEach(QStringLiteral("SELECT numberh, COUNT(*) FROM %1 WHERE numberh IN (%2) "
                                        "GROUP BY numberh")
                             .arg(table, marks.join(QLatin1Char(','))),
                         values, [&counts](const QSqlQuery &q) {
                             counts.insert(q.value(0).toString(), q.value(1).toLongLong());
                         });
    }
    return counts;
}

SaveResult RecordStore::save(const QList<EntryRow> &rows, int term)
{
    SaveResult result;
    QStringList numbers;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const EntryRow &row = rows.at(r);
        if (!row.hasStudent || (row.excusedDays <= 0 && row.unexcusedDays <= 0))
            continue;
        result.savedRows.append(int(r));
        result.excused += row.excusedDays > 0 ? row.excusedDays : 0;
        result.unexcused += row.unexcusedDays > 0 ? row.unexcusedDays : 0;
        if (!row.number.isNull() && !numbers.contains(row.number))
            numbers.append(row.number);
    }
    if (result.savedRows.isEmpty())
        return result;
    const data::OwnWrite write(m_school);
    m_school.transaction([&] {
        const QList<NewRecord> records = buildRecords(rows, term, countRecords(numbers));
        for (const NewRecord &record : records)
            result.touched.add(record.number);
        append(records);
    });
    write.done(result.touched);
    return result;
}

void RecordStore::append(const QList<NewRecord> &records)
{
    // Two statements, so that each kind of record gets exactly its own fields
    // and a field not written keeps the table's default. They run in turns to
    // keep the records in grid order.
    const data::RecordTable &facts = data::recordTable(m_kind);
    const QString table = facts.table;
    const bool absence = m_kind == RecordKind::Absence;
    const QString kindField = facts.kindField;
    // An excused absence also gets reason code 0; an excused lateness none.
    const QString excusedFields =
        QStringLiteral("numberh, mosalsal, %1, term, %2")
            .arg(kindField, absence ? facts.reasonField + QStringLiteral(", ") + facts.textField
                                    : facts.textField);
    const QString unexcusedFields =
        QStringLiteral("numberh, mosalsal, %1, term, %2").arg(kindField, facts.reasonField);
    const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)");
    QSqlQuery excused = m_school.prepare(
        insert.arg(table, excusedFields,
                   absence ? QStringLiteral("?, ?, ?, ?, ?, ?") : QStringLiteral("?, ?, ?, ?, ?")));
    QSqlQuery unexcused =
        m_school.prepare(insert.arg(table, unexcusedFields, QStringLiteral("?, ?, ?, ?, ?")));

    const QVariant excusedKind = data::recordTable(m_kind).excused;
    const QVariant unexcusedKind = data::recordTable(m_kind).unexcused;
    for (const NewRecord &record : records) {
        QSqlQuery &query = record.excused ? excused : unexcused;
        int i = 0;
        query.bindValue(i++, record.number);
        query.bindValue(i++, record.serial);
        query.bindValue(i++, record.excused ? excusedKind : unexcusedKind);
        query.bindValue(i++, record.term);
        if (record.excused) {
            if (absence)
                query.bindValue(i++, 0); // no reason code on an excused absence
            query.bindValue(i++, record.remark);
        } else {
            query.bindValue(i++, record.reasonCode);
        }
        m_school.run(query);
    }
}

} // namespace recording
