#include "Recovery.h"

#include "CopyLock.h"
#include "Database.h"
#include "OutputFile.h"

#include <QAtomicInteger>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <optional>

namespace data {

namespace {

QString journalOf(const QString &path)
{
    return path + QStringLiteral("-journal");
}

// Runs one statement through a connection of its own. Returns the engine's
// error code, or nothing when it went through; `first` gets the first value.
std::optional<int> runAlone(const QString &path, bool readOnly, const QString &sql,
                            QVariant *first = nullptr)
{
    static QAtomicInteger<quint64> counter;
    const QString connection =
        QStringLiteral("tavrin-recovery-%1").arg(counter.fetchAndAddRelaxed(1));
    std::optional<int> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;"
                                                       "QSQLITE_BUSY_TIMEOUT=5000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            failure = db.lastError().nativeErrorCode().toInt();
        } else {
            QSqlQuery query(db);
            if (!query.exec(sql))
                failure = query.lastError().nativeErrorCode().toInt();
            else if (first && query.next())
                *first = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return failure;
}

std::optional<int> readSchema(const QString &path, bool readOnly)
{
    return runAlone(path, readOnly, QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
}

// SQLITE_READONLY, or its extended form SQLITE_READONLY_ROLLBACK: what a
// read-only connection says when it finds a journal it would have to roll back.
bool needsRollback(std::optional<int> failure)
{
    return failure && (*failure & 0xff) == 8;
}

} // namespace

bool recoverInterruptedWrite(const QString &path)
{
    const QFileInfo journal(journalOf(path));
    if (!journal.exists() || journal.size() == 0 || !QFileInfo(path).isFile())
        return false;
    // The engine alone can tell a journal left by a killed job from the
    // journal of a job still writing; a read-only reader trips only on the
    // first kind.
    if (!needsRollback(readSchema(path, true)))
        return false;
    readSchema(path, false); // a writer's first read rolls the journal back
    if (QFileInfo::exists(journalOf(path)) && needsRollback(readSchema(path, true)))
        return false;
    qWarning().noquote() << QStringLiteral("Recovered %1: a job was interrupted while writing it; "
                                           "its changes were rolled back")
                                .arg(path);
    return true;
}

bool isDamaged(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    QVariant result;
    const std::optional<int> failure =
        runAlone(path, true, QStringLiteral("PRAGMA quick_check(1)"), &result);
    if (failure) {
        const int code = *failure & 0xff;
        return code == 11 || code == 26; // SQLITE_CORRUPT, SQLITE_NOTADB
    }
    return result.toString() != QStringLiteral("ok");
}

QString setAsideFile(const QString &path, const QDateTime &when)
{
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n <= 9; ++n) {
        const QString suffix = n == 1 ? QString() : QStringLiteral("-%1").arg(n);
        const QString target =
            path + QLatin1Char('.') + stamp + suffix + QStringLiteral(".damaged");
        // A name taken by anything, a link to nowhere included, is passed by.
        if (QFileInfo(target).isSymLink() || QFileInfo::exists(target) ||
            QFileInfo(journalOf(target)).isSymLink() || QFileInfo::exists(journalOf(target)))
            continue;
        if (!QFile::rename(path, target))
            break;
        // A journal that could not be rolled back belongs to the damaged file.
        if (QFileInfo::exists(journalOf(path)))
            QFile::rename(journalOf(path), journalOf(target));
        qWarning().noquote()
            << QStringLiteral("Set aside the damaged database %1 as %2").arg(path, target);
        return target;
    }
    throw DbError(DbError::Kind::Engine, path,
                  QStringLiteral("the damaged file could not be moved"));
}

bool buildAtomically(const QString &path, const QString &schemaResource,
                     const std::function<void(Database &)> &fill)
{
    // A link or anything but a plain file at the name is not taken for a
    // database there, nor replaced.
    Database::checkNames(path);
    if (QFileInfo::exists(path))
        return false;
    // Two copies of the program never build one file at once; the lock of a
    // copy that died is taken over at once.
    const CopyLock lock(path, CopyLock::giveUpAfter(CopyLock::kCommandWaitMs));
    if (QFileInfo::exists(path))
        return false;

    const QString temp = path + QStringLiteral(".new");
    const auto removeTemp = [&temp] {
        QFile::remove(journalOf(temp));
        QFile::remove(temp);
    };
    // What an interrupted build left is a plain file; a link or anything else
    // there was put by someone else, and is refused rather than removed.
    Database::checkNames(temp);
    removeTemp();
    try {
        {
            Database db = Database::create(temp, schemaResource);
            fill(db);
        }
        // Synced before and after the rename, so a power cut leaves either
        // no working database or the whole new one.
        renameDurably(temp, path);
    } catch (const DbError &e) {
        removeTemp();
        // Told by the name the file was to have.
        if (e.file() == temp && e.context().isEmpty())
            throw DbError(e.kind(), path, e.details(), e.statement());
        throw;
    } catch (const FileError &e) {
        removeTemp();
        throw DbError::because(e.diskFull() ? DbError::Cause::DiskFull : DbError::Cause::Other,
                               path, e.details());
    } catch (...) {
        removeTemp();
        throw;
    }
    return true;
}

} // namespace data
