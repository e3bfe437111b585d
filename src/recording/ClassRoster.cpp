/*
 * Reads a school's grades, the sections of one grade and the enrolled students of one section.
 * Each method runs one query through m_school.forEach and appends each result row to a list in
 * rowid order. sections needs a grade code, and students needs a grade code and a section number,
 * such as those that grades and sections return. students also joins the four name parts and then
 * sorts the list by that name.
 */
#include "ClassRoster.h"

#include "data/Database.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>

namespace recording {

namespace {
// Status code of a student who is enrolled.
constexpr int Enrolled = 1000;
} // namespace

QString displayName(const QVariant &name1, const QVariant &name2, const QVariant &name3,
                    const QVariant &name4)
{
    return name1.toString() + QLatin1Char(' ') + name2.toString() + QLatin1Char(' ') +
           name3.toString() + QLatin1Char(' ') + name4.toString();
}

void sortByDisplayName(QList<Student> &students)
{
    // A new collator is built on every call, so every sort compares under the Saudi Arabic locale
    // whatever the system locale is.
    QCollator collator(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // A stable sort is needed so that students with equal names keep the rowid order the query
    // gave them.
    std::stable_sort(students.begin(), students.end(),
                     [&collator](const Student &a, const Student &b) {
                         return collator.compare(a.displayName, b.displayName) < 0;
                     });
}

QList<Grade> ClassRoster::grades() const
{
    QList<Grade> grades;
    m_school.forEach(QStringLiteral("SELECT alsaf, safname FROM st_sofoof ORDER BY rowid"), {},
                     [&grades](const QSqlQuery &q) {
                         grades.append({q.value(0).toLongLong(), q.value(1).toString()});
                     });
    return grades;
}

QList<Section> ClassRoster::sections(qint64 gradeCode) const
{
    QList<Section> sections;
    m_school.forEach(
        QStringLiteral("SELECT mosalsalf, faslname FROM st_fosool WHERE alsaf = ? ORDER BY rowid"),
        {gradeCode}, [&sections](const QSqlQuery &q) {
            sections.append({q.value(0).toLongLong(), q.value(1).toString()});
        });
    return sections;
}

QList<Student> ClassRoster::students(qint64 gradeCode, qint64 sectionNumber) const
{
    QList<Student> students;
    // The values are bound in the order of the placeholders, so Enrolled matches all1 and keeps
    // only students whose status code is 1000.
    m_school.forEach(QStringLiteral("SELECT numberh, name1, name2, name3, name4 FROM st_student "
                                    "WHERE all1 = ? AND alsaf = ? AND alfasel = ? ORDER BY rowid"),
                     {Enrolled, gradeCode, sectionNumber}, [&students](const QSqlQuery &q) {
                         // The isNull test gives a student with no numberh a null number, which
                         // buildRecords treats as matching no earlier records.
                         students.append(
                             {displayName(q.value(1), q.value(2), q.value(3), q.value(4)),
                              q.value(0).isNull() ? QString() : q.value(0).toString()});
                     });
    // Sorting after the query means ORDER BY rowid only decides the order among students with
    // equal names.
    sortByDisplayName(students);
    return students;
}

} // namespace recording
