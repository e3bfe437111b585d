#pragma once

#include "EntrySync.h"

#include <QString>

namespace data {
class Database;
}

namespace entrysync {

// What tells one state of the school database file from another without
// reading its tables: the engine's file change counter (raised by every
// committed write), the size and the modification time. A file that another
// journal mode is writing (a write-ahead log beside it) cannot be told by
// these and has no identity.
struct SchoolIdentity
{
    QString path;
    qint64 changeCounter = -1;
    qint64 size = -1;
    qint64 modifiedMs = -1;

    bool isValid() const { return changeCounter >= 0; }
    friend bool operator==(const SchoolIdentity &, const SchoolIdentity &) = default;
};

SchoolIdentity identifySchool(const QString &schoolDbPath);

// The identity of the school as the working database was last built from it,
// kept in the working database itself (table BuildSource), so that it is
// replaced in the same transaction as the tables built from it.
void recordBuildSource(data::Database &working, const SchoolIdentity &identity);
SchoolIdentity builtFrom(const data::Database &working);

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

} // namespace entrysync
