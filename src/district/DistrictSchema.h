#pragma once

#include <QString>

namespace district {

class PgConnection;

// The version of the district schema this program reads and writes; the
// script that makes it is sql/district-<version>.sql.
constexpr int kSchemaVersion = 1;

// The schema script (a resource of the program; the same file is installed
// as share/tavrin/sql/district-1.sql for a database administrator to read).
QString schemaScript();
QString schemaFileName(); // "district-1.sql"

// The version of the district schema the database holds; 0 when it holds none.
int schemaVersion(PgConnection &db);

// Throws DistrictError: NotPrepared when the database holds no district
// schema, UnknownVersion when it holds one of another version.
void checkSchema(PgConnection &db);

// Applies the schema script in one transaction when the database holds no
// schema yet (true), leaves a database of this version as it is (false),
// and refuses one of another version (DistrictError UnknownVersion). Run as
// the database's owner.
bool initSchema(PgConnection &db);

} // namespace district
