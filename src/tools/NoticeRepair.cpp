#include "NoticeRepair.h"

#include "data/Database.h"
#include "data/SchoolFacts.h"

namespace tools {

int repairNotices(data::Database &school)
{
    int repaired = 0;
    school.transaction([&] {
        const data::RecordTable &absence = data::recordTable(data::RecordKind::Absence);
        repaired = school.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 IS NULL")
                                   .arg(absence.table, absence.reasonField),
                               {0});
    });
    return repaired;
}

int repairNoticesAt(const QString &schoolDbPath)
{
    data::Database school = data::Database::open(schoolDbPath);
    return repairNotices(school);
}

} // namespace tools
