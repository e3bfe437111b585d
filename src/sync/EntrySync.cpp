#include "EntrySync.h"

#include "BuildSource.h"

#include "data/ArabicText.h"
#include "data/Database.h"
#include "data/Recovery.h"
#include "data/SchoolFacts.h"
#include "data/WorkingSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <limits>
#include <optional>

namespace entrysync {

namespace {

// The school database is read through the working database's connection,
// so that its rows are copied inside the engine and every read of the entry
// sees the school as it stood when the entry began.
const QString schoolAlias = QStringLiteral("school");

QString schoolTable(const QString &table)
{
    return schoolAlias + QLatin1Char('.') + table;
}

// The nine counts of one student's records, as Full_Tabel and Full_Tkeer
// store them, in the order of their fields there.
struct RecordTotals
{
    QVariantList counts{0, 0, 0, 0, 0, 0, 0, 0, 0}; // f1a f1b f2a f2b ma Mb MMM MF1 MF2
    qint64 first = 0;                               // rowid of the student's first record
};

using data::RecordTable;

const RecordTable &absenceTable = data::recordTable(data::RecordKind::Absence);
const RecordTable &latenessTable = data::recordTable(data::RecordKind::Lateness);

// Per student number: its totals. `numbers` keeps the numbers in the order
// of each one's first record.
struct RecordPass
{
    QStringList numbers;
    QHash<QString, RecordTotals> totals;
};

using NameRow = QVariantList; // numberh, Full_Name, alsaf, alfasel

const QStringList nameFields = {QStringLiteral("numberh"), QStringLiteral("Full_Name"),
                                QStringLiteral("alsaf"), QStringLiteral("alfasel")};

const QStringList totalFields = {
    QStringLiteral("numberh"), QStringLiteral("Full_Name"), QStringLiteral("alsaf"),
    QStringLiteral("alfasel"), QStringLiteral("f1a"),       QStringLiteral("f1b"),
    QStringLiteral("f2a"),     QStringLiteral("f2b"),       QStringLiteral("ma"),
    QStringLiteral("Mb"),      QStringLiteral("MMM"),       QStringLiteral("MF1"),
    QStringLiteral("MF2")};

// The rows built from a student's records are keyed (their rowid) by those
// records, so that they stand in the order a full build gives them and the
// rows of one student can be replaced in their place: a dated copy keeps the
// rowid of its record, a row of St_Name takes the rowid of the student's first
// absence record, and a row of Full_Tabel or Full_Tkeer that of the St_Name
// row times keyPlaces plus its place among the student's rows of sqr1 (more
// than one only where a grade or section code repeats).
constexpr qint64 keyPlaces = 8192;

std::optional<qint64> totalsKey(qint64 first, qint64 place)
{
    if (first < 0 || first >= std::numeric_limits<qint64>::max() / keyPlaces - 1 ||
        place >= keyPlaces)
        return std::nullopt;
    return first * keyPlaces + place;
}

// The nine counts of RecordTotals::counts, then the rowid of the first record,
// as aggregates of a record table grouped by student, with their bound
// values. The engine compares kind and term with the bound values the counts
// are defined by, so a record whose term is neither 1 nor 2 is left out of
// every count that asks for a term, and likewise for its kind.
std::pair<QString, QVariantList> totalsAggregates(const RecordTable &table)
{
    const QString kindIs = table.kindField + QStringLiteral(" = ?");
    const QString termAndKind = QStringLiteral("term = ? AND ") + kindIs;
    const QVariant excused = table.excused;
    const QVariant unexcused = table.unexcused;
    // In the order of RecordTotals::counts; an empty condition counts every record.
    const QList<std::pair<QString, QVariantList>> counts = {
        {termAndKind, {1, excused}},       // f1a
        {termAndKind, {1, unexcused}},     // f1b
        {termAndKind, {2, excused}},       // f2a
        {termAndKind, {2, unexcused}},     // f2b
        {kindIs, {excused}},               // ma
        {kindIs, {unexcused}},             // Mb
        {QString(), {}},                   // MMM
        {QStringLiteral("term = ?"), {1}}, // MF1
        {QStringLiteral("term = ?"), {2}}, // MF2
    };
    QStringList sums;
    QVariantList values;
    for (const auto &[condition, bound] : counts) {
        sums << (condition.isEmpty()
                     ? QStringLiteral("COUNT(*)")
                     : QStringLiteral("SUM(CASE WHEN %1 THEN 1 ELSE 0 END)").arg(condition));
        values << bound;
    }
    sums << QStringLiteral("MIN(rowid)");
    return {sums.join(QStringLiteral(", ")), values};
}

// One row of totalsAggregates after its key.
RecordTotals readTotals(const QSqlQuery &q, int from)
{
    RecordTotals totals;
    for (int i = 0; i < 9; ++i)
        totals.counts[i] = q.value(from + i).toLongLong();
    totals.first = q.value(from + 9).toLongLong();
    return totals;
}

// The parts that exist, each followed by one blank (the stored form of a
// whole name); null only when the student has no name part at all.
QVariant fullName(const QSqlQuery &q, int firstPart)
{
    const QString name = data::displayName(q.value(firstPart), q.value(firstPart + 1),
                                           q.value(firstPart + 2), q.value(firstPart + 3));
    return name.isEmpty() ? QVariant() : QVariant(name + QLatin1Char(' '));
}

// The ten steps of the entry, set-based: each school table is read with a
// few whole-table statements, never once per student, and every working
// table is emptied and refilled inside the caller's transaction.
class EntrySequence
{
public:
    // `workingPath` is where the working database is kept; `working` may be
    // a new one being built beside it.
    EntrySequence(data::Database &working, const QString &workingPath, const StepProgress &progress)
        : m_working(working), m_workingPath(workingPath), m_progress(progress)
    {}

