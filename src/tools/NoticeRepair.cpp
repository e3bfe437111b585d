#include "NoticeRepair.h"

#include "data/Database.h"
#include "data/RecordStore.h"

namespace tools {

int repairNotices(data::Database &school)
{
    return data::RecordStore(school).repairReasonCodes().records;
}

int repairNoticesAt(const QString &schoolDbPath)
{
    data::Database school = data::Database::open(schoolDbPath);
    return repairNotices(school);
}

} // namespace tools
