/*
 * Finds the students of a scope who should be warned, then stores that list for printing.
 * findWarnings first builds an ordered index of school days from every dated absence record, then
 * lists the scope's students with scopeStudents. It reads their absence records in one pass,
 * counting unexcused days per term and collecting date keys. Each student's dates become
 * school-day indices, and longestRun finds the longest consecutive stretch in them.
 * writeWarningTables replaces the Endhar and EndharShart contents in one transaction, and
 * buildWarnings chains the two steps for a report request.
 */
#include "Warnings.h"

#include "DateKey.h"

#include "data/Database.h"
#include "data/RecordStore.h"
#include "data/SchoolFacts.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

namespace followup {

namespace {

// The enrolled students' condition for a scope, on sqr2 (alias s).
QString scopeCondition(const WarningScope &scope, QVariantList &values)
{
    // The whole school adds no parameter; otherwise values receive the grade, then the section, in
    // the order of the placeholders returned.
    if (scope.isSchool())
        return QStringLiteral("1 = 1");
    values << scope.grade;
    if (scope.isGrade())
        return QStringLiteral("s.safname = ?");
    values << scope.section;
    return QStringLiteral("s.safname = ? AND s.faslname = ?");
}

// Per-student counters filled while reading the records; dates may hold the same day twice when a
// student has two records on it.
struct Tally
{
    int unexcused1 = 0;
    int unexcused2 = 0;
    QList<qint64> dates;
};

} // namespace

// Scans once and keeps the first longest run, since only a strictly longer run replaces it.
// Example: [2, 3, 4, 7, 8] gives runs of 3 from 2 and 2 from 7, so the result is (3, 2). A
// repeated value would break the run and restart it, hence the caller removes repeats first.
std::pair<int, qsizetype> longestRun(const QList<qsizetype> &sorted)
{
    int best = 0;
    qsizetype bestStart = -1;
    int run = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < sorted.size(); ++i) {
        if (i > 0 && sorted.at(i) == sorted.at(i - 1) + 1) {
            ++run;
        } else {
            run = 1;
            start = sorted.at(i);
        }
        if (run > best) {
            best = run;
            bestStart = start;
        }
    }
    return {best, bestStart};
}

// The joins take the first rowid of each grade in st_sofoof and of each section in st_fosool, so
// ORDER BY g.r, f.r follows those tables' order. A student number seen twice keeps only its first
// row, and a null name falls back to the number.
QList<Warning> scopeStudents(const data::Database &working, const WarningScope &scope)
{
    QVariantList values;
    const QString where = scopeCondition(scope, values);
    QList<Warning> students;
    QSet<QString> seen;
    working.forEach(
        QStringLiteral("SELECT s.numberh, s.Full_Name, s.safname, s.faslname FROM sqr2 s "
                       "JOIN (SELECT alsaf, MIN(rowid) AS r FROM st_sofoof GROUP BY alsaf) g "
                       "ON g.alsaf = s.alsaf "
                       "JOIN (SELECT alsaf, mosalsalf, MIN(rowid) AS r FROM st_fosool "
                       "GROUP BY alsaf, mosalsalf) f ON f.alsaf = s.alsaf AND "
                       "f.mosalsalf = s.alfasel WHERE s.numberh IS NOT NULL AND ") +
            where + QStringLiteral(" ORDER BY g.r, f.r"),
        values, [&](const QSqlQuery &q) {
            const QString number = q.value(0).toString();
            if (seen.contains(number))
                return;
            seen.insert(number);
            Warning w;
            w.number = number;
            w.name = q.value(1).isNull() ? number : q.value(1).toString();
            w.grade = q.value(2).toString();
            w.section = q.value(3).toString();
            students.append(w);
        });
    return students;
}