    QList<TableCount> run();
    // False when a student's rows could not be keyed (see totalsKey) and
    // were appended in order instead.
    bool rowKeys() const { return m_rowKeys; }

    // The error as the user is told it: which step stopped at which table,
    // and that the working database is as it was.
    data::DbError explain(const data::DbError &error, const QString &schoolPath) const;

private:
    void begin(const QString &step);
    void at(const QString &table, bool inSchool)
    {
        m_table = table;
        m_inSchool = inSchool;
    }
    void empty(const QString &table);
    void done(const QString &table, qint64 rows) { m_counts.append({table, rows}); }

    RecordPass totalRecords(const RecordTable &table);
    void copyTable(const QString &source, const QString &target, const QStringList &fields);
    void readStudents(const RecordPass &absence);
    void writeTotals(const QString &table, const RecordPass &pass);
    void writeHeader();

    data::Database &m_working;
    QString m_workingPath;
    const StepProgress &m_progress;
    QList<TableCount> m_counts;

    // Rows of sqr1, and the ALL_Name rows kept from the read of st_student.
    QList<NameRow> m_listed;
    QList<NameRow> m_enrolled;
    // Each student's first absence record, which keys the student's rows.
    QHash<QString, RecordTotals> m_absence;
    bool m_rowKeys = true;

