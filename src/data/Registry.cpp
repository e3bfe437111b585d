/*
 * Reads the school list from the registry database in stored row order, using the code as a
 * school's name when its name is null.
 */
#include "Registry.h"

#include "Database.h"

namespace data {

QList<School> readRegistry(const QString &registryPath)
{
    const Database db = Database::open(registryPath);
    QList<School> schools;
    db.forEach(QStringLiteral("SELECT mar1, code FROM MAR1 ORDER BY rowid"), {},
               [&schools](const QSqlQuery &q) {
                   // A row without a code is skipped.
                   if (q.value(1).isNull())
                       return;
                   const QString code = q.value(1).toString();
                   const QString name = q.value(0).isNull() ? code : q.value(0).toString();
                   schools.append({name, code});
               });
    return schools;
}

} // namespace data