// For one section the result refers to the grade and section, whose values are appended after any
// already in values; the caller relies on this by putting the excuse parameter first.
QString scopeRecordCondition(const WarningScope &scope, QVariantList &values)
{
    // For one section the index on the student number finds the few
    // records; for a grade or the whole school one scan of the table is
    // cheaper than a look-up per record, and the students found filter it.
    if (scope.isSchool() || scope.isGrade())
        return {};
    return QStringLiteral(" AND numberh IN (SELECT s.numberh FROM sqr2 s WHERE ") +
           scopeCondition(scope, values) + QLatin1Char(')');
}

QList<Warning> findWarnings(const data::Database &working, const WarningRules &rules,
                            const WarningScope &scope)
{
    // Every school day: the dates of any absence record.
    QList<qint64> schoolDays;
    // School days come from every student's absence records, whatever the scope, so a run is
    // measured against the whole school's calendar; null date keys are skipped.
    working.forEach(QStringLiteral("SELECT DISTINCT %1 FROM (%2)")
                        .arg(dateKeySql(), data::datedRecordsSql(data::RecordKind::Absence)),
                    {}, [&schoolDays](const QSqlQuery &q) {
                        if (!q.value(0).isNull())
                            schoolDays.append(q.value(0).toLongLong());
                    });
    // Sorting and removing repeats makes each day's position in schoolDays its index, so
    // consecutive school days have consecutive indices.
    std::sort(schoolDays.begin(), schoolDays.end());
    schoolDays.erase(std::unique(schoolDays.begin(), schoolDays.end()), schoolDays.end());
    QHash<qint64, qsizetype> dayIndex;
    dayIndex.reserve(schoolDays.size());
    for (qsizetype i = 0; i < schoolDays.size(); ++i)
        dayIndex.insert(schoolDays.at(i), i);

    QList<Warning> students = scopeStudents(working, scope);
    QHash<QString, qsizetype> byNumber;
    byNumber.reserve(students.size());
    for (qsizetype i = 0; i < students.size(); ++i)
        byNumber.insert(students.at(i).number, i);

    // Their absence records, in one pass.
    QList<Tally> tallies(students.size());
    // Per record: the number, the term of an unexcused absence (0 for any
    // other) and the date key.
    QString recordSql =
        QStringLiteral("SELECT numberh, CASE WHEN excuse = ? AND term IN (1, 2) THEN term "
                       "ELSE 0 END, %1 FROM (%2) WHERE numberh IS NOT NULL")
            .arg(dateKeySql(), data::datedRecordsSql(data::RecordKind::Absence));
    // The first value fills the excuse placeholder in the CASE, ahead of any scope values added
    // next.
    QVariantList recordValues{int(data::DatedUnexcused)};
    recordSql += scopeRecordCondition(scope, recordValues);
    working.forEach(recordSql, recordValues, [&](const QSqlQuery &q) {
        // Without a section filter the query returns the whole school's records; those of students
        // outside the scope are dropped here.
        const auto it = byNumber.constFind(q.value(0).toString());
        if (it == byNumber.cend())
            return;
        Tally &t = tallies[*it];
        // The CASE gives 0 for excused records and for terms other than 1 and 2, so these count
        // towards no term.
        const int unexcusedTerm = q.value(1).toInt();
        if (unexcusedTerm == 1)
            ++t.unexcused1;
        else if (unexcusedTerm == 2)
            ++t.unexcused2;
        const QVariant key = q.value(2);
        if (!key.isNull())
            t.dates.append(key.toLongLong());
    });

    QList<Warning> warned;
    for (qsizetype i = 0; i < students.size(); ++i) {
        Warning w = students.at(i);
        Tally &t = tallies[i];
        w.unexcused1 = t.unexcused1;
        w.unexcused2 = t.unexcused2;
        QList<qsizetype> indices;
        indices.reserve(t.dates.size());
        for (qint64 key : std::as_const(t.dates))
            indices.append(dayIndex.value(key));
        std::sort(indices.begin(), indices.end());
        // Two records on one day would count as one absence day; longestRun also needs a list
        // without repeats.
        indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
        const auto [length, start] = longestRun(indices);
        w.longestRun = length;
        if (length > 0) {
            // start is a position in schoolDays: a run of 3 from position 5 spans schoolDays[5] to
            // schoolDays[7].
            w.runFrom = dateFromKey(schoolDays.at(start));
            w.runTo = dateFromKey(schoolDays.at(start + length - 1));
        }
        // A rule set to 0 is off. The threshold is tested per term, not on the sum: with threshold
        // 5, three unexcused days in each term warn no one.
        w.byThreshold = rules.threshold > 0 &&
                        (w.unexcused1 >= rules.threshold || w.unexcused2 >= rules.threshold);
        w.byRun = rules.consecutive > 0 && w.longestRun >= rules.consecutive;
        if (w.byThreshold || w.byRun)
            warned.append(w);
    }
    return warned;
}