    QString m_step;
    QString m_table;
    bool m_inSchool = false;
};

void EntrySequence::begin(const QString &step)
{
    m_step = step;
    if (m_progress) {
        for (const Step &s : entrySteps()) {
            if (s.name == step)
                m_progress(s);
        }
    }
}

void EntrySequence::empty(const QString &table)
{
    at(table, false);
    m_working.remove(table);
}

QList<TableCount> EntrySequence::run()
{
    // CALL_GAYBEEN: the numbers of the students with absence records, in the
    // order of their first record. The same grouped read gives the absence
    // totals that All_Data writes.
    begin(QStringLiteral("CALL_GAYBEEN"));
    const RecordPass absence = totalRecords(absenceTable);

    begin(QStringLiteral("st_fosool_Data"));
    copyTable(QStringLiteral("st_fosool"), QStringLiteral("st_fosool"),
              {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")});

    begin(QStringLiteral("st_sofoof_Data"));
    copyTable(QStringLiteral("st_sofoof"), QStringLiteral("st_sofoof"),
              {QStringLiteral("alsaf"), QStringLiteral("safname")});

    begin(QStringLiteral("Add_Name"));
    readStudents(absence);

    // Both totals list the students sqr1 gives now, after the tables it reads
    // were refilled for this school.
    begin(QStringLiteral("All_Data"));
    at(QStringLiteral("sqr1"), false);
    m_working.forEach(QStringLiteral("SELECT numberh, Full_Name, safname, faslname FROM sqr1"), {},
                      [this](const QSqlQuery &q) {
                          m_listed.append({q.value(0), q.value(1), q.value(2), q.value(3)});
                      });
    writeTotals(QStringLiteral("Full_Tabel"), absence);

    begin(QStringLiteral("All_Tkeer"));
    writeTotals(QStringLiteral("Full_Tkeer"), totalRecords(latenessTable));

    begin(QStringLiteral("MUDEER1"));
    writeHeader();

    // Each record's copy keeps its rowid (see totalsKey).
    const QStringList recordFields = {QStringLiteral("rowid"),    QStringLiteral("numberh"),
                                      QStringLiteral("mosalsal"), QStringLiteral("date1_d"),
                                      QStringLiteral("date1_m"),  QStringLiteral("date1_y")};
    begin(QStringLiteral("Ghyab_Date"));
    copyTable(absenceTable.table, absenceTable.datedCopy,
              recordFields + QStringList{absenceTable.kindField, QStringLiteral("term")});

    begin(QStringLiteral("Takhir_Data"));
    copyTable(latenessTable.table, latenessTable.datedCopy,
              recordFields + QStringList{latenessTable.kindField, QStringLiteral("term")});

    begin(QStringLiteral("ALL_NAME"));
    empty(QStringLiteral("ALL_Name"));
    m_working.insertMany(QStringLiteral("ALL_Name"), nameFields, m_enrolled);
    done(QStringLiteral("ALL_Name"), m_enrolled.size());

    m_step.clear();
    return m_counts;
}

// One grouped read of a record table: per student number, the nine counts.
// Records without a number are in no group.
RecordPass EntrySequence::totalRecords(const RecordTable &table)
{
    at(table.table, true);
    const auto [aggregates, values] = totalsAggregates(table);
    RecordPass pass;
    m_working.forEachGroupStored(schoolTable(table.table), QStringLiteral("numberh"), aggregates,
                                 values, [&pass](const QSqlQuery &q) {
                                     const QString number = q.value(0).toString();
                                     pass.numbers.append(number);
                                     pass.totals.insert(number, readTotals(q, 1));
                                 });
    return pass;
}

void EntrySequence::copyTable(const QString &source, const QString &target,
                              const QStringList &fields)
{
    empty(target);
    at(source, true);
    done(target, m_working.appendFrom(schoolTable(source), fields, target));
}

// Add_Name from one read of st_student: St_Name lists the students with
// absence records in the order of their first record, each from the first
// row with its number, whatever its status. The rows of the enrolled
// students are kept for ALL_NAME.
void EntrySequence::readStudents(const RecordPass &absence)
{
    m_absence = absence.totals;
    const QStringList &absentNumbers = absence.numbers;
    const QSet<QString> wanted(absentNumbers.cbegin(), absentNumbers.cend());
    QHash<QString, NameRow> firstRow;
    at(QStringLiteral("st_student"), true);
    m_working.forEachStored(
        schoolTable(QStringLiteral("st_student")),
        QStringLiteral("numberh, name1, name2, name3, name4, alsaf, alfasel, "
                       "CASE WHEN %1 THEN 1 ELSE 0 END")
            .arg(data::enrolledCondition()),
        {data::EnrolledStatus}, [&](const QSqlQuery &q) {
            const NameRow row{q.value(0), fullName(q, 1), q.value(5), q.value(6)};
            if (q.value(7).toInt() == 1)
                m_enrolled.append(row);
            if (row.first().isNull())
                return;
            const QString number = row.first().toString();
            if (wanted.contains(number) && !firstRow.contains(number))
                firstRow.insert(number, row);
        });

    empty(QStringLiteral("St_Name"));
    QList<NameRow> names;
    for (const QString &number : absentNumbers) {
        // A number whose student row is gone is left out; the others still come.
        const auto it = firstRow.constFind(number);
        if (it != firstRow.cend())
            names.append(QVariantList{m_absence.value(number).first} + *it);
    }
    m_working.insertMany(QStringLiteral("St_Name"),
                         QStringList{QStringLiteral("rowid")} + nameFields, names);
    done(QStringLiteral("St_Name"), names.size());
}

// One row per row of sqr1, a student without records with nine zeros.
void EntrySequence::writeTotals(const QString &table, const RecordPass &pass)
{
    empty(table);
    QList<QVariantList> totals;
    totals.reserve(m_listed.size());
    const RecordTotals none;
    QVariant last;
    qint64 place = 0;
    for (const NameRow &student : std::as_const(m_listed)) {
        const QString number = student.first().toString();
        const auto it =
            student.first().isNull() ? pass.totals.cend() : pass.totals.constFind(number);
        place = student.first() == last ? place + 1 : 0;
        last = student.first();
        const std::optional<qint64> key = totalsKey(m_absence.value(number).first, place);
        m_rowKeys = m_rowKeys && key;
        totals.append(QVariantList{key.value_or(0)} + student +
                      (it == pass.totals.cend() ? none : *it).counts);
    }
    if (m_rowKeys) {
        m_working.insertMany(table, QStringList{QStringLiteral("rowid")} + totalFields, totals);
    } else {
        for (QVariantList &row : totals)
            row.removeFirst();
        m_working.insertMany(table, totalFields, totals);
    }
    done(table, totals.size());
}

// MUDEER1: the first row of each header table; what a table lacks stays null.
void EntrySequence::writeHeader()
{
    QVariantList start{QVariant(), QVariant(), QVariant()};
    bool first = true;
    at(QStringLiteral("sch_start1"), true);
    m_working.forEachStored(schoolTable(QStringLiteral("sch_start1")),
                            QStringLiteral("aamderasi, manager, edarah1"), {},
                            [&](const QSqlQuery &q) {
                                if (first)
                                    start = {q.value(0), q.value(1), q.value(2)};
                                first = false;
                            });
    QVariant schoolName;
    first = true;
    at(QStringLiteral("sch_school1"), true);
    m_working.forEachStored(schoolTable(QStringLiteral("sch_school1")),
                            QStringLiteral("schoolname"), {}, [&](const QSqlQuery &q) {
                                if (first)
                                    schoolName = q.value(0);
                                first = false;
                            });
    empty(QStringLiteral("mudeer"));
    m_working.insertMany(QStringLiteral("mudeer"),
                         {QStringLiteral("aamd"), QStringLiteral("muder"), QStringLiteral("idarh"),
                          QStringLiteral("mdrsh")},
                         {start + QVariantList{schoolName}});
    done(QStringLiteral("mudeer"), 1);
}

data::DbError EntrySequence::explain(const data::DbError &error, const QString &schoolPath) const
{
    const QString working = QFileInfo(m_workingPath).fileName();
    // A new working database is told by the name it was to have.
    const QString file = error.file() == m_working.path() ? m_workingPath : error.file();
    if (m_step.isEmpty()) {
        return data::DbError(error.kind(), file, error.details(), error.statement())
            .within(QStringLiteral("تعذر الدخول، وبقيت %1 كما كانت قبل الدخول.").arg(working));
    }
    // The step in the clerk's words; its internal name and the table go to the
    // details with the engine's reason. A school table's failure is told as
    // the school database's.
    QString where = m_step;
    for (const Step &s : entrySteps()) {
        if (s.name == m_step)
            where = QStringLiteral("الخطوة %1 من %2 (%3)").arg(s.number).arg(s.count).arg(s.phrase);
    }
    const data::DbError told(
        error.kind(), m_inSchool ? schoolPath : file,
        QStringLiteral("step %1, table %2: %3").arg(m_step, m_table, error.details()),
        error.statement());
    return told.within(
        QStringLiteral("تعذر الدخول: توقفت %1، وبقيت %2 كما كانت قبل الدخول.").arg(where, working));
}

} // namespace

const QList<Step> &entrySteps()
{
    static const QList<Step> steps = [] {
        const QList<std::pair<QString, QString>> named = {
            {QStringLiteral("CALL_GAYBEEN"), QStringLiteral("جمع قائمة الطلاب الغائبين")},
            {QStringLiteral("st_fosool_Data"), QStringLiteral("نسخ الفصول")},
            {QStringLiteral("st_sofoof_Data"), QStringLiteral("نسخ الصفوف")},
            {QStringLiteral("Add_Name"), QStringLiteral("نسخ أسماء الطلاب الغائبين")},
            {QStringLiteral("All_Data"), QStringLiteral("حساب مجاميع الغياب")},
            {QStringLiteral("All_Tkeer"), QStringLiteral("حساب مجاميع التأخير")},
            {QStringLiteral("MUDEER1"), QStringLiteral("نسخ بيانات المدرسة")},
            {QStringLiteral("Ghyab_Date"), QStringLiteral("نسخ سجلات الغياب")},
            {QStringLiteral("Takhir_Data"), QStringLiteral("نسخ سجلات التأخير")},
            {QStringLiteral("ALL_NAME"), QStringLiteral("نسخ أسماء جميع الطلاب")},
        };
        QList<Step> list;
        for (const auto &[name, phrase] : named)
            list.append({name, phrase, int(list.size()) + 1, int(named.size())});
        return list;
    }();
    return steps;
}

QString progressText(const Step &step)
{
    return QStringLiteral("الخطوة %1 من %2: %3").arg(step.number).arg(step.count).arg(step.phrase);
}

namespace {

// Runs the entry sequence on an open working database.
// The school's identity, taken before it is read, is kept with what was built.
QList<TableCount> fill(data::Database &working, const QString &workingPath,
                       const QString &schoolDbPath, const StepProgress &progress)
{
    EntrySequence sequence(working, workingPath, progress);
    const SchoolIdentity source = identifySchool(schoolDbPath);
    QList<TableCount> counts;
    try {
        working.withAttached(schoolDbPath, schoolAlias, [&] {
            working.transaction([&] {
                counts = sequence.run();
                recordBuildSource(working, source, sequence.rowKeys());
            });
        });
    } catch (const data::DbError &e) {
        throw sequence.explain(e, schoolDbPath);
    }
    return counts;
}

} // namespace

namespace {

// Numbers per statement, well below the engine's limit of bound values.
constexpr qsizetype numbersPerStatement = 400;

// A student's rows whose key would not fit: the refresh gives way to a full build.
struct KeyDoesNotFit
{
};

// The rows built from the records of some students, made anew as the entry
// makes them, inside the caller's transaction. `where` picks the students
// ("numberh IN (?, ?)") in every table it is used on.
class StudentRows
{
public:
    StudentRows(data::Database &working, const QString &where, const QVariantList &numbers)
        : m_working(working), m_where(where), m_numbers(numbers)
    {}

    // Only the copies that differ are written: a student's records lie all
    // over the table, and rewriting them all would write most of its pages.
    // Copies of records gone or changed go, then records not copied yet come.
    void copyRecords()
    {
        for (const RecordTable *table : {&absenceTable, &latenessTable}) {
            const QStringList fields = {QStringLiteral("numberh"), QStringLiteral("mosalsal"),
                                        QStringLiteral("date1_d"), QStringLiteral("date1_m"),
                                        QStringLiteral("date1_y"), table->kindField,
                                        QStringLiteral("term")};
            QStringList same;
            for (const QString &field : fields)
                same << QStringLiteral("s.%1 IS %2.%1").arg(field, table->datedCopy);
            m_working.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND NOT EXISTS (SELECT 1 FROM "
                                          "%3 s WHERE s.rowid = %1.rowid AND %4)")
                               .arg(table->datedCopy, m_where, schoolTable(table->table),
                                    same.join(QStringLiteral(" AND "))),
                           m_numbers);
            const QString list = fields.join(QLatin1Char(','));
            m_working.exec(QStringLiteral("INSERT INTO %1 (rowid,%2) SELECT rowid,%2 FROM %3 s "
                                          "WHERE %4 AND NOT EXISTS (SELECT 1 FROM %1 c WHERE "
                                          "c.rowid = s.rowid)")
                               .arg(table->datedCopy, list, schoolTable(table->table), m_where),
                           m_numbers);
        }
    }

    void writeNamesAndTotals()
    {
        const QHash<QString, RecordTotals> absence = totals(absenceTable);
        const QHash<QString, RecordTotals> lateness = totals(latenessTable);

        // St_Name: each student with absence records, from the first row with
        // the number, whatever its status.
        m_working.exec(QStringLiteral("DELETE FROM St_Name WHERE ") + m_where, m_numbers);
        QList<QVariantList> names;
        QSet<QString> named;
        m_working.forEach(
            QStringLiteral("SELECT numberh, name1, name2, name3, name4, alsaf, alfasel FROM %1 "
                           "WHERE %2 ORDER BY rowid")
                .arg(schoolTable(QStringLiteral("st_student")), m_where),
            m_numbers, [&](const QSqlQuery &q) {
                const QString number = q.value(0).toString();
                const auto it = absence.constFind(number);
                if (it == absence.cend() || named.contains(number))
                    return;
                named.insert(number);
                names.append(
                    QVariantList{it->first, q.value(0), fullName(q, 1), q.value(5), q.value(6)});
            });
        m_working.insertMany(QStringLiteral("St_Name"),
                             QStringList{QStringLiteral("rowid")} + nameFields, names);

        // Their rows of both totals, one per row of sqr1 as the entry writes them.
        QList<QVariantList> absenceRows;
        QList<QVariantList> latenessRows;
        QVariant last;
        qint64 place = 0;
        const RecordTotals none;
        m_working.forEach(
            QStringLiteral("SELECT numberh, Full_Name, safname, faslname FROM sqr1 WHERE ") +
                m_where,
            m_numbers, [&](const QSqlQuery &q) {
                const QString number = q.value(0).toString();
                place = q.value(0) == last ? place + 1 : 0;
                last = q.value(0);
                const std::optional<qint64> key = totalsKey(absence.value(number).first, place);
                if (!key)
                    throw KeyDoesNotFit{};
                const QVariantList student{*key, q.value(0), q.value(1), q.value(2), q.value(3)};
                absenceRows.append(student + absence.value(number, none).counts);
                latenessRows.append(student + lateness.value(number, none).counts);
            });
        const QStringList fields = QStringList{QStringLiteral("rowid")} + totalFields;
        for (const auto &[table, rows] : {std::pair{QStringLiteral("Full_Tabel"), &absenceRows},
                                          std::pair{QStringLiteral("Full_Tkeer"), &latenessRows}}) {
            m_working.exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, m_where),
                           m_numbers);
            m_working.insertMany(table, fields, *rows);
        }
    }

private:
    QHash<QString, RecordTotals> totals(const RecordTable &table) const
    {
        const auto [aggregates, values] = totalsAggregates(table);
        QHash<QString, RecordTotals> out;
        m_working.forEach(QStringLiteral("SELECT numberh, %1 FROM %2 WHERE %3 GROUP BY numberh")
                              .arg(aggregates, schoolTable(table.table), m_where),
                          values + m_numbers, [&out](const QSqlQuery &q) {
                              out.insert(q.value(0).toString(), readTotals(q, 1));
                          });
        return out;
    }

