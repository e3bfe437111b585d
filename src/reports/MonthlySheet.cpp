/*
 * Builds the monthly sheet of one section and writes it to GhyabSHR. Each student of sqr2 gets a
 * serial number, a name, counts of excused and unexcused records in the month, the days of those
 * records in d1 to d31, and the count beyond them in dmore. One query gathers all of the month's
 * records for the section into a hash keyed by student. The student list then drives the rows, so
 * students without records get a row with blank counts. The file also parses the typed month and
 * composes the sheet's title.
 */
#include "MonthlySheet.h"

#include "data/Database.h"
#include "data/Dates.h"
#include "data/RecordStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolFacts.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>
#include <array>

namespace reports {

namespace {

// What one student has in the chosen month.
struct MonthRecords
{
    int excused = 0;
    int unexcused = 0;
    QVariantList days; // date1_d of every record of the month
};

// The days in date order, as they read best under the numbered columns; a
// day that is no number (a damaged record) keeps its place after them.
void sortDays(QVariantList &days)
{
    // Numeric days sort before non-numeric ones, and two non-numeric days compare as equal.
    // stable_sort keeps the query's seq order among equal values, so {12, x, 3} becomes {3, 12,
    // x}.
    std::stable_sort(days.begin(), days.end(), [](const QVariant &a, const QVariant &b) {
        bool aNumber = false;
        bool bNumber = false;
        const int x = a.toInt(&aNumber);
        const int y = b.toInt(&bNumber);
        if (aNumber != bNumber)
            return aNumber;
        return aNumber && x < y;
    });
}

QStringList sheetFields()
{
    QStringList fields = {QStringLiteral("TTT"), QStringLiteral("Full_Name"),
                          QStringLiteral("Athr"), QStringLiteral("Bdon")};
    for (int d = 1; d <= kSheetDayFields; ++d)
        fields << QStringLiteral("d%1").arg(d);
    fields << QStringLiteral("dmore");
    return fields;
}

QVariant countOrNull(int count)
{
    // A zero count becomes NULL, so the sheet shows a blank instead of 0.
    return count >= 1 ? QVariant(count) : QVariant();
}

} // namespace

std::optional<int> parseSheetMonth(const QString &answer)
{
    // Compares against the exact decimal text of 1 to 12, so " 5", "05" and "+5" are refused,
    // unlike with parseMonthAnswer.
    for (int m = 1; m <= 12; ++m) {
        if (answer == QString::number(m))
            return m;
    }
    return std::nullopt;
}

QString monthlySheetTitle(SheetKind kind, int month, const QString &schoolYear,
                          const QString &grade, const QString &section)
{
    const QString opening = kind == SheetKind::Absence
                                ? QStringLiteral("كشف متابعة الغياب الشهري خلال شهر ")
                                : QStringLiteral("كشف متابعة التأخير الشهري خلال شهر ");
    return opening + data::sheetMonthName(month) + QStringLiteral(" من عام ") + schoolYear +
           QStringLiteral("هـ للصف ") + grade + QStringLiteral(" / ") + section;
}

QList<SheetStudent> sectionStudents(const data::Database &working, const QString &grade,
                                    const QString &section)
{
    QList<SheetStudent> students;
    working.forEach(
        QStringLiteral("SELECT numberh, Full_Name FROM sqr2 WHERE safname = ? AND faslname = ?"),
        {grade, section}, [&](const QSqlQuery &q) {
            students.append({q.value(0).toString(), q.value(1)});
        });
    return students;
}

BuiltReport buildMonthlySheet(data::Database &working, SheetKind kind, int month,
                              const QString &grade, const QString &section)
{
    BuiltReport built;
    working.transaction([&] {
        working.remove(QStringLiteral("GhyabSHR"));

        const QList<SheetStudent> students = sectionStudents(working, grade, section);

        // Every record of the month of the section's students, in one pass.
        QHash<QString, MonthRecords> records;
        const QString sql =
            QStringLiteral("SELECT numberh, date1_d, excuse FROM (%1) WHERE date1_m = ? AND "
                           "numberh IN (SELECT numberh FROM sqr2 WHERE safname = ? AND "
                           "faslname = ?) ORDER BY seq")
                .arg(data::datedRecordsSql(kind));
        // Excuse values 1 and 2 are counted as excused and unexcused. A record with any other
        // value still adds its day but is not counted in either total.
        working.forEach(sql, {month, grade, section}, [&](const QSqlQuery &q) {
            MonthRecords &r = records[q.value(0).toString()];
            const int recordKind = q.value(2).toInt();
            if (recordKind == 1)
                ++r.excused;
            else if (recordKind == 2)
                ++r.unexcused;
            r.days.append(q.value(1));
        });

        QList<QVariantList> rows;
        rows.reserve(students.size());
        int serial = 0;
        for (const SheetStudent &student : students) {
            // Works on a copy, so sorting does not change the hash. A student with no records gets
            // an empty MonthRecords.
            MonthRecords r = records.value(student.numberh);
            sortDays(r.days);
            QVariantList row = {++serial, student.fullName, countOrNull(r.excused),
                                countOrNull(r.unexcused)};
            for (int d = 0; d < kSheetDayFields; ++d)
                row << (d < r.days.size() ? r.days.at(d) : QVariant());
            const qsizetype beyond = r.days.size() - kSheetDayFields;
            row << (beyond > 0 ? QVariant(int(beyond)) : QVariant());
            rows.append(row);
        }
        working.insertMany(QStringLiteral("GhyabSHR"), sheetFields(), rows);
        // Read within the transaction: a school year that cannot be read
        // leaves the old sheet in place.
        built.title = monthlySheetTitle(kind, month, data::schoolYear(working), grade, section);
        // The serial ends at the number of students written, which is one per student of the
        // section.
        built.rows = serial;
    });
    return built;
}

BuiltReport buildMonthly(const ReportSource &source, const ReportRequest &request)
{
    return buildMonthlySheet(source.working, request.kind, request.month, request.scope.grade,
                             request.scope.section);
}

} // namespace reports
