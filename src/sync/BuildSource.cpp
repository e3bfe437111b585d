#include "BuildSource.h"

#include "data/Database.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace entrysync {

namespace {

// Made on first use, so a working database of an older version gains it.
const QString createTable = QStringLiteral(
    "CREATE TABLE IF NOT EXISTS BuildSource (school_path TEXT, change_counter INTEGER, "
    "file_size INTEGER, modified_ms INTEGER, built_at TEXT)");

} // namespace

SchoolIdentity identifySchool(const QString &schoolDbPath)
{
    SchoolIdentity identity;
    identity.path = QFileInfo(schoolDbPath).absoluteFilePath();
    const QFileInfo wal(schoolDbPath + QStringLiteral("-wal"));
    if (wal.exists() && wal.size() > 0)
        return identity;
    QFile file(schoolDbPath);
    if (!file.open(QIODevice::ReadOnly))
        return identity;
    // The file change counter: four bytes, big-endian, at offset 24 of the header.
    const QByteArray header = file.read(28);
    if (header.size() < 28 || !header.startsWith("SQLite format 3"))
        return identity;
    const auto byte = [&header](int i) { return qint64(quint8(header.at(i))); };
    const QFileInfo info(file);
    identity.size = info.size();
    identity.modifiedMs = info.lastModified().toMSecsSinceEpoch();
    identity.changeCounter = (byte(24) << 24) | (byte(25) << 16) | (byte(26) << 8) | byte(27);
    return identity;
}

void recordBuildSource(data::Database &working, const SchoolIdentity &identity)
{
    working.exec(createTable);
    working.remove(QStringLiteral("BuildSource"));
    if (!identity.isValid())
        return;
    working.insert(
        QStringLiteral("BuildSource"),
        {{QStringLiteral("school_path"), identity.path},
         {QStringLiteral("change_counter"), identity.changeCounter},
         {QStringLiteral("file_size"), identity.size},
         {QStringLiteral("modified_ms"), identity.modifiedMs},
         {QStringLiteral("built_at"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}});
}

SchoolIdentity builtFrom(const data::Database &working)
{
    SchoolIdentity identity;
    const bool known =
        working
            .scalar(QStringLiteral(
                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'BuildSource'"))
            .toInt() > 0;
    if (!known)
        return identity;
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
        const data::Database working = data::Database::open(workingDbPath);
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

} // namespace entrysync
