#include "BuildSource.h"

#include "data/CopyLock.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace entrysync {

void recordBuildSource(data::Database &working, const SchoolIdentity &identity, bool rowKeys)
{
    working.remove(QStringLiteral("BuildSource"));
    if (!identity.isValid())
        return;
    working.insert(
        QStringLiteral("BuildSource"),
        {{QStringLiteral("school_path"), identity.path},
         {QStringLiteral("change_counter"), identity.changeCounter},
         {QStringLiteral("file_size"), identity.size},
         {QStringLiteral("modified_ms"), identity.modifiedMs},
         {QStringLiteral("built_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
         {QStringLiteral("row_keys"), rowKeys ? 1 : 0}});
}

SchoolIdentity builtFrom(const data::Database &working)
{
    SchoolIdentity identity;
    const QList<data::Row> rows = working.select(
        QStringLiteral("SELECT school_path, change_counter, file_size, modified_ms FROM "
                       "BuildSource ORDER BY rowid LIMIT 1"));
    if (rows.isEmpty())
        return identity;
    const data::Row &row = rows.first();
    identity.path = row.value(QStringLiteral("school_path")).toString();
    identity.changeCounter = row.value(QStringLiteral("change_counter")).toLongLong();
    identity.size = row.value(QStringLiteral("file_size")).toLongLong();
    identity.modifiedMs = row.value(QStringLiteral("modified_ms")).toLongLong();
    return identity;
}

bool builtWithRowKeys(const data::Database &working)
{
    return working.scalar(QStringLiteral("SELECT row_keys FROM BuildSource ORDER BY rowid LIMIT 1"))
               .toInt() == 1;
}

bool isUpToDate(const QString &schoolDbPath, const QString &workingDbPath)
{
    const SchoolIdentity now = identifySchool(schoolDbPath);
    if (!now.isValid() || !QFileInfo::exists(workingDbPath))
        return false;
    // A journal beside the school is a write in progress or one a killed job
    // left: the file is about to change or to be rolled back.
    if (QFileInfo::exists(schoolDbPath + QStringLiteral("-journal")))
        return false;
    try {
        const data::Database working = data::openWorking(workingDbPath);
        return builtFrom(working) == now;
    } catch (const data::DbError &) {
        return false;
    }
}

bool readsWorking(const QString &name)
{
    static const QStringList readers{
        // Windows: the reports, the card, the warnings, the charts, the
        // notices, and the roll call (the school year it keeps to).
        QStringLiteral("Command5"),
        QStringLiteral("mnuCard"),
        QStringLiteral("mnuWarnings"),
        QStringLiteral("mnuCharts"),
        QStringLiteral("mnuNotices"),
        QStringLiteral("mnuRollCall"),
        // Commands.
        QStringLiteral("report ratio"),
        QStringLiteral("report monthly"),
        QStringLiteral("report annual"),
        QStringLiteral("report warnings"),
        QStringLiteral("report register"),
        QStringLiteral("report card"),
        QStringLiteral("notices"),
        QStringLiteral("roll-call"),
    };
    return readers.contains(name);
}

RefreshOutcome refreshIfChanged(const QString &schoolDbPath, const QString &workingDbPath,
                                const StepProgress &progress)
{
    RefreshOutcome outcome;
    if (isUpToDate(schoolDbPath, workingDbPath))
        return outcome;
    outcome.entry = runEntry(schoolDbPath, workingDbPath, progress);
    outcome.rebuilt = true;
    return outcome;
}

bool followOwnWrite(const data::OwnWrite &write, const data::TouchedStudents &touched,
                    const QString &workingDbPath)
{
    const SchoolIdentity &before = write.before();
    if (!before.isValid() || !QFileInfo::exists(workingDbPath))
        return false;
    // The school as the write left it, read before the second look at the
    // commits of others, so that one coming in between is seen there.
    const SchoolIdentity now = identifySchool(write.schoolPath());
    if (!now.isValid() || !write.aloneSince())
        return false;
    // A copy of the program rebuilding the working database is left to it.
    std::optional<data::CopyLock> lock;
    try {
        lock.emplace(workingDbPath, data::CopyLock::giveUpAfter(0));
    } catch (const data::DbError &) {
        return false;
    }
    {
        const data::Database working = data::openWorking(workingDbPath);
        if (builtFrom(working) != before || !builtWithRowKeys(working))
            return false;
        if (now == before)
            return true; // the write changed nothing
    }
    return refreshStudents(write.schoolPath(), workingDbPath, touched, now);
}

FollowingOwnWrites::FollowingOwnWrites(const QString &workingDbPath)
{
    data::OwnWrite::setFollower(
        [workingDbPath](const data::OwnWrite &write, const data::TouchedStudents &touched) {
            followOwnWrite(write, touched, workingDbPath);
        });
}

FollowingOwnWrites::~FollowingOwnWrites()
{
    data::OwnWrite::setFollower({});
}

} // namespace entrysync
