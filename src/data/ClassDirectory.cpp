/*
 * Reads the grade and section tables once each and keeps their rows in mutable caches, so the
 * const lookups can fill them on first use. While filling, it builds name maps where the first
 * stored row of each code wins. The student queries are not cached: each call reads again, from
 * ALL_Name or st_student as m_source chooses. gradeName and sectionName load the rows first,
 * because the name maps are filled only as a side effect of gradeRows and sectionRows.
 */
#include "ClassDirectory.h"

#include "Database.h"

#include <QHash>
#include <QSqlQuery>

namespace data {

namespace {

// A stored code as a number; nothing for a null or a text that is none, which
// no code asked for matches (as in the engine's own comparison).
std::optional<qint64> codeOf(const QVariant &value)
{
    // The isNull check is needed as well as ok, so that a null value never becomes a code.
    bool ok = false;
    const qint64 code = value.toLongLong(&ok);
    return ok && !value.isNull() ? std::optional<qint64>(code) : std::nullopt;
}

} // namespace

ClassDirectory::ClassDirectory(const Database &db, Source source) : m_db(db), m_source(source) {}

QList<ClassChoice> ClassDirectory::gradeRows() const
{
    // The cache is empty only on the first call; later calls return the stored copy without
    // touching the database.
    if (!m_grades) {
        QList<ClassChoice> grades;
        m_db.forEach(QStringLiteral("SELECT alsaf, safname FROM st_sofoof ORDER BY rowid"), {},
                     [&grades](const QSqlQuery &q) {
                         grades.append({q.value(0), q.value(1).toString()});
                     });
        // The map is filled in stored order and skips codes already present, so a code stored
        // twice keeps the name of its first row.
        for (const ClassChoice &grade : std::as_const(grades)) {
            const std::optional<qint64> code = codeOf(grade.code);
            // A row whose code is null or not a number stays in the list but gets no name entry,
            // so gradeName cannot find it.
            if (code && !m_gradeNames.contains(*code))
                m_gradeNames.insert(*code, grade.name);
        }
        // Assigned only after the name map is complete, so a query that throws leaves the cache
        // empty and the next call reads again.
        m_grades = std::move(grades);
    }
    return *m_grades;
}

// Returns a reference into the cache, which lives as long as this object.
const QList<ClassDirectory::SectionRow> &ClassDirectory::sectionRows() const
{
    if (!m_sections) {
        QList<SectionRow> sections;
        m_db.forEach(
            QStringLiteral("SELECT alsaf, mosalsalf, faslname FROM st_fosool ORDER BY rowid"), {},
            [&sections](const QSqlQuery &q) {
                // The grade code goes through codeOf here, so a row with no usable grade carries
                // nullopt and no grade code will ever match it.
                sections.append({codeOf(q.value(0)), {q.value(1), q.value(2).toString()}});
            });
        for (const SectionRow &row : std::as_const(sections)) {
            const std::optional<qint64> number = codeOf(row.section.code);
            // A name is kept only when both the grade and the section number are numbers; the
            // first row of a pair wins, as with grades.
            if (row.grade && number && !m_sectionNames.contains({*row.grade, *number}))
                m_sectionNames.insert({*row.grade, *number}, row.section.name);
        }
        m_sections = std::move(sections);
    }
    return *m_sections;
}

QList<ClassChoice> ClassDirectory::grades() const
{
    QList<ClassChoice> grades;
    QSet<qint64> seen;
    // Keeps the first row of each code in stored order. For example, rows (3,"A"), (5,"B"),
    // (3,"C") give 3 "A" and 5 "B".
    for (const ClassChoice &grade : gradeRows()) {
        const qint64 code = grade.code.toLongLong();
        if (!seen.contains(code)) {
            seen.insert(code);
            grades.append(grade);
        }
    }
    return grades;
}

QList<ClassChoice> ClassDirectory::sections(qint64 gradeCode) const
{
    QList<ClassChoice> sections;
    for (const SectionRow &row : sectionRows()) {
        // Comparing the optional with a plain number is false for nullopt, so rows without a
        // usable grade are never listed. Repeated section rows are all kept.
        if (row.grade == gradeCode)
            sections.append(row.section);
    }
    return sections;
}

std::optional<QString> ClassDirectory::gradeName(qint64 code) const
{
    // Called only for its side effect of filling m_gradeNames.
    gradeRows();
    const auto it = m_gradeNames.constFind(code);
    return it == m_gradeNames.cend() ? std::nullopt : std::optional<QString>(*it);
}

std::optional<QString> ClassDirectory::sectionName(qint64 gradeCode, qint64 sectionNumber) const
{
    // Called only for its side effect of filling m_sectionNames.
    sectionRows();
    const auto it = m_sectionNames.constFind({gradeCode, sectionNumber});
    return it == m_sectionNames.cend() ? std::nullopt : std::optional<QString>(*it);
}

QList<qint64> ClassDirectory::gradeCodes(const QString &name) const
{
    QList<qint64> codes;
    // Works on the de-duplicated grades, so each code is compared by its first row's name and
    // appears at most once.
    for (const ClassChoice &grade : grades()) {
        const std::optional<qint64> code = codeOf(grade.code);
        if (code && grade.name == name)
            codes.append(*code);
    }
    return codes;
}

QStringList ClassDirectory::sectionNames(const QString &gradeName) const
{
    // Several codes can share one name. Their sections are gathered in the stored order of the
    // section table, not grouped by grade.
    const QList<qint64> codes = gradeCodes(gradeName);
    QStringList names;
    QSet<QPair<qint64, qint64>> seen;
    for (const SectionRow &row : sectionRows()) {
        if (!row.grade || !codes.contains(*row.grade))
            continue;
        // The same section number under two different codes counts as two sections; only a repeat
        // of the same grade and number is dropped.
        const QPair<qint64, qint64> key{*row.grade, row.section.code.toLongLong()};
        if (!seen.contains(key)) {
            seen.insert(key);
            names.append(row.section.name);
        }
    }
    return names;
}

QList<ClassStudent> ClassDirectory::students(qint64 gradeCode, qint64 sectionNumber) const
{
    QList<ClassStudent> students;
    // The values bind by position: EnrolledStatus goes to the condition, which stands first in the
    // WHERE clause, and then the grade code and the section number.
    m_db.forEach(QStringLiteral("SELECT numberh, name1, name2, name3, name4 FROM st_student "
                                "WHERE %1 AND alsaf = ? AND alfasel = ? ORDER BY rowid")
                     .arg(enrolledCondition()),
                 {EnrolledStatus, gradeCode, sectionNumber}, [&students](const QSqlQuery &q) {
                     // A null numberh becomes a null QString rather than an empty text, so callers
                     // can tell a missing number apart.
                     students.append({q.value(0).isNull() ? QString() : q.value(0).toString(),
                                      displayName(q.value(1), q.value(2), q.value(3), q.value(4))});
                 });
    return students;
}

QList<EnrolledStudent> ClassDirectory::enrolled() const
{
    QList<EnrolledStudent> students;
    const auto number = [](const QVariant &v) { return v.isNull() ? QString() : v.toString(); };
    // The working table already holds the joined name, so no name parts are combined here. Its
    // rows are not filtered by enrolledCondition.
    if (m_source == Source::Working) {
        m_db.forEach(QStringLiteral(
                         "SELECT numberh, Full_Name, alsaf, alfasel FROM ALL_Name ORDER BY rowid"),
                     {}, [&](const QSqlQuery &q) {
                         students.append(
                             {number(q.value(0)), q.value(1).toString(), q.value(2), q.value(3)});
                     });
        return students;
    }
    m_db.forEach(QStringLiteral("SELECT numberh, name1, name2, name3, name4, alsaf, alfasel "
                                "FROM st_student WHERE %1 ORDER BY rowid")
                     .arg(enrolledCondition()),
                 {EnrolledStatus}, [&](const QSqlQuery &q) {
                     students.append({number(q.value(0)),
                                      displayName(q.value(1), q.value(2), q.value(3), q.value(4)),
                                      q.value(5), q.value(6)});
                 });
    return students;
}

QSet<QPair<qint64, qint64>> ClassDirectory::enrolledSections() const
{
    QSet<QPair<qint64, qint64>> sections;
    // DISTINCT makes the engine drop repeated pairs. The grade and section values are read with
    // toLongLong, not with codeOf.
    const QString sql =
        m_source == Source::Working
            ? QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM ALL_Name")
            : QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM st_student WHERE %1")
                  .arg(enrolledCondition());
    // Only the school query has a placeholder, so the working query gets an empty list.
    const QVariantList values =
        m_source == Source::Working ? QVariantList{} : QVariantList{EnrolledStatus};
    m_db.forEach(sql, values, [&sections](const QSqlQuery &q) {
        sections.insert({q.value(0).toLongLong(), q.value(1).toLongLong()});
    });
    return sections;
}

} // namespace data
