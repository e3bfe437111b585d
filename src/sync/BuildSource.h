#pragma once

#include "EntrySync.h"

#include "data/OwnWrite.h"

#include <QString>

namespace data {
class Database;
}

namespace entrysync {

using data::identifySchool;
using data::SchoolIdentity;

// The identity of the school as the working database was last built from it,
// kept in the working database itself (table BuildSource), so that it is
// replaced in the same transaction as the tables built from it. With
// `rowKeys`, the rows built from each student's records are keyed by those
// records (see EntrySync.cpp), so that one student's rows can be replaced in
// their place; only such a build is refreshed student by student.
void recordBuildSource(data::Database &working, const SchoolIdentity &identity,
                       bool rowKeys = false);
SchoolIdentity builtFrom(const data::Database &working);
bool builtWithRowKeys(const data::Database &working);

// True only when the working database exists, was built from this school
// database, and the school has not changed since; anything that cannot be
// read counts as changed.
bool isUpToDate(const QString &schoolDbPath, const QString &workingDbPath);

// Whether a window or a command reads the working database: the windows by
// the object name of the main menu's button or entry that opens them, the
// commands by their words ("report ratio"). Each that does has the working
// database refreshed before it opens or runs, so none shows what the school
// database no longer says. The one list of them.
bool readsWorking(const QString &name);

struct RefreshOutcome
{
    bool rebuilt = false;
    EntryOutcome entry; // what the rebuild did, when there was one
};

// The reports' data brought up to date: the entry's own rebuild (atomic, with
// its progress), run only when the school database changed since the last
// build. Throws as runEntry does; the working database then keeps what it held.
RefreshOutcome refreshIfChanged(const QString &schoolDbPath, const QString &workingDbPath,
                                const StepProgress &progress = {});

// The rows built from the records of `touched` (their dated copies, their
// place in St_Name and their totals) made anew from the school database as
// it is now, in one transaction, and `now` recorded as the build source.
// The rest of the working database is left as it is, so this equals a full
// rebuild only when nothing but these students' records changed since the
// last build. False, with nothing changed, when the working database was not
// built with row keys or a student's key would not fit; throws DbError (and
// changes nothing) when the engine fails.
bool refreshStudents(const QString &schoolDbPath, const QString &workingDbPath,
                     const data::TouchedStudents &touched, const SchoolIdentity &now);

// What follows a write of the program's own (set as data::OwnWrite's
// follower): when the working database was built from the school as it stood
// just before the write, and nothing else wrote to the school meanwhile, the
// touched students' rows are refreshed and the build source recorded as now.
// Otherwise nothing is done here, and the next refresh rebuilds whole, as
// after any change by another program. True when the working database is
// current afterwards. Throws DbError as refreshStudents does.
bool followOwnWrite(const data::OwnWrite &write, const data::TouchedStudents &touched,
                    const QString &workingDbPath);

// While it lives, the program's own writes are followed (followOwnWrite) on
// this working database.
class FollowingOwnWrites
{
public:
    explicit FollowingOwnWrites(const QString &workingDbPath);
    ~FollowingOwnWrites();
    FollowingOwnWrites(const FollowingOwnWrites &) = delete;
    FollowingOwnWrites &operator=(const FollowingOwnWrites &) = delete;
};

} // namespace entrysync
