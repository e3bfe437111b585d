/*
 * Computes the data behind the absence charts from the working database. monthlyAbsence gathers
 * the enrolled students in the scope, then scans the dated absence records once. Each record goes
 * into a month bar or into the undated or outside counts, and the months are then filled in so
 * they run without gaps. ratioByGrade counts enrolled students per grade, adds each student's
 * record count to that grade, and divides by students times study days.
 */
#include "ChartData.h"

#include "data/ClassDirectory.h"
#include "data/Dates.h"
#include "data/RecordStore.h"
#include "data/SchoolFacts.h"

#include "DateKey.h"

#include "data/Database.h"
#include "data/SchoolCalendar.h"

#include <QCalendar>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace followup {

// Splits the month's name on blanks into one line per word. The year becomes an extra last line
// only when the label is longer than the bare name, which is the case when monthlyAbsence appended
// the year.
QStringList MonthBar::labelLines() const
{
    QStringList lines = data::hijriMonthNameAr(month).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (label.size() > data::hijriMonthNameAr(month).size())
        lines << QString::number(year);
    return lines;
}

std::optional<int> chartSchoolYear(const data::Database &working)
{
    bool number = false;
    const int year = data::schoolYear(working).toInt(&number);
    // A year that is not a number, or that is zero or below, gives no filter. "1446" yields 1446,
    // and an empty setting yields std::nullopt.
    return number && year > 0 ? std::optional<int>(year) : std::nullopt;
}

MonthlyAbsence monthlyAbsence(const data::Database &working, const QString &grade,
                              std::optional<int> schoolYear)
{
    // The enrolled students of the scope; then one scan of the records, which
    // costs less than a look-up through the index for each of them.
    QSet<QString> students;
    const data::ClassDirectory classes(working, data::ClassDirectory::Source::Working);
    const QList<qint64> codes = grade.isEmpty() ? QList<qint64>{} : classes.gradeCodes(grade);
    for (const data::EnrolledStudent &s : classes.enrolled()) {
        // With a grade chosen, a student whose grade is null is left out. With no grade, every
        // enrolled student counts, whatever the grade.
        if (grade.isEmpty() || (!s.grade.isNull() && codes.contains(s.grade.toLongLong())))
            students.insert(s.number);
    }

    MonthlyAbsence result;
    std::map<int, MonthBar> months; // year * 100 + month
    working.forEach(QStringLiteral("SELECT numberh, %1, excuse FROM (%2) WHERE numberh IS NOT NULL")
                        .arg(dateKeySql(), data::datedRecordsSql(data::RecordKind::Absence)),
                    {}, [&](const QSqlQuery &q) {
                        // Records of students outside the scope are dropped here and are counted
                        // nowhere, not even as undated or outside.
                        if (!students.contains(q.value(0).toString()))
                            return;
                        const QVariant key = q.value(1);
                        if (key.isNull()) {
                            ++result.undated;
                            return;
                        }
                        // The key is handled as year*10000 + month*100 + day, so dividing by 100
                        // leaves year*100 + month. For example, 14460315 gives 144603, whose year
                        // is 1446.
                        const int month = int(key.toLongLong() / 100);
                        // With school year 1446, a record keyed 14451220 has month 144512 and year
                        // 1445, so it is counted as outside instead of going into a bar.
                        if (schoolYear && month / 100 != *schoolYear) {
                            ++result.outside;
                            return;
                        }
                        MonthBar &bar = months[month];
                        // Excuse value 1 counts as excused and 2 as unexcused. Any other value
                        // goes to other, including a null one, since it reads as 0.
                        switch (q.value(2).toInt()) {
                        case 1:
                            ++bar.excused;
                            break;
                        case 2:
                            ++bar.unexcused;
                            break;
                        default:
                            ++bar.other;
                        }
                    });
    // When no dated record is in range, months and years stay empty, but the undated and outside
    // counts are still returned.
    if (months.empty())
        return result;

    const int first = months.begin()->first;
    const int last = months.rbegin()->first;
    result.years = QString::number(first / 100);
    if (first / 100 != last / 100)
        result.years += QStringLiteral(" - ") + QString::number(last / 100);
    for (int key = first; key <= last;) {
        MonthBar bar = months.count(key) ? months[key] : MonthBar{};
        bar.year = key / 100;
        bar.month = key % 100;
        // The year is named only when the months run into a second year.
        bar.label = data::hijriMonthNameAr(bar.month);
        if (first / 100 != last / 100)
            bar.label += QLatin1Char(' ') + QString::number(bar.year);
        result.months.append(bar);
        // December rolls over to January of the next year, so 144612 is followed by 144701.
        // Without this the loop would step to 144613, which is no month.
        key = bar.month == 12 ? (bar.year + 1) * 100 + 1 : key + 1;
    }
    return result;
}

QList<GradeRatio> ratioByGrade(const data::Database &working, int studyDays)
{
    QList<GradeRatio> grades;
    QHash<qint64, qsizetype> byCode;
    const data::ClassDirectory classes(working, data::ClassDirectory::Source::Working);
    for (const data::ClassChoice &grade : classes.grades()) {
        // byCode maps a grade code to its index in grades. The result therefore keeps the
        // directory's grade order, and students with codes that are not listed are skipped below.
        byCode.insert(grade.code.toLongLong(), grades.size());
        grades.append({grade.name, 0, 0, std::nullopt});
    }
    // Each enrolled student's grade (the first row of a repeated number).
    QHash<QString, qint64> gradeOf;
    for (const data::EnrolledStudent &s : classes.enrolled()) {
        const qint64 code = s.grade.toLongLong();
        const auto it = byCode.constFind(code);
        if (it == byCode.cend())
            continue;
        // The student count rises for every enrolled row of a listed grade, while gradeOf keeps
        // only the first grade seen for a number.
        ++grades[*it].students;
        if (!gradeOf.contains(s.number))
            gradeOf.insert(s.number, code);
    }
    // Records per student: the index on the number answers it alone.
    working.forEach(QStringLiteral("SELECT numberh, COUNT(*) FROM (%1) WHERE numberh IS NOT "
                                   "NULL GROUP BY numberh")
                        .arg(data::datedRecordsSql(data::RecordKind::Absence)),
                    {}, [&](const QSqlQuery &q) {
                        const auto it = gradeOf.constFind(q.value(0).toString());
                        // Each record counts as one absence day. Numbers without a listed enrolled
                        // grade add nothing.
                        if (it != gradeOf.cend())
                            grades[byCode.value(*it)].days += q.value(1).toLongLong();
                    });
    for (GradeRatio &g : grades) {
        // A grade with no students, or a call with no study days, keeps an empty ratio. Otherwise,
        // for example, 30 days for 10 students over 90 study days are measured against 900
        // student-days.
        if (g.students > 0 && studyDays > 0) {
            g.ratio = *data::absenceRatio(g.days, qint64(g.students) * studyDays, 2);
        }
    }
    return grades;
}

} // namespace followup
