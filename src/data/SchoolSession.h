#pragma once

#include "Database.h"
#include "Locations.h"
#include "ProgramStore.h"

namespace data {

class SchoolCalendar;

// The chosen school as a window or a command works with it: where its files
// are, and its three databases, each opened when it is first needed and as
// each must be (the school's file checked and, after a killed job, rolled
// back; the working one brought up to the current schema; the program's own
// set aside and made anew when damaged). Windows and commands open them
// through a session, never by path.
class SchoolSession
{
public:
    // A session on the school these locations name (implicit, so that a
    // window or command given the locations has its session).
    SchoolSession(Locations locations) : m_locations(std::move(locations)) {}

    const Locations &locations() const { return m_locations; }

    // Each opens a new connection: a refresh may have put a new working
    // database in place since the last one. Throw DbError.
    Database school() const;
    Database working() const;
    ProgramStore program() const;
    // The school's calendar; `notice` as readCalendar gives it.
    SchoolCalendar calendar(QString *notice = nullptr) const;

private:
    Locations m_locations;
};

} // namespace data
