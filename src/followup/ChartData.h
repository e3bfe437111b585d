#pragma once

#include "StudentCard.h"

#include <QList>
#include <QString>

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
    // "1446", or "1445 - 1446" when the months run into a second year.
    QString years;
};

// Absence records of the enrolled students per Hijri month, for the whole
// school (empty grade) or one grade by name. Throws data::DbError.
MonthlyAbsence monthlyAbsence(const data::Database &working, const QString &grade = {});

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
