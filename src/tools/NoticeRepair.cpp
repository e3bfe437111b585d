#include "NoticeRepair.h"

#include "data/Database.h"

namespace tools {

int repairNotices(data::Database &school)
{
    int repaired = 0;
    school.transaction([&] {
        repaired = school.exec(QStringLiteral("UPDATE st_tavrin SET absent_dissent = ? "
                                              "WHERE absent_dissent IS NULL"),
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