    data::Database &m_working;
    QString m_where;
    QVariantList m_numbers;
};

} // namespace

bool refreshStudents(const QString &schoolDbPath, const QString &workingDbPath,
                     const data::TouchedStudents &touched, const SchoolIdentity &now)
{
    data::Database working = data::openWorking(workingDbPath);
    if (!builtWithRowKeys(working))
        return false;
    QStringList numbers(touched.numbers.cbegin(), touched.numbers.cend());
    numbers.sort();
    bool done = true;
    working.withAttached(schoolDbPath, schoolAlias, [&] {
        try {
            working.transaction([&] {
                for (qsizetype from = 0; from < numbers.size(); from += numbersPerStatement) {
                    QVariantList chunk;
                    for (const QString &number : numbers.mid(from, numbersPerStatement))
                        chunk.append(number);
                    const QStringList marks(chunk.size(), QStringLiteral("?"));
                    StudentRows rows(
                        working,
                        QStringLiteral("numberh IN (%1)").arg(marks.join(QStringLiteral(", "))),
                        chunk);
                    // The totals first: they read the students' records,
                    // which the copies then find read already.
                    rows.writeNamesAndTotals();
                    rows.copyRecords();
                }
                // Records without a number are only copied: they count for no student.
                if (touched.unnumbered)
                    StudentRows(working, QStringLiteral("numberh IS NULL"), {}).copyRecords();
                recordBuildSource(working, now, true);
            });
        } catch (const KeyDoesNotFit &) {
            done = false;
        }
    });
    return done;
}

