/*
 * Builds the annual absence and lateness record for one section and writes it to GhyabSnh, with
 * the names of the chosen months in shhoor. For each student a row holds four chosen months of
 * excused and unexcused absence and lateness, followed by their totals. Two grouped queries, one
 * over absence and one over lateness, fill a single hash keyed by student and month. The student
 * list then drives the rows, so a student with no records still gets a row of zeros. The file also
 * parses the term and month answers and composes the record's title.
 */
#include "AnnualRecord.h"

#include "MonthlySheet.h"
#include "data/ArabicText.h"
#include "data/Database.h"
#include "data/Dates.h"
#include "data/RecordStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolFacts.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <cmath>

namespace reports {

namespace {

// Trims the text and makes its digits Latin, then checks it against the pattern. It returns an int
// only for a whole value within [low, high]. For 1-12, "3.0" gives 3, while "2.5" and "13" give
// nothing.
std::optional<int> wholeNumberIn(const QString &answer, int low, int high)
{
    // Digits (those of the Arabic keyboard layout count as 0-9), optionally
    // signed, with an optional decimal point.
    static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    const QString text = data::latinDigits(answer.trimmed());
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale always reads the decimal point as a dot, whatever the system locale is.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || value != std::floor(value) || value < low || value > high)
        return std::nullopt;
    return int(value);
}

// Counts of one student in one month: excused and unexcused absence,
// excused and unexcused lateness.
struct MonthCounts
{
    int ga = 0;
    int gb = 0;
    int ta = 0;
    int tb = 0;
};

// The separator keeps keys apart that plain joining would merge: student "11" in month 2 and
// student "1" in month 12 would both become "112".
QString key(const QString &numberh, int month)
{
    return numberh + QLatin1Char('\x1f') + QString::number(month);
}

// Adds the section's records of the chosen months from one dated table.
void countRecords(const data::Database &working, bool absence, const AnnualChoice &choice,
                  const QString &grade, const QString &section, QHash<QString, MonthCounts> &into)
{
    // Groups the section's records by student and month and counts excused and unexcused ones,
    // with the DatedExcused and DatedUnexcused values bound first. Records of other months or
    // other sections are filtered out in SQL. A month listed twice still matches IN only once.
    const QString sql =
        QStringLiteral("SELECT numberh, date1_m, SUM(CASE WHEN excuse = ? THEN 1 ELSE 0 END), "
                       "SUM(CASE WHEN excuse = ? THEN 1 ELSE 0 END) FROM (%1) "
                       "WHERE date1_m IN (?, ?, ?, ?) AND numberh IN "
                       "(SELECT numberh FROM sqr2 WHERE safname = ? AND faslname = ?) "
                       "GROUP BY numberh, date1_m")
            .arg(data::datedRecordsSql(absence ? data::RecordKind::Absence
                                               : data::RecordKind::Lateness));
    working.forEach(sql,
                    {int(data::DatedExcused), int(data::DatedUnexcused), choice.months[0],
                     choice.months[1], choice.months[2], choice.months[3], grade, section},
                    [&](const QSqlQuery &q) {
                        // operator[] creates a zeroed entry the first time a key is seen. The
                        // absence pass writes ga and gb while the lateness pass writes ta and tb
                        // of the same entry, so the order of the two calls does not change the
                        // result.
                        MonthCounts &c = into[key(q.value(0).toString(), q.value(1).toInt())];
                        if (absence) {
                            c.ga = q.value(2).toInt();
                            c.gb = q.value(3).toInt();
                        } else {
                            c.ta = q.value(2).toInt();
                            c.tb = q.value(3).toInt();
                        }
                    });
}

// The field order must match the row built in buildAnnualRecord. It starts with the name, then ga,
// gb, ta and tb for each of the four months (ga1 to tb4), then the four totals, for 21 fields in
// all.
QStringList recordFields()
{
    QStringList fields = {QStringLiteral("FullName")};
    for (int k = 1; k <= 4; ++k) {
        fields << QStringLiteral("ga%1").arg(k) << QStringLiteral("gb%1").arg(k)
               << QStringLiteral("ta%1").arg(k) << QStringLiteral("tb%1").arg(k);
    }
    fields << QStringLiteral("mga") << QStringLiteral("mgb") << QStringLiteral("mta")
           << QStringLiteral("mtb");
    return fields;
}

} // namespace

std::optional<int> parseTermAnswer(const QString &answer)
{
    return wholeNumberIn(answer, 1, 2);
}

std::optional<int> parseMonthAnswer(const QString &answer)
{
    return wholeNumberIn(answer, 1, 12);
}

QString calendarMonthName(int month)
{
    // Where the Hijri calendar gives an empty name, the sheet's own month name is used instead.
    const QString name = data::hijriMonthNameAr(month);
    return name.isEmpty() ? data::sheetMonthName(month) : name;
}

QString annualRecordTitle(int term, const QString &schoolYear, const QString &grade,
                          const QString &section)
{
    return QStringLiteral("سجل الغياب والتأخر السنوي للعام ") + schoolYear +
           QStringLiteral("هـ للصف ") + grade + QStringLiteral(" / ") + section +
           QStringLiteral(" خلال الفصل الدراسي ") +
           (term == 1 ? QStringLiteral("الأول") : QStringLiteral("الثاني"));
}

BuiltReport buildAnnualRecord(data::Database &working, const AnnualChoice &choice,
                              const QString &grade, const QString &section)
{
    BuiltReport built;
    working.transaction([&] {
        // Both tables are emptied inside the transaction, so a failure later in the lambda leaves
        // their old contents in place.
        working.remove(QStringLiteral("GhyabSnh"));
        working.remove(QStringLiteral("shhoor"));

        const QList<SheetStudent> students = sectionStudents(working, grade, section);
        QHash<QString, MonthCounts> counts;
        countRecords(working, true, choice, grade, section, counts);
        countRecords(working, false, choice, grade, section, counts);

        QList<QVariantList> rows;
        rows.reserve(students.size());
        for (const SheetStudent &student : students) {
            QVariantList row = {student.fullName};
            MonthCounts total;
            // A month entered twice is read twice and added twice into the totals. With months
            // {1,1,2,3} and 2 excused absences in month 1, mga gets 4 from that month alone.
            for (int month : choice.months) {
                // value() returns a zeroed MonthCounts for a student who has no records in that
                // month.
                const MonthCounts c = counts.value(key(student.numberh, month));
                row << c.ga << c.gb << c.ta << c.tb;
                total.ga += c.ga;
                total.gb += c.gb;
                total.ta += c.ta;
                total.tb += c.tb;
            }
            row << total.ga << total.gb << total.ta << total.tb;
            rows.append(row);
        }
        working.insertMany(QStringLiteral("GhyabSnh"), recordFields(), rows);

        data::Row names;
        // shr1 to shr4 name the months in the order they were entered, matching the ga1 to ga4
        // groups of each row.
        for (int k = 0; k < 4; ++k)
            names.insert(QStringLiteral("shr%1").arg(k + 1), calendarMonthName(choice.months[k]));
        working.insert(QStringLiteral("shhoor"), names);
        // Read within the transaction: a school year that cannot be read
        // leaves the old record in place.
        built.title = annualRecordTitle(choice.term, data::schoolYear(working), grade, section);
        // One row per student of sqr2 in the section, including students with no records.
        built.rows = rows.size();
    });
    return built;
}

BuiltReport buildAnnual(const ReportSource &source, const ReportRequest &request)
{
    return buildAnnualRecord(source.working, AnnualChoice{request.term, request.months},
                             request.scope.grade, request.scope.section);
}

} // namespace reports
