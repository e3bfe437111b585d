/*
 * Folds Arabic text into a form for comparison, and searches a list of enrolled students held in
 * memory. The constructor builds two lists from the students' names, in the same order as the
 * students: the folded names, and the same names without blanks. load reads the students and puts
 * them in display-name order. find folds the query the same way, puts a student whose number
 * equals the query first, and then adds matches in list order up to the limit.
 */
#include "ArabicSearch.h"

#include "data/ClassDirectory.h"
#include "data/Database.h"
#include "data/SchoolFacts.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>

namespace followup {

namespace {

// Digits in both Arabic-Indic ranges become ASCII; for example U+0663 gives '3'. Any other
// character goes through toLower, so Latin letters match in either case.
QChar foldChar(QChar c)
{
    switch (c.unicode()) {
    case 0x0622: // آ
    case 0x0623: // أ
    case 0x0625: // إ
    case 0x0671: // ٱ
        return QChar(0x0627);
    case 0x0624: // ؤ
        return QChar(0x0648);
    case 0x0626: // ئ
    case 0x0649: // ى
    case 0x06CC: // Persian yeh
        return QChar(0x064A);
    case 0x0629: // ة
        return QChar(0x0647);
    default:
        break;
    }
    if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
        return QChar('0' + (c.unicode() - 0x0660));
    if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
        return QChar('0' + (c.unicode() - 0x06F0));
    return c.toLower();
}

// These characters are removed outright, not replaced, so a fully vowelled name folds to the same
// text as its bare spelling.
bool dropped(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x0621                     // lone hamza
           || u == 0x0640                  // tatweel
           || (u >= 0x064B && u <= 0x065F) // harakat
           || u == 0x0670;                 // dagger alef
}

// Only the ASCII space is removed; folded text holds no other blank.
QString withoutBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c != QLatin1Char(' '))
            out.append(c);
    return out;
}

} // namespace

// A run of whitespace becomes one space, written only before the next kept character. Leading and
// trailing whitespace therefore leave nothing; for example, "  أحمد   علي " folds to "احمد علي".
QString foldForSearch(const QString &text)
{
    QString out;
    out.reserve(text.size());
    bool blank = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            blank = !out.isEmpty();
            continue;
        }
        if (dropped(c))
            continue;
        if (blank) {
            out.append(QLatin1Char(' '));
            blank = false;
        }
        out.append(foldChar(c));
    }
    return out;
}

// m_folded and m_compact are filled index for index with m_students, and find relies on that
// alignment.
StudentSearch::StudentSearch(QList<StudentEntry> students) : m_students(std::move(students))
{
    m_folded.reserve(m_students.size());
    m_compact.reserve(m_students.size());
    for (const StudentEntry &s : m_students) {
        m_folded.append(foldForSearch(s.name));
        m_compact.append(withoutBlanks(m_folded.last()));
    }
}

StudentSearch StudentSearch::load(const data::Database &school)
{
    // Grade and section names by code; the first row of a repeated code wins.
    const data::ClassDirectory classes(school);
    QList<StudentEntry> students;
    for (const data::EnrolledStudent &s : classes.enrolled()) {
        // Students with a null number are skipped, and a grade or section code with no name gives
        // an empty string.
        if (s.number.isNull())
            continue; // no number, no records can be found for him
        const qint64 grade = s.grade.toLongLong();
        students.append({s.number, s.name, classes.gradeName(grade).value_or(QString()),
                         classes.sectionName(grade, s.section.toLongLong()).value_or(QString())});
    }

    // In the order of the program's other student lists.
    QList<data::ClassStudent> names;
    names.reserve(students.size());
    for (const StudentEntry &s : std::as_const(students))
        names.append({s.number, s.name});
    QList<StudentEntry> sorted;
    sorted.reserve(students.size());
    // displayNameOrder returns indices into names, which was built in the same order as students,
    // so each index picks the matching entry.
    for (qsizetype i : data::displayNameOrder(names))
        sorted.append(students.at(i));
    return StudentSearch(std::move(sorted));
}

QList<StudentEntry> StudentSearch::find(const QString &query, qsizetype limit) const
{
    const QString folded = foldForSearch(query);
    QList<StudentEntry> found;
    // A query that folds to nothing, such as blanks or diacritics only, returns no students, and
    // so does a limit of zero or less.
    if (folded.isEmpty() || limit <= 0)
        return found;
    const QStringList words = folded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString compact = withoutBlanks(folded);

    // The number is compared with the query with its blanks removed, so "12 34" finds number 1234,
    // and Arabic-Indic digits match too. Only the first student with that number is taken.
    qsizetype exact = -1;
    for (qsizetype i = 0; i < m_students.size(); ++i) {
        const StudentEntry &s = m_students.at(i);
        if (s.number == compact) {
            exact = i;
            break;
        }
    }
    if (exact >= 0)
        found.append(m_students.at(exact));

    // The exact match counts toward the limit, so with a limit of 1 nothing else is added.
    for (qsizetype i = 0; i < m_students.size() && found.size() < limit; ++i) {
        if (i == exact)
            continue;
        const StudentEntry &s = m_students.at(i);
        const bool everyWord = std::all_of(words.begin(), words.end(), [&](const QString &w) {
            return m_folded.at(i).contains(w) || m_compact.at(i).contains(w) ||
                   s.number.contains(w);
        });
        // The whole query without blanks is also tried against the compact name, so a query of
        // "عبدالله" finds a name stored as "عبد الله".
        if (everyWord || m_compact.at(i).contains(compact))
            found.append(s);
    }
    return found;
}

} // namespace followup