QString warningReason(const Warning &warning)
{
    QStringList reasons;
    if (warning.byThreshold)
        reasons << QStringLiteral("غياب بدون عذر");
    if (warning.byRun)
        reasons << QStringLiteral("غياب متصل");
    // Both reasons give the two texts joined by " + "; a student with neither gives an empty
    // string.
    return reasons.join(QStringLiteral(" + "));
}

QString warningTitle(const WarningScope &scope)
{
    QString title = QStringLiteral("قائمة الطلاب المستحقين للإنذار");
    if (scope.isSchool())
        return title + QStringLiteral(" - جميع طلاب المدرسة");
    title += QStringLiteral(" - الصف ") + scope.grade;
    if (!scope.isGrade())
        title += QStringLiteral(" / ") + scope.section;
    return title;
}

reports::BuiltReport writeWarningTables(data::Database &working, const QList<Warning> &warnings,
                                        const WarningRules &rules, const WarningScope &scope)
{
    // Deleting and filling inside one transaction leaves the tables holding either the old list or
    // the whole new one.
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM Endhar"));
        working.exec(QStringLiteral("DELETE FROM EndharShart"));
        QList<QVariantList> rows;
        rows.reserve(warnings.size());
        int serial = 0;
        for (const Warning &w : warnings)
            rows.append({++serial, w.number, w.name, w.grade, w.section, w.unexcused1, w.unexcused2,
                         w.longestRun, w.runFrom ? data::hijriText(*w.runFrom) : QString(),
                         w.runTo ? data::hijriText(*w.runTo) : QString(), warningReason(w)});
        working.insertMany(QStringLiteral("Endhar"),
                           {QStringLiteral("TTT"), QStringLiteral("numberh"),
                            QStringLiteral("Full_Name"), QStringLiteral("safname"),
                            QStringLiteral("faslname"), QStringLiteral("b1"), QStringLiteral("b2"),
                            QStringLiteral("mutasil"), QStringLiteral("mn"), QStringLiteral("ila"),
                            QStringLiteral("sabab")},
                           rows);
        // EndharShart gets one row with the rules and a text naming the scope.
        working.insert(QStringLiteral("EndharShart"),
                       {{QStringLiteral("hadd"), rules.threshold},
                        {QStringLiteral("mutasil"), rules.consecutive},
                        {QStringLiteral("nitaq"),
                         scope.isSchool()  ? QStringLiteral("جميع طلاب المدرسة")
                         : scope.isGrade() ? scope.grade
                                           : scope.grade + QStringLiteral(" / ") + scope.section}});
    });
    return {warningTitle(scope), std::nullopt, warnings.size()};
}

reports::BuiltReport buildWarnings(const reports::ReportSource &source,
                                   const reports::ReportRequest &request)
{
    // The database read is the same one written to, so the list reflects the working data as it
    // stands at this call.
    return writeWarningTables(source.working,
                              findWarnings(source.working, request.rules, request.scope),
                              request.rules, request.scope);
}

} // namespace followup
