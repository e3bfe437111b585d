/*
 * Reads and writes the absence and lateness records of the school database, one table per
 * RecordKind as recordTable describes it. Reads go through m_school and split lists of student
 * numbers into IN clauses of at most Chunk values. Writes go through writable(), each in a
 * transaction watched by an OwnWrite whose done() gets the touched students after the commit.
 * markDay compares the wanted marks with what the database holds inside its transaction, then
 * turns the difference into inserts (through appendWithin), updates and deletes. dateKeySql turns
 * the three date columns into one sortable number for the range queries of datedTerms.
 */
#include "RecordStore.h"

#include "Database.h"

#include <QSqlQuery>

#include <limits>

namespace data {

namespace {

// Numbers per statement, well below the engine's limit of bound values.
constexpr qsizetype Chunk = 500;

// Day, month, year: the order in which dateValues binds them.
const QString onDate = QStringLiteral("date1_d = ? AND date1_m = ? AND date1_y = ?");

QVariantList dateValues(const HijriDate &date)
{
    return {date.day, date.month, date.year};
}

QString nonNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

// Accepts only a value whose number equals its integer part: 3 and 3.0 give 3, while 3.5, null or
// a text that is not a number give nothing.
std::optional<int> wholeNumber(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || number != static_cast<int>(number))
        return std::nullopt;
    return static_cast<int>(number);
}

std::optional<HijriDate> readDate(const QVariant &d, const QVariant &m, const QVariant &y)
{
    const auto day = wholeNumber(d);
    const auto month = wholeNumber(m);
    const auto year = wholeNumber(y);
    // Only ranges are checked: each part whole, the day 1 to 31, the month 1 to 12 and the year at
    // least 1. Any failure leaves the record undated.
    if (!day || !month || !year || *day < 1 || *day > 31 || *month < 1 || *month > 12 || *year < 1)
        return std::nullopt;
    return HijriDate{*day, *month, *year};
}

// The kind value as stored: absence keeps the text "1" or "2", lateness the
// number; a value that is neither is Other.
Excuse excuseOf(RecordKind kind, const QVariant &value)
{
    const RecordTable &table = recordTable(kind);
    if (kind == RecordKind::Absence) {
        const QString text = value.toString();
        return text == table.excused.toString()     ? Excuse::Excused
               : text == table.unexcused.toString() ? Excuse::Unexcused
                                                    : Excuse::Other;
    }
    // Lateness compares as whole numbers, so a value stored as a real matches an integer constant
    // of the same value. A null or fractional value gives nullopt, which equals neither constant
    // and falls to Other.
    const auto number = wholeNumber(value);
    return number == table.excused.toInt()     ? Excuse::Excused
           : number == table.unexcused.toInt() ? Excuse::Unexcused
                                               : Excuse::Other;
}

// The fields a read selects, in the order readRecord takes them.
QString recordFields(const RecordTable &table)
{
    // The column positions are the indices readRecord reads, 0 for rowid through 9 for mosalsal: a
    // change here needs the same change there.
    return QStringLiteral("rowid, numberh, %1, term, %2, %3, date1_d, date1_m, date1_y, mosalsal")
        .arg(table.kindField, table.reasonField, table.textField);
}

Record readRecord(RecordKind kind, const QSqlQuery &q)
{
    Record r;
    r.kind = kind;
    r.rowid = q.value(0).toLongLong();
    r.number = q.value(1).toString();
    r.excuse = excuseOf(kind, q.value(2));
    // A term that is null or not whole reads as 0.
    r.term = wholeNumber(q.value(3)).value_or(0);
    r.reasonCode = q.value(4);
    r.remark = q.value(5).toString();
    r.date = readDate(q.value(6), q.value(7), q.value(8));
    r.serial = q.value(9).toLongLong();
    return r;
}

// The stored values of a mark: the kind value, the reason code and the free
// reason, each kind keeping only its own (the other null).
QVariantList markValues(RecordKind kind, const DayMark &mark)
{
    const RecordTable &table = recordTable(kind);
    const bool absence = kind == RecordKind::Absence;
    // An excused absence keeps reason code 0, as every writer of records does.
    const QVariant code =
        mark.excused ? (absence ? QVariant(0) : QVariant()) : QVariant(mark.reasonCode);
    const QVariant text =
        mark.excused ? QVariant(nonNull(mark.remark).left(RemarkLength)) : QVariant();
    // For lateness an excused mark stores a null code. An unexcused mark of either kind stores its
    // reasonCode. Only an excused mark keeps a remark, cut to RemarkLength, with a null remark
    // stored as empty text.
    return {mark.excused ? table.excused : table.unexcused, code, text};
}

// n question marks, joined by the caller into an IN list or a VALUES clause of n bound values.
QStringList placeholders(qsizetype n)
{
    return QStringList(n, QStringLiteral("?"));
}

} // namespace

