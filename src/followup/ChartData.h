#pragma once

#include "StudentCard.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace data {
class Database;
}

namespace followup {

// Absence days of one Hijri month.
struct MonthBar
{
    int year = 0;
    int month = 0;
    QString label; // "ربيع الأول", with the year ("ربيع الأول 1446") when the months span two years
    // The label in lines as the chart's axis shows it, each word of the
    // month's name under the other so that no name is cut ("ربيع" over "الأول").
    QStringList labelLines() const;
    int excused = 0;
    int unexcused = 0;
    int other = 0; // records of another kind value
};

struct MonthlyAbsence
{
    // From the first to the last month with a record, months without records
    // included, so the axis runs without gaps.
    QList<MonthBar> months;
    int undated = 0; // records without a whole date: they fit no month
    int outside = 0; // records dated outside the school year asked for
    // "1446", or "1445 - 1446" when the months run into a second year.
    QString years;
};

// Absence records of the enrolled students per Hijri month, for the whole
// school (empty grade) or one grade by name. With a school year, only the
// months of that Hijri year are shown: a record dated in another year is
// counted in `outside`, so one stray date does not stretch the axis over
// empty months. Throws data::DbError.
MonthlyAbsence monthlyAbsence(const data::Database &working, const QString &grade = {},
                              std::optional<int> schoolYear = std::nullopt);

// The school year (mudeer's Hijri year) as a number; none when not set.
std::optional<int> chartSchoolYear(const data::Database &working);

struct GradeRatio
{
    QString grade;
    int students = 0;            // enrolled students of the grade
    qint64 days = 0;             // their absence days of the year
    std::optional<double> ratio; // days / (students x study days) in per cent
};

// The absence ratio of every grade, in the grades' stored order: the share of
// the grade's student-days that were absences. No ratio without students or
// study days. Throws data::DbError.
QList<GradeRatio> ratioByGrade(const data::Database &working, int studyDays);

} // namespace followup
