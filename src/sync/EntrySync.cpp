#include "EntrySync.h"

#include "data/Database.h"
#include "data/Locations.h"

#include <QTextStream>

namespace entrysync {

QList<TableCount> runEntrySequence(const QString &schoolDbPath, const QString &workingDbPath,
                                   const StepProgress &progress)
{
    if (progress)
        progress(QStringLiteral("st_tavrin"));
    const data::Database school = data::Database::open(schoolDbPath);
    const data::Database working =
        data::Database::openOrCreate(workingDbPath, QStringLiteral(":/sql/working.sql"));
    return {};
}

int runSyncCommand(const data::Locations &locations, QTextStream &out, QTextStream &err)
{
    try {
        const QList<TableCount> counts =
            runEntrySequence(locations.schoolDbPath, locations.workingDbPath());
        for (const TableCount &c : counts)
            out << c.table << '\t' << c.rows << '\n';
        return 0;
    } catch (const data::DbError &e) {
        err << e.userText() << '\n';
        return 1;
    }
}

} // namespace entrysync