QString dateKeySql()
{
    // Valid parts give year * 10000 + month * 100 + day, so 15/3/1445 gives 14450315 and keys sort
    // as dates. A part out of range or fractional gives NULL, which drops the row from any BETWEEN
    // on the key.
    return QStringLiteral(
        "CASE WHEN date1_d BETWEEN 1 AND 31 AND date1_m BETWEEN 1 AND 12 "
        "AND date1_y BETWEEN 1 AND 99999 AND date1_d = CAST(date1_d AS INTEGER) "
        "AND date1_m = CAST(date1_m AS INTEGER) AND date1_y = CAST(date1_y AS INTEGER) "
        "THEN CAST(date1_y AS INTEGER) * 10000 + CAST(date1_m AS INTEGER) * 100 + "
        "CAST(date1_d AS INTEGER) END");
}

QString datedRecordsSql(RecordKind kind)
{
    const RecordTable &table = recordTable(kind);
    // The kind values are the program's own constants, written as literals.
    auto literal = [](const QVariant &v) {
        // A text constant is quoted so that the CASE compares text with text; a number is written
        // bare.
        return v.typeId() == QMetaType::QString
                   ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'')
                   : v.toString();
    };
    // excuse becomes 1 for excused, 2 for unexcused and 0 for any other value. Rows are read from
    // the table's datedCopy, not from its main table.
    return QStringLiteral(
               "SELECT numberh, term, date1_d, date1_m, date1_y, mosalsal, rowid AS seq, "
               "CASE %1 WHEN %2 THEN 1 WHEN %3 THEN 2 ELSE 0 END AS excuse FROM %4")
        .arg(table.kindField, literal(table.excused), literal(table.unexcused), table.datedCopy);
}

QString Record::reasonText() const
{
    return recordTable(kind).reasonText(reasonCode);
}

bool DayMark::sameAs(const DayMark &other) const
{
    // An unmarked side equals only another unmarked one; past this both are marked.
    if (!marked || !other.marked)
        return marked == other.marked;
    if (excused != other.excused)
        return false;
    // An excused mark is told apart by its remark, an unexcused one by its reason code; the other
    // field is ignored.
    return excused ? remark == other.remark : reasonCode == other.reasonCode;
}

QStringList recordReasons(RecordKind kind)
{
    return recordTable(kind).reasons;
}

Database &RecordStore::writable()
{
    // The writing methods need a store made with a writable connection.
    Q_ASSERT(m_writable);
    return *m_writable;
}

QHash<QString, qint64> RecordStore::countPerStudent(RecordKind kind,
                                                    const QStringList &numbers) const
{
    QHash<QString, qint64> counts;
    const QString table = recordTable(kind).table;
    // One query per chunk, so 1200 numbers run as 500, 500 and 200. An empty list runs no query
    // and returns an empty hash.
    for (qsizetype from = 0; from < numbers.size(); from += Chunk) {
        const QStringList chunk = numbers.mid(from, Chunk);
        QVariantList values;
        for (const QString &number : chunk)
            values.append(number);
        m_school.forEach(QStringLiteral("SELECT numberh, COUNT(*) FROM %1 WHERE numberh IN (%2) "
                                        "GROUP BY numberh")
                             .arg(table, placeholders(chunk.size()).join(QLatin1Char(','))),
                         values, [&counts](const QSqlQuery &q) {
                             // A student without records gets no entry, and the caller's value()
                             // lookup then gives 0.
                             counts.insert(q.value(0).toString(), q.value(1).toLongLong());
                         });
    }
    return counts;
}

