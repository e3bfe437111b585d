#include "ReportsData.h"
#include "ReportError.h"

#include "data/Database.h"

namespace reports {

QStringList gradeNames(const data::Database &working)
{
    QStringList names;
    working.forEach(QStringLiteral("SELECT safname FROM st_sofoof ORDER BY rowid"), {},
                    [&names](const QSqlQuery &q) { names << q.value(0).toString(); });
    return names;
}

QStringList sectionNames(const data::Database &working, const QString &grade)
{
    QStringList names;
    working.forEach(QStringLiteral("SELECT faslname FROM Fosool WHERE safname = ?"), {grade},
                    [&names](const QSqlQuery &q) { names << q.value(0).toString(); });
    return names;
}

QString noStudyDaysMessage()
{
    return QStringLiteral("لم تُحفظ أيام الدراسة بعد: أدخل عدد أيام الدراسة للفصلين الدراسيين في "
                          "نافذة تقارير الغياب واحفظها أولاً.");
}

std::optional<StudyDays> readStudyDays(const data::Database &working)
{
    const QList<data::Row> rows =
        working.select(QStringLiteral("SELECT f1, f2 FROM Ayam ORDER BY rowid"));
    if (rows.isEmpty())
        return std::nullopt;
    const QVariant f1 = rows.first().value(QStringLiteral("f1"));
    const QVariant f2 = rows.first().value(QStringLiteral("f2"));
    if (f1.isNull() || f2.isNull())
        return std::nullopt;
    // Read wide, so that a huge stored value is seen as it is and refused.
    const qint64 term1 = f1.toLongLong();
    const qint64 term2 = f2.toLongLong();
    const auto fits = [](qint64 days) { return days >= 0 && days <= 999; };
    if (!fits(term1) || !fits(term2))
        throw ReportError(daysOutOfRangeMessage(term1, term2));
    return StudyDays{int(term1), int(term2)};
}

QString daysOutOfRangeMessage(qint64 term1, qint64 term2)
{
    return QStringLiteral("أيام الدراسة المحفوظة (%1 و%2) ليست بين 0 و999، فلا تصلح لحساب "
                          "النسب. أدخل أيام الدراسة الصحيحة واحفظها.")
        .arg(term1)
        .arg(term2);
}

void saveStudyDays(data::Database &working, const StudyDays &days)
{
    const data::Row fields{{QStringLiteral("f1"), days.term1},
                           {QStringLiteral("f2"), days.term2},
                           {QStringLiteral("All_F"), days.total()}};
    working.transaction([&] {
        if (working.count(QStringLiteral("Ayam")) > 0)
            working.update(QStringLiteral("Ayam"), fields,
                           QStringLiteral("rowid = (SELECT MIN(rowid) FROM Ayam)"));
        else
            working.insert(QStringLiteral("Ayam"), fields);
    });
}

} // namespace reports
