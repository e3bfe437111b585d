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

} // namespace reports