Written RecordStore::append(RecordKind kind, const QList<NewRecord> &records)
{
    Written written;
    if (records.isEmpty())
        return written;
    // Made before the transaction so its reads come before the write. done() is reached only when
    // the transaction returned, so a failed append tells the follower nothing.
    const OwnWrite watch(writable());
    writable().transaction([&] { written = appendWithin(kind, records); });
    watch.done(written.touched);
    return written;
}

Written RecordStore::appendWithin(RecordKind kind, const QList<NewRecord> &records)
{
    Written written;
    Database &db = writable();
    {
        QStringList numbers;
        for (const NewRecord &r : records) {
            // touched also serves as the seen set, so each number enters the list once and the
            // count query binds no duplicates.
            if (!r.number.isNull() && !written.touched.numbers.contains(r.number))
                numbers.append(r.number);
            written.touched.add(r.number);
        }
        // The records each student already holds, read within the same transaction as the inserts.
        const QHash<QString, qint64> before = countPerStudent(kind, numbers);

        // A statement for each shape of record (excused or not, dated or
        // not), so that each record gets exactly its own fields and a field
        // not written keeps the table's default. They run in turns to keep
        // the records in order.
        const RecordTable &table = recordTable(kind);
        const bool absence = kind == RecordKind::Absence;
        QHash<int, QSqlQuery> statements;
        auto statementFor = [&](bool excused, bool dated) -> QSqlQuery & {
            // Shape 0 to 3 adds 1 for excused and 2 for dated: an excused dated record uses
            // statement 3, and each shape is prepared once per batch.
            const int shape = (excused ? 1 : 0) + (dated ? 2 : 0);
            auto it = statements.find(shape);
            if (it != statements.end())
                return *it;
            QStringList fields{QStringLiteral("numberh"), QStringLiteral("mosalsal"),
                               table.kindField, QStringLiteral("term")};
            if (dated)
                fields << QStringLiteral("date1_d") << QStringLiteral("date1_m")
                       << QStringLiteral("date1_y");
            // An excused lateness leaves the reason column out, so it keeps the table default; an
            // absence always writes it.
            if (!excused || absence)
                fields << table.reasonField;
            if (excused)
                fields << table.textField;
            return *statements.insert(
                shape,
                db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(table.table, fields.join(QStringLiteral(", ")),
                                    placeholders(fields.size()).join(QStringLiteral(", ")))));
        };
        for (const NewRecord &record : records) {
            // The serial continues after the student's existing records: a student who holds 4
            // records, given serial 1 here, is stored with serial 5.
            QSqlQuery &query = statementFor(record.excused, record.date.has_value());
            // A student without a number matches no record: the batch's serial stands.
            const qint64 serial =
                record.serial + (record.number.isNull() ? 0 : before.value(record.number));
            // Bindings must follow the field order built in statementFor: number, serial, kind
            // value, term, the three date parts, then reason and remark.
            int i = 0;
            query.bindValue(i++, record.number);
            query.bindValue(i++, serial);
            query.bindValue(i++, record.excused ? table.excused : table.unexcused);
            query.bindValue(i++, record.term);
            if (record.date) {
                for (const QVariant &v : dateValues(*record.date))
                    query.bindValue(i++, v);
            }
            if (record.excused) {
                if (absence)
                    query.bindValue(i++, 0); // an excused absence keeps reason code 0
                query.bindValue(i++, nonNull(record.remark));
            } else {
                query.bindValue(i++, record.reasonCode);
            }
            // A failing run leaves the loop, so written.records counts only the inserts that ran.
            db.run(query);
            ++written.records;
        }
    }
    return written;
}

QList<Record> RecordStore::ofDay(RecordKind kind, const HijriDate &day,
                                 const QStringList &numbers) const
{
    const RecordTable &table = recordTable(kind);
    QList<Record> records;
    for (qsizetype from = 0; from < numbers.size(); from += Chunk) {
        const QStringList chunk = numbers.mid(from, Chunk);
        QVariantList values = dateValues(day);
        for (const QString &number : chunk)
            values.append(number);
        // Within each chunk the records come in stored order; with more than Chunk numbers, that
        // order holds chunk by chunk only.
        m_school.forEach(QStringLiteral("SELECT %1 FROM %2 WHERE %3 AND numberh IN (%4) "
                                        "ORDER BY rowid")
                             .arg(recordFields(table), table.table, onDate,
                                  placeholders(chunk.size()).join(QLatin1Char(','))),
                         values, [&](const QSqlQuery &q) { records.append(readRecord(kind, q)); });
    }
    return records;
}

