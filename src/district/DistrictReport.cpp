/*
 * Reads what schools have published to the district PostgreSQL schema and turns it into a district
 * absence report. districtFigures picks a school year and fetches one histogram row per school and
 * absence-day count. It folds consecutive rows into each school's SchoolFigures, with band counts,
 * chronic absentees and rates, and adds every school into the district totals. writeReportTables
 * then replaces the rows of a local report database with one numbered row per school and an
 * unnumbered totals row.
 */
#include "DistrictReport.h"

#include "DistrictSchema.h"
#include "PgConnection.h"

#include "data/Database.h"
#include "data/StudyDays.h"
#include "reports/RatioReport.h"

#include <QDir>

namespace district {

namespace {

std::optional<double> share(qint64 part, qint64 whole)
{
    return data::absenceRatio(part, whole, 2);
}

std::optional<double> perStudent(qint64 days, qint64 students)
{
    // With no students there is no rate, rather than a division by zero.
    if (students <= 0)
        return std::nullopt;
    // Rounds days × 100 over students half to even, then scales back to two decimals. For example,
    // 7 days over 3 students gives 700 / 3 ≈ 233.3, so 233 and 2.33; 1 day over 8 students gives
    // 12.5, which rounds to 12, so 0.12.
    return double(data::roundHalfEven(days * 100, students)) / 100.0;
}

// The rates of a school or of the district from its counts.
void finish(SchoolFigures &f, qint64 studentDays)
{
    // The ratio is taken over student-days, the students times the study days, so absence is
    // weighed against every day the students could have attended.
    f.ratio = share(f.absenceDays, studentDays);
    f.chronicShare = share(f.chronic, f.students);
    f.unexcusedPerStudent = perStudent(f.unexcusedDays, f.students);
}

QVariant decimal(const std::optional<double> &value)
{
    // Rates are stored as fixed two-decimal text, and a missing rate as a null value.
    return value ? QVariant(QString::number(*value, 'f', 2)) : QVariant();
}

QVariant optionalInt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}

} // namespace

QStringList publishedYears(PgConnection &db)
{
    // Checks for a known district schema before querying.
    checkSchema(db);
    QStringList years;
    for (const QVariantList &row : db.query(QStringLiteral(
             "SELECT DISTINCT school_year FROM tavrin.school_year ORDER BY school_year DESC")))
        years << row.first().toString();
    return years;
}

DistrictFigures districtFigures(PgConnection &db, const QString &year)
{
    DistrictFigures d;
    d.year = year;
    if (d.year.isEmpty()) {
        const QStringList years = publishedYears(db);
        // Without a year the newest published one is used; publishedYears has already checked the
        // schema.
        if (years.isEmpty())
            throw data::UserError(
                QStringLiteral("لم تنشر أي مدرسة غيابها في قاعدة بيانات المنطقة بعد."));
        d.year = years.first();
    } else {
        checkSchema(db);
    }

    // One row per school and number of absence days: the students' totals
    // were counted when each school published, so the server reads a row
    // per student and sends back a short histogram per school.
    const QList<QVariantList> rows = db.query(
        QStringLiteral("SELECT y.school_code, y.school_name, y.study_days_1 + y.study_days_2, "
                       "s.absence_days, count(s.student_number), "
                       "coalesce(sum(s.absence_unexcused), 0) "
                       "FROM tavrin.school_year y LEFT JOIN tavrin.student s "
                       "ON s.school_code = y.school_code AND s.school_year = y.school_year "
                       "AND s.enrolled "
                       "WHERE y.school_year = $1 "
                       "GROUP BY y.school_code, y.school_name, y.study_days_1, y.study_days_2, "
                       "s.absence_days ORDER BY y.school_code, s.absence_days"),
        {d.year});
    // The LEFT JOIN yields at least one row for each published school, so no rows means no school
    // published that year.
    if (rows.isEmpty())
        throw data::UserError(
            QStringLiteral("لم تنشر أي مدرسة غيابها للعام الدراسي %1 في قاعدة بيانات المنطقة.")
                .arg(d.year));

    SchoolFigures &t = d.totals;
    t.name = QStringLiteral("مجموع المنطقة");
    qint64 districtStudentDays = 0;
    bool sameDays = true;
    std::optional<int> firstDays;

    // Closes a school: computes its rates from its own student-days, then adds it to the totals
    // and to the school list.
    const auto close = [&](SchoolFigures &f) {
        const int days = f.studyDays.value_or(0);
        finish(f, f.students * days);
        districtStudentDays += f.students * days;
        t.students += f.students;
        t.absenceDays += f.absenceDays;
        t.chronic += f.chronic;
        t.unexcusedDays += f.unexcusedDays;
        for (int i = 0; i < 5; ++i)
            t.bands[i] += f.bands[i];
        if (!firstDays)
            firstDays = f.studyDays;
        // sameDays stays true only while every school has the same study days as the first.
        sameDays = sameDays && firstDays == f.studyDays;
        d.schools << f;
    };

    SchoolFigures current;
    bool open = false;
    for (const QVariantList &row : rows) {
        const QString code = row.at(0).toString();
        // Rows come ordered by school code, so a new code means the previous school is complete.
        if (!open || current.code != code) {
            if (open)
                close(current);
            current = SchoolFigures{};
            current.code = code;
            current.name = row.at(1).toString();
            // A null sum of study days reads as 0 here.
            current.studyDays = row.at(2).toInt();
            open = true;
        }
        const qint64 students = row.at(4).toLongLong();
        // A school without enrolled students gets one row with count 0 from the LEFT JOIN. It is
        // still opened and closed, so it appears in the report with zero figures.
        if (students == 0)
            continue; // a school with no enrolled student
        const qint64 days = row.at(3).toLongLong();
        const int studyDays = *current.studyDays;
        current.students += students;
        // A row's absence days is the total of each student counted in that row, so 4 days for 3
        // students adds 12.
        current.absenceDays += days * students;
        current.unexcusedDays += row.at(5).toLongLong();
        // With zero study days no band or chronic count is made, but the students and days still
        // count.
        if (studyDays > 0) {
            // The bands of the school's own ratio reports, bounds included.
            for (int band = 1; band <= 5; ++band) {
                const reports::RatioBand b = reports::ratioBand(band, studyDays);
                // A row is counted in every band whose inclusive bounds hold its days.
                if (days >= b.lower && days <= b.upper)
                    current.bands[band - 1] += students;
            }
            // Chronic means absent on at least a tenth of the study days: with 90 study days, 9
            // days gives 90 >= 90 and counts.
            if (days * 10 >= studyDays)
                current.chronic += students;
        }
    }
    if (open)
        close(current);
    // The totals show study days only when every school has the same number; otherwise that field
    // stays empty and is written as null.
    if (sameDays)
        t.studyDays = firstDays;
    finish(t, districtStudentDays);
    return d;
}

