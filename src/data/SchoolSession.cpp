#include "SchoolSession.h"

#include "SchoolCalendar.h"
#include "WorkingSchema.h"

namespace data {

// Nothing is cached: each accessor opens a fresh handle from the stored locations on every call,
// and working() goes through openWorking, which upgrades the schema.
Database SchoolSession::school() const
{
    return Database::open(m_locations.schoolDbPath);
}

Database SchoolSession::working() const
{
    return openWorking(m_locations.workingDbPath());
}

ProgramStore SchoolSession::program() const
{
    return ProgramStore(m_locations.workDir);
}

SchoolCalendar SchoolSession::calendar(QString *notice) const
{
    return readCalendar(m_locations, notice);
}

} // namespace data
