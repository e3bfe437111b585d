#include "ChartData.h"

#include "data/Database.h"

#include <QCalendar>
#include <QHash>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <map>

namespace followup {

namespace {

bool wholeIn(const QVariant &value, int low, int high, int &out)
{
    if (value.isNull())
        return false;
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || number != qint64(number) || number < low || number > high)
        return false;
    out = int(number);
    return true;
}

} // namespace

QString hijriMonthName(int month)
{
    static const QCalendar calendar(QCalendar::System::IslamicCivil);
    return calendar.standaloneMonthName(QLocale(QLocale::Arabic, QLocale::SaudiArabia), month);
}

MonthlyAbsence monthlyAbsence(const data::Database &working, const QString &grade)
{
    QString sql = QStringLiteral(
        "SELECT date1_d, date1_m, date1_y, othr, COUNT(*) FROM Ghyab WHERE numberh IN "
        "(SELECT a.numberh FROM ALL_Name a");
    QVariantList values;
    if (!grade.isEmpty()) {
        sql += QStringLiteral(" JOIN st_sofoof g ON g.alsaf = a.alsaf WHERE g.safname = ?");
        values << grade;
    }
    sql += QStringLiteral(") GROUP BY date1_d, date1_m, date1_y, othr");

    MonthlyAbsence result;
    std::map<int, MonthBar> months; // year * 100 + month
    working.forEach(sql, values, [&](const QSqlQuery &q) {
        const int records = q.value(4).toInt();
        int day = 0, month = 0, year = 0;
        if (!wholeIn(q.value(0), 1, 31, day) || !wholeIn(q.value(1), 1, 12, month) ||
            !wholeIn(q.value(2), 1, 99999, year)) {
            result.undated += records;
            return;
        }
        MonthBar &bar = months[year * 100 + month];
        const QString othr = q.value(3).toString();
        if (othr == QLatin1String("1"))
            bar.excused += records;
        else if (othr == QLatin1String("2"))
            bar.unexcused += records;
        else
            bar.other += records;
    });
    if (months.empty())
        return result;

    const int first = months.begin()->first;
    const int last = months.rbegin()->first;
    for (int key = first; key <= last;) {
        MonthBar bar = months.count(key) ? months[key] : MonthBar{};
        bar.year = key / 100;
        bar.month = key % 100;
        bar.label = hijriMonthName(bar.month) + QLatin1Char(' ') + QString::number(bar.year);
        result.months.append(bar);
        key = bar.month == 12 ? (bar.year + 1) * 100 + 1 : key + 1;
    }
    return result;
}

QList<GradeRatio> ratioByGrade(const data::Database &working, int studyDays)
{
    QList<GradeRatio> grades;
    QHash<qint64, qsizetype> byCode;
    working.forEach(QStringLiteral("SELECT alsaf, safname FROM st_sofoof ORDER BY rowid"), {},
                    [&](const QSqlQuery &q) {
                        const qint64 code = q.value(0).toLongLong();
                        if (byCode.contains(code))
                            return;
                        byCode.insert(code, grades.size());
                        grades.append({q.value(1).toString(), 0, 0, std::nullopt});
                    });
    working.forEach(QStringLiteral("SELECT alsaf, COUNT(*) FROM ALL_Name GROUP BY alsaf"), {},
                    [&](const QSqlQuery &q) {
                        const auto it = byCode.constFind(q.value(0).toLongLong());
                        if (it != byCode.cend())
                            grades[*it].students = q.value(1).toInt();
                    });
    working.forEach(
        QStringLiteral("SELECT a.alsaf, COUNT(*) FROM Ghyab g JOIN "
                       "(SELECT numberh, MIN(alsaf) AS alsaf FROM ALL_Name GROUP BY numberh) a "
                       "ON a.numberh = g.numberh GROUP BY a.alsaf"),
        {}, [&](const QSqlQuery &q) {
            const auto it = byCode.constFind(q.value(0).toLongLong());
            if (it != byCode.cend())
                grades[*it].days = q.value(1).toLongLong();
        });
    for (GradeRatio &g : grades) {
        if (g.students > 0 && studyDays > 0) {
            // Hundredths, halves to even, on whole numbers.
            const qint64 num = g.days * 10000;
            const qint64 den = qint64(g.students) * studyDays;
            qint64 q = num / den;
            const qint64 r = num % den;
            if (2 * r > den || (2 * r == den && q % 2 == 1))
                ++q;
            g.ratio = double(q) / 100.0;
        }
    }
    return grades;
}

} // namespace followup