EntryOutcome runEntry(const QString &schoolDbPath, const QString &workingDbPath,
                      const StepProgress &progress, const data::CopyLock::Waiting &waiting)
{
    // Checked before the working database is created, so a missing school
    // leaves nothing behind. The school is attached read-only, which cannot
    // roll back what a killed job left in it: the check does that, once, as
    // a writer.
    EntryOutcome outcome;
    if (data::Database::checkFile(schoolDbPath))
        outcome.recovered << schoolDbPath;
    // One entry at a time on a working database, whichever copy runs it.
    const data::CopyLock lock(workingDbPath, waiting);

    const QString schema = data::workingSchema();
    const auto build = [&](data::Database &fresh) {
        data::upgradeWorking(fresh);
        outcome.counts = fill(fresh, workingDbPath, schoolDbPath, progress);
    };
    if (data::buildAtomically(workingDbPath, schema, build))
        return outcome;

    if (data::recoverInterruptedWrite(workingDbPath))
        outcome.recovered << workingDbPath;
    if (std::optional<data::Database> working = data::openSoundWorking(workingDbPath)) {
        try {
            // A file an older version made keeps its rows and study days.
            data::upgradeWorking(*working);
            outcome.counts = fill(*working, workingDbPath, schoolDbPath, progress);
            return outcome;
        } catch (const data::DbError &) {
            if (!data::isDamaged(workingDbPath))
                throw;
        }
    }
    // Empty or damaged: it holds nothing the entry does not rebuild but the
    // study days, so it is kept aside under a dated name and built anew.
    outcome.setAside = data::setAsideFile(workingDbPath, QDateTime::currentDateTime());
    if (!data::buildAtomically(workingDbPath, schema, build)) {
        data::Database working = data::openWorking(workingDbPath);
        outcome.counts = fill(working, workingDbPath, schoolDbPath, progress);
    }
    return outcome;
}

QList<TableCount> runEntrySequence(const QString &schoolDbPath, const QString &workingDbPath,
                                   const StepProgress &progress)
{
    return runEntry(schoolDbPath, workingDbPath, progress).counts;
}

QString recoveryNotice(const EntryOutcome &outcome)
{
    QStringList lines;
    if (!outcome.recovered.isEmpty()) {
        lines << QStringLiteral("انقطع العمل الأخير قبل أن يكتمل، فأُعيدت البيانات إلى ما كانت "
                                "عليه قبله.");
        for (const QString &path : outcome.recovered)
            lines << data::pathText(path);
    }
    if (!outcome.setAside.isEmpty()) {
        lines << QStringLiteral("كانت قاعدة بيانات البرنامج فارغة أو تالفة، فحُفظت جانباً باسم "
                                "%1 وبُنيت من جديد؛ راجع أيام الدراسة في نافذة التقارير.")
                     .arg(data::pathText(outcome.setAside));
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace entrysync
