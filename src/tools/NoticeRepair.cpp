/*
 * Both functions hand the work to RecordStore::repairReasonCodes. The session form opens the
 * chosen school's database and returns only the count.
 */
#include "NoticeRepair.h"

#include "data/Database.h"
#include "data/RecordStore.h"
#include "data/SchoolSession.h"

namespace tools {

int repairNotices(data::Database &school, data::TouchedStudents *touchedStudents)
{
    const data::Written written = data::RecordStore(school).repairReasonCodes();
    // A null pointer means the caller does not want the students.
    if (touchedStudents)
        *touchedStudents = written.touched;
    return written.records;
}

int repairNoticesAt(const data::SchoolSession &session)
{
    data::Database school = session.school();
    return repairNotices(school);
}

} // namespace tools
