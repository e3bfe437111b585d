#pragma once

#include "Database.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace data {

// The working database's schema and its versions. The file's version is its
// user_version; every table of the file is made by these steps and nowhere
// else. A file made before the schema had a version is at version 0.

// ":/sql/working.sql", the first step, from which a new file is made.
QString workingSchema();
// The steps in order: step N brings a file from version N - 1 to N.
QStringList workingSchemaSteps();
// The version a current file has.
int workingSchemaVersion();

// Brings an open working database up to the current version, in place and in
// one transaction, keeping every row. Throws DbError when the file was made
// by a newer version of the program.
void upgradeWorking(Database &working);

// Opens the working database (as Database::open does) and brings it up to
// the current version. Every reader and writer of the file opens it so.
Database openWorking(const QString &path);

// Opens the working database as it stands, for the entry that fills it:
// nothing when it is empty or damaged, so that it is built anew. A file
// that is no database at all is not ours to replace: DbError, as before.
// Not upgraded here; the entry does that inside its own work.
std::optional<Database> openSoundWorking(const QString &path);

// Opens a file of report tables to read them as they stand: the working
// database (brought up to date by the refresh that comes before every
// report) or the district report's file, which has a schema of its own.
Database openReportTables(const QString &path);

} // namespace data
