#include "NoticeRepair.h"

#include "data/Database.h"
#include "data/RecordStore.h"

namespace tools {

int repairNotices(data::Database &school, data::TouchedStudents *touchedStudents)
{
    const data::Written written = data::RecordStore(school).repairReasonCodes();
    if (touchedStudents)
        *touchedStudents = written.touched;
    return written.records;
}

int repairNoticesAt(const QString &schoolDbPath)
{
    data::Database school = data::Database::open(schoolDbPath);
    return repairNotices(school);
}

} // namespace tools