DayChanges RecordStore::markDay(RecordKind kind, const HijriDate &day, int term,
                                const QList<std::pair<QString, DayMark>> &marks, bool write)
{
    // Wraps the fixed list as the callback that the other overload calls inside its transaction.
    return markDay(
        kind, day, term, [&marks] { return marks; }, write);
}

DayChanges RecordStore::markDay(RecordKind kind, const HijriDate &day, int term,
                                const std::function<DayMarks()> &marksNow, bool write)
{
    const RecordTable &table = recordTable(kind);
    DayChanges changes;
    Database &db = writable();
    const OwnWrite watch(db);
    // A writing call takes the write lock before it reads, so two saves of
    // one day end as one or the other, never a mix; a count only reads.
    const auto inTransaction = [&db, write](const std::function<void()> &work) {
        // Without write, a plain transaction is enough, as nothing is written.
        write ? db.writeTransaction(work) : db.transaction(work);
    };
    inTransaction([&] {
        // The marks are fetched inside the transaction, so with write set they are read under the
        // same lock as the records they are compared with.
        const DayMarks marks = marksNow();
        QStringList numbers;
        for (const auto &[number, mark] : marks) {
            if (!number.isNull())
                numbers.append(number);
        }
        // What the database holds now, not what was shown: another window may
        // have written meanwhile, and a second save must find the first.
        QHash<QString, QList<Record>> held;
        for (const Record &record : ofDay(kind, day, numbers))
            held[record.number].append(record);

        QList<NewRecord> toAdd;
        QList<std::pair<qint64, DayMark>> toChange;
        QList<qint64> toRemove;
        QSet<QString> seen;
        for (const auto &[number, mark] : marks) {
            // Numberless marks are skipped, and for a repeated number only its first mark counts.
            if (number.isNull() || seen.contains(number))
                continue;
            seen.insert(number);
            const QList<Record> records = held.value(number);
            // An unmarked student loses every record of the day, and counts as touched only when
            // one existed.
            if (!mark.marked) {
                for (const Record &record : records)
                    toRemove.append(record.rowid);
                if (!records.isEmpty())
                    changes.touched.add(number);
                continue;
            }
            if (records.isEmpty()) {
                NewRecord r;
                r.number = number;
                // Serial 1 here becomes the student's record count plus 1 in appendWithin.
                r.serial = 1;
                r.excused = mark.excused;
                r.term = term;
                r.reasonCode = mark.reasonCode;
                r.remark = mark.remark.left(RemarkLength);
                r.date = day;
                toAdd.append(r);
                changes.touched.add(number);
                continue;
            }
            // Only the student's first record of the day is compared and updated; the others are
            // left as they are.
            const Record &first = records.first();
            // A null stored reason code reads as 0.
            const DayMark stored{true, first.excuse == Excuse::Excused, first.reasonCode.toInt(),
                                 first.remark};
            if (!stored.sameAs(mark) || first.term != term) {
                toChange.append({first.rowid, mark});
                changes.touched.add(number);
            }
        }
        changes.added = int(toAdd.size());
        changes.changed = int(toChange.size());
        changes.removed = int(toRemove.size());
        // A count-only call reports the sizes, leaves the database unchanged and returns no
        // touched students.
        if (!write) {
            changes.touched = {};
            return;
        }
        // Runs inside this transaction, so the additions, changes and removals all commit
        // together.
        appendWithin(kind, toAdd);
        for (const auto &[rowid, mark] : std::as_const(toChange)) {
            // The term and markValues' three values fill the four SET placeholders in order, and
            // the rowid comes last.
            db.exec(QStringLiteral("UPDATE %1 SET term = ?, %2 = ?, %3 = ?, %4 = ? WHERE rowid = ?")
                        .arg(table.table, table.kindField, table.reasonField, table.textField),
                    QVariantList{term} + markValues(kind, mark) + QVariantList{rowid});
        }
        for (qint64 rowid : std::as_const(toRemove))
            db.exec(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(table.table), {rowid});
    });
    // The follower is told only of a write; a count leaves it out.
    if (write)
        watch.done(changes.touched);
    return changes;
}

