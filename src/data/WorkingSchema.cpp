#include "WorkingSchema.h"

#include "ProgramStore.h"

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

} // namespace data
