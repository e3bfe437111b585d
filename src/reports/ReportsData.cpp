#include "ReportsData.h"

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

std::optional<StudyDays> readStudyDays(const data::Database &working)
{
    const QList<data::Row> rows =
        working.select(QStringLiteral("SELECT f1, f2 FROM Ayam ORDER BY rowid"));
    if (rows.isEmpty())
        return std::nullopt;
    const auto day = [](const QVariant &v) { return v.isNull() ? 1 : v.toInt(); };
    return StudyDays{day(rows.first().value(QStringLiteral("f1"))),
                     day(rows.first().value(QStringLiteral("f2")))};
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