QSet<std::pair<qint64, qint64>> RecordStore::classesWithRecordOn(RecordKind kind,
                                                                 const HijriDate &day) const
{
    // Collects the distinct (alsaf, alfasel) pairs of enrolled students with a record of this kind
    // on the day. EnrolledStatus is bound after the three date values, for the placeholder of
    // enrolledCondition.
    QSet<std::pair<qint64, qint64>> classes;
    // One pass over the records, each of the day looking its student up by
    // number; the student's own columns are named as the enrolment condition
    // names them.
    m_school.forEach(QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM %1 r CROSS JOIN "
                                    "st_student ON st_student.numberh = r.numberh WHERE "
                                    "r.date1_d = ? AND r.date1_m = ? AND r.date1_y = ? AND %2")
                         .arg(recordTable(kind).table, enrolledCondition()),
                     dateValues(day) + QVariantList{EnrolledStatus}, [&](const QSqlQuery &q) {
                         classes.insert({q.value(0).toLongLong(), q.value(1).toLongLong()});
                     });
    return classes;
}

QList<Record> RecordStore::ofStudent(RecordKind kind, const QString &number) const
{
    const RecordTable &table = recordTable(kind);
    QList<Record> records;
    m_school.forEach(QStringLiteral("SELECT %1 FROM %2 WHERE numberh = ? ORDER BY rowid")
                         .arg(recordFields(table), table.table),
                     {number}, [&](const QSqlQuery &q) { records.append(readRecord(kind, q)); });
    return records;
}

ExcuseCounts RecordStore::excuseCounts(RecordKind kind, const QString &number, int term) const
{
    const RecordTable &table = recordTable(kind);
    const QString where =
        QStringLiteral("numberh = ? AND term = ? AND %1 = ?").arg(table.kindField);
    // Two separate counts, excused first, each limited to the student and the term.
    return {m_school.count(table.table, where, {number, term, table.excused}),
            m_school.count(table.table, where, {number, term, table.unexcused})};
}

qint64 RecordStore::countInTerm(RecordKind kind, int term,
                                const std::optional<QString> &number) const
{
    const QString table = recordTable(kind).table;
    // Without a number, counts the whole term over every student.
    return number
               ? m_school.count(table, QStringLiteral("numberh = ? AND term = ?"), {*number, term})
               : m_school.count(table, QStringLiteral("term = ?"), {term});
}

TouchedStudents RecordStore::studentsWhere(const QString &table, const QString &where,
                                           const QVariantList &values) const
{
    TouchedStudents students;
    m_school.forEach(QStringLiteral("SELECT DISTINCT numberh FROM %1 WHERE %2").arg(table, where),
                     values, [&students](const QSqlQuery &q) {
                         // A NULL numberh becomes a null QString, which add() records as
                         // unnumbered.
                         students.add(q.value(0).isNull() ? QString() : q.value(0).toString());
                     });
    return students;
}

Written RecordStore::deleteStudentTerm(RecordKind kind, const QString &number, int term)
{
    const QString table = recordTable(kind).table;
    Written written;
    Database &db = writable();
    const OwnWrite watch(db);
    db.transaction([&] {
        // The student is touched only when at least one row was removed.
        written.records =
            db.remove(table, QStringLiteral("numberh = ? AND term = ?"), {number, term});
        if (written.records > 0)
            written.touched.add(number);
    });
    watch.done(written.touched);
    return written;
}

Written RecordStore::deleteTerm(RecordKind kind, int term,
                                const std::function<void()> &beforeDeleting)
{
    const QString table = recordTable(kind).table;
    Written written;
    Database &db = writable();
    const OwnWrite watch(db);
    db.transaction([&] {
        // Reading first holds the file's shared lock for the rest of the
        // transaction, so no other program can change it meanwhile.
        written.touched = studentsWhere(table, QStringLiteral("term = ?"), {term});
        // Runs inside the transaction, after the students are read and before any row is removed;
        // if it throws, the removal is not reached.
        if (beforeDeleting)
            beforeDeleting();
        written.records = db.remove(table, QStringLiteral("term = ?"), {term});
    });
    watch.done(written.touched);
    return written;
}

