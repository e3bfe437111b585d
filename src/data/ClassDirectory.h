#pragma once

#include "SchoolFacts.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace data {

class Database;

// An enrolled student with the codes of his grade and section.
struct EnrolledStudent
{
    QString number;   // numberh; a null text when the file holds none
    QString name;     // the display name (the working database's Full_Name)
    QVariant grade;   // alsaf
    QVariant section; // alfasel
};

// The school's grades, sections and enrolled students: the one place they
// are read. It reads the school database (st_sofoof, st_fosool, st_student)
// or the working database's copies of them (the same two tables and
// ALL_Name, the enrolled students the entry copied).
//
// A grade code or a section (grade and number) may be stored twice: its
// first row wins, for its name and its place in the order. The lists to
// choose from (gradeRows, sections) still show every stored row, as the
// windows always did; choosing either of two rows of one code picks the
// same grade.
//
// Each table is read when first asked for (the grade and section tables
// once, being small; the students at each question).
class ClassDirectory
{
public:
    enum class Source { School, Working };

    explicit ClassDirectory(const Database &db, Source source = Source::School);

    // Every grade row in stored order, a repeated code as often as stored.
    QList<ClassChoice> gradeRows() const;
    // One grade per code, in the order of its first row, with that row's name.
    QList<ClassChoice> grades() const;
    // The section rows of a grade in stored order.
    QList<ClassChoice> sections(qint64 gradeCode) const;

    // By code: the name of the code's first row; nothing when none is stored.
    std::optional<QString> gradeName(qint64 code) const;
    std::optional<QString> sectionName(qint64 gradeCode, qint64 sectionNumber) const;

    // By name: the codes whose grade goes by `name` (the name of the code's
    // first row), in grade order.
    QList<qint64> gradeCodes(const QString &name) const;
    // The names of the sections of the grades that go by `gradeName`, in
    // stored order, each section once.
    QStringList sectionNames(const QString &gradeName) const;

    // The enrolled students of a section, in stored order (the school
    // database only: the working database keeps no name parts).
    QList<ClassStudent> students(qint64 gradeCode, qint64 sectionNumber) const;
    // Every enrolled student, in stored order.
    QList<EnrolledStudent> enrolled() const;
    // The sections (grade, number) that have an enrolled student.
    QSet<QPair<qint64, qint64>> enrolledSections() const;

private:
    struct SectionRow
    {
        std::optional<qint64> grade;
        ClassChoice section;
    };

    const QList<SectionRow> &sectionRows() const;

    const Database &m_db;
    Source m_source;
    mutable std::optional<QList<ClassChoice>> m_grades;
    mutable std::optional<QList<SectionRow>> m_sections;
    // The name of each code's first row.
    mutable QHash<qint64, QString> m_gradeNames;
    mutable QHash<QPair<qint64, qint64>, QString> m_sectionNames;
};

} // namespace data
