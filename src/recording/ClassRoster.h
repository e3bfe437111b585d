#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

namespace recording {

struct Grade
{
    qint64 code = 0; // alsaf
    QString name;    // safname
};

struct Section
{
    qint64 number = 0; // mosalsalf
    QString name;      // faslname
};

struct Student
{
    QString displayName;
    QString number; // numberh; a null text when the school database holds none
};

// The four name parts joined with single blanks; a missing part counts as
// empty and the blanks around it stay.
QString displayName(const QVariant &name1, const QVariant &name2, const QVariant &name3,
                    const QVariant &name4);

// Sorts by display name, ascending, comparing the way a sorted Arabic list
// does: locale-aware and case-insensitive. Students with equal names keep
// the order they came in.
void sortByDisplayName(QList<Student> &students);

// Grades, sections and the enrolled students of a section, as the roster
// grid lists them.
class ClassRoster
{
public:
    explicit ClassRoster(const data::Database &school) : m_school(school) {}

    // Every grade, in stored order.
    QList<Grade> grades() const;

    // The sections of one grade, in stored order.
    QList<Section> sections(qint64 gradeCode) const;

    // The enrolled students of one section, sorted by display name.
    QList<Student> students(qint64 gradeCode, qint64 sectionNumber) const;

private:
    const data::Database &m_school;
};

} // namespace recording
