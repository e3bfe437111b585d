#include "NoticeRepair.h"

#include "data/Database.h"
#include "data/OwnWrite.h"
#include "data/SchoolFacts.h"

namespace tools {

int repairNotices(data::Database &school, data::TouchedStudents *touchedStudents)
{
    int repaired = 0;
    data::TouchedStudents touched;
    const data::OwnWrite write(school);
    school.transaction([&] {
        const data::RecordTable &absence = data::recordTable(data::RecordKind::Absence);
        school.forEach(QStringLiteral("SELECT DISTINCT numberh FROM %1 WHERE %2 IS NULL")
                           .arg(absence.table, absence.reasonField),
                       {}, [&touched](const QSqlQuery &q) {
                           touched.add(q.value(0).isNull() ? QString() : q.value(0).toString());
                       });
        repaired = school.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL")
                                   .arg(absence.table, absence.reasonField),
                               {0});
    });
    write.done(touched);
    if (touchedStudents)
        *touchedStudents = touched;
    return repaired;
}

int repairNoticesAt(const QString &schoolDbPath)
{
    data::Database school = data::Database::open(schoolDbPath);
    return repairNotices(school);
}

} // namespace tools