Written RecordStore::repairReasonCodes()
{
    const RecordTable &absence = recordTable(RecordKind::Absence);
    // Absence records with a NULL reason code get 0. The students are read first, inside the same
    // transaction, so touched names exactly the rows the update changes.
    const QString where = QStringLiteral("%1 IS NULL").arg(absence.reasonField);
    Written written;
    Database &db = writable();
    const OwnWrite watch(db);
    db.transaction([&] {
        written.touched = studentsWhere(absence.table, where, {});
        written.records = db.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3")
                                      .arg(absence.table, absence.reasonField, where),
                                  {0});
    });
    watch.done(written.touched);
    return written;
}

QHash<QString, ExcuseCounts> RecordStore::absenceCounts(const QString &where,
                                                        const QVariantList &values) const
{
    const RecordTable &absence = recordTable(RecordKind::Absence);
    // One pass over the records in stored order, counted per student here:
    // grouping them in the engine sorts them by student first, which costs
    // more than the school grows.
    const QString sql = QStringLiteral("SELECT numberh, %2 = ? FROM %1 WHERE %2 IN (?, ?) AND "
                                       "numberh IS NOT NULL%3")
                            .arg(absence.table, absence.kindField);
    QHash<QString, ExcuseCounts> counts;
    // Bound in order: the excused value for the comparison in the select list, then the excused
    // and unexcused values for the IN list, then the caller's values. The filter is joined with
    // AND only when where is set.
    m_school.forEach(sql.arg(where.isEmpty() ? QString() : QStringLiteral(" AND ") + where),
                     QVariantList{absence.excused, absence.excused, absence.unexcused} + values,
                     [&counts](const QSqlQuery &q) {
                         ExcuseCounts &c = counts[q.value(0).toString()];
                         // The second column is 1 only for excused rows; the IN list already
                         // dropped every other kind value.
                         ++(q.value(1).toInt() == 1 ? c.excused : c.unexcused);
                     });
    return counts;
}

DatedTerms RecordStore::datedTerms(const std::optional<HijriDate> &from,
                                   const std::optional<HijriDate> &to) const
{
    // An open end becomes 0 or the largest qint64, so every valid key falls in range.
    const qint64 low = from ? dateKey(*from) : 0;
    const qint64 high = to ? dateKey(*to) : std::numeric_limits<qint64>::max();
    std::optional<qint64> firstTerm2;
    std::optional<qint64> lastTerm1;
    std::optional<qint64> first;
    // Keeps the smallest non-null value seen over both tables.
    auto lower = [](std::optional<qint64> &held, const QVariant &v) {
        if (!v.isNull() && (!held || v.toLongLong() < *held))
            held = v.toLongLong();
    };
    for (RecordKind kind : {RecordKind::Absence, RecordKind::Lateness}) {
        // For each table: the earliest term-2 key, the latest term-1 key and the earliest key of
        // all, within the range. Rows with a NULL key drop out.
        m_school.forEach(QStringLiteral("SELECT MIN(CASE WHEN term = 2 THEN k END), "
                                        "MAX(CASE WHEN term = 1 THEN k END), MIN(k) FROM "
                                        "(SELECT term, %1 AS k FROM %2) WHERE k BETWEEN ? AND ?")
                             .arg(dateKeySql(), recordTable(kind).table),
                         {low, high}, [&](const QSqlQuery &q) {
                             lower(firstTerm2, q.value(0));
                             if (!q.value(1).isNull() &&
                                 (!lastTerm1 || q.value(1).toLongLong() > *lastTerm1))
                                 lastTerm1 = q.value(1).toLongLong();
                             lower(first, q.value(2));
                         });
    }
    auto date = [](const std::optional<qint64> &key) {
        return key ? std::optional(dateFromKey(*key)) : std::nullopt;
    };
    // Each part is nullopt when no record of either kind supplied it.
    return {date(firstTerm2), date(lastTerm1), date(first)};
}

} // namespace data