QString reportDbFileName()
{
    return QStringLiteral("TavrinDistrict.db");
}

QString reportDbPath(const QString &workDir)
{
    return QDir(workDir).filePath(reportDbFileName());
}

void writeReportTables(const QString &path, const DistrictFigures &figures, const QString &source)
{
    data::Database db =
        data::Database::openOrCreate(path, QStringLiteral(":/district/district-report.sql"));
    // The order of these names must match the order of the values the row lambda builds.
    const QStringList fields{QStringLiteral("TTT"),       QStringLiteral("code"),
                             QStringLiteral("name"),      QStringLiteral("students"),
                             QStringLiteral("days"),      QStringLiteral("absence"),
                             QStringLiteral("ratio"),     QStringLiteral("b1"),
                             QStringLiteral("b2"),        QStringLiteral("b3"),
                             QStringLiteral("b4"),        QStringLiteral("b5"),
                             QStringLiteral("chronic"),   QStringLiteral("chronic_share"),
                             QStringLiteral("unexcused"), QStringLiteral("per_student"),
                             QStringLiteral("ord")};
    const auto row = [](const SchoolFigures &f, const QVariant &number, int order) {
        return QVariantList{number,
                            f.code.isEmpty() ? QVariant() : QVariant(f.code),
                            f.name,
                            f.students,
                            optionalInt(f.studyDays),
                            f.absenceDays,
                            decimal(f.ratio),
                            f.bands[0],
                            f.bands[1],
                            f.bands[2],
                            f.bands[3],
                            f.bands[4],
                            f.chronic,
                            decimal(f.chronicShare),
                            f.unexcusedDays,
                            decimal(f.unexcusedPerStudent),
                            order};
    };
    QList<QVariantList> rows;
    for (const SchoolFigures &f : figures.schools)
        rows << row(f, int(rows.size() + 1), int(rows.size()));
    // The district's totals close the table, unnumbered.
    rows << row(figures.totals, QVariant(), int(rows.size()));
    // Both tables are cleared and refilled inside one db.transaction call, so the file holds only
    // this report.
    db.transaction([&] {
        db.exec(QStringLiteral("DELETE FROM DistrictReport"));
        db.exec(QStringLiteral("DELETE FROM DistrictHeader"));
        db.insertMany(QStringLiteral("DistrictReport"), fields, rows);
        db.insert(QStringLiteral("DistrictHeader"),
                  {{QStringLiteral("year"), figures.year},
                   {QStringLiteral("source"), source},
                   {QStringLiteral("schools"), qint64(figures.schools.size())},
                   {QStringLiteral("students"), figures.totals.students}});
    });
}

} // namespace district
