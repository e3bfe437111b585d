/*
 * Opens the working database and keeps its schema current. The step list holds one resource
 * script, so the current version is 1, and openWorking runs upgradeSchema over the steps each time
 * it opens the file. openSoundWorking instead opens without upgrading and gives nothing for an
 * empty or damaged file.
 */
#include "WorkingSchema.h"

#include "ProgramStore.h"
#include "Recovery.h"

#include <QFileInfo>

namespace data {

QString workingSchema()
{
    return QStringLiteral(":/sql/working.sql");
}

QStringList workingSchemaSteps()
{
    return {workingSchema()};
}

int workingSchemaVersion()
{
    return int(workingSchemaSteps().size());
}

void upgradeWorking(Database &working)
{
    upgradeSchema(working, workingSchemaSteps());
}

Database openWorking(const QString &path)
{
    Database working = Database::open(path);
    upgradeWorking(working);
    return working;
}

std::optional<Database> openSoundWorking(const QString &workingDbPath)
{
    // A size of 0, which QFileInfo also reports for a missing file, means there is nothing to
    // keep.
    if (QFileInfo(workingDbPath).size() == 0)
        return std::nullopt;
    std::optional<Database> opened;
    try {
        opened = Database::open(workingDbPath);
    } catch (const DbError &e) {
        // Only an engine error on a file that isDamaged confirms is swallowed; every other failure
        // is rethrown.
        if (e.kind() != DbError::Kind::Engine || !isDamaged(workingDbPath))
            throw;
        return std::nullopt;
    }
    Database &working = *opened;
    try {
        // No entries in sqlite_master means an empty database, which is built anew.
        if (working.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")).toInt() == 0)
            return std::nullopt;
    } catch (const DbError &) {
        if (isDamaged(workingDbPath))
            return std::nullopt;
        throw;
    }
    return opened;
}

Database openReportTables(const QString &path)
{
    return Database::open(path);
}

} // namespace data
