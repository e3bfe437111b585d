#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace data {

class Database;

// A job killed while it wrote leaves its rollback journal ("<file>-journal")
// beside the database file. A writer that reads the file rolls it back, but a
// read-only connection cannot and fails with "attempt to write a readonly
// database". This opens the file once as a writer when such a journal is
// there, so the file is back as it was before the interrupted job, and
// returns true then (with a line in the log). A journal of a job still
// running is left alone. Cheap when there is no journal.
bool recoverInterruptedWrite(const QString &path);

// True when the engine finds the file's pages damaged: its quick check fails
// or it calls the file malformed. A file that is merely locked, missing or
// unreadable is not damaged.
bool isDamaged(const QString &path);

// Moves a damaged file out of the way, to "<name>.<yyyyMMdd-HHmmss>.damaged"
// in its own folder ("-2" up to "-9" added to the time when that name is
// taken), with a line in the log. Returns the new path; throws DbError when
// the file cannot be moved.
QString setAsideFile(const QString &path, const QDateTime &when);

// Creates a new database file at `path` from a schema resource so that it
// appears whole or not at all: the file is built in a temporary file of the
// same folder, `fill` runs on it, and only then is it renamed into place.
// When `fill` throws, nothing is left behind and the exception goes on.
// The new file is synced before the rename and its folder after it. Returns
// false, without calling `fill`, when `path` exists already. Holds the
// CopyLock of `path` meanwhile (a caller may hold it already), so two copies
// of the program never build it at once.
bool buildAtomically(const QString &path, const QString &schemaResource,
                     const std::function<void(Database &)> &fill);

} // namespace data
