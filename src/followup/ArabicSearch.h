#pragma once

#include <QList>
#include <QString>

namespace data {
class Database;
}

namespace followup {

// A text reduced to what a search compares: hamza forms as their bare
// letter (أ إ آ ٱ to ا, ؤ to و, ئ and ى to ي, a lone ء dropped), taa marbuta
// as haa, no diacritics or tatweel, Arabic-Indic digits as ASCII digits,
// Latin letters in lower case and single blanks.
QString foldForSearch(const QString &text);

// One enrolled student as the search lists him.
struct StudentEntry
{
    QString number;  // numberh
    QString name;    // display name: the four parts joined with single blanks
    QString grade;   // grade name, empty when the grade is unknown
    QString section; // section name, empty when unknown
};

// The school's enrolled students, read once, searched as the user types:
// every word of the query must appear in the name (ignoring hamza forms and
// taa marbuta / haa) or in the student number.
class StudentSearch
{
public:
    StudentSearch() = default;

    // Reads the enrolled students from the school database, sorted
    // by name. Throws data::DbError.
    static StudentSearch load(const data::Database &school);

    // For tests and callers that already hold the students.
    explicit StudentSearch(QList<StudentEntry> students);

    const QList<StudentEntry> &students() const { return m_students; }

    // The students matching `query`, at most `limit`: one whose number equals
    // the query first, then in name order. An empty query matches nobody.
    QList<StudentEntry> find(const QString &query, qsizetype limit = 200) const;

private:
    QList<StudentEntry> m_students;
    QList<QString> m_folded;  // folded names, same order
    QList<QString> m_compact; // folded names without blanks ("عبد الله" = "عبدالله")
};

} // namespace followup
