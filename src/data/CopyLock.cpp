#include "CopyLock.h"

#include "Database.h"
#include "DbError.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace data {

QString otherCopySentence()
{
    return QStringLiteral("نسخة أخرى من البرنامج تعمل على هذه المدرسة الآن…");
}

namespace {

// The locks this process holds, by file: taken again inside, a lock only
// counts (the system would refuse a second one to the same process).
QMutex heldMutex;
QHash<QString, int> held;

} // namespace

CopyLock::CopyLock(const QString &workingDbPath, const Waiting &waiting)
    : m_lockPath(QFileInfo(workingDbPath + QStringLiteral(".lock")).absoluteFilePath())
{
    const QString &lockPath = m_lockPath;
    {
        const QMutexLocker locker(&heldMutex);
        if (held.contains(lockPath)) {
            ++held[lockPath];
            return;
        }
    }
    const QByteArray fileName = QFile::encodeName(lockPath);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Never through a link, nor into a folder, a pipe or a device: the
        // file is truncated and written below.
        Database::refuseOddFile(lockPath);
        m_fd = ::open(fileName.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK,
                      0666);
        if (m_fd < 0) {
            const int error = errno;
            if (error == ELOOP || error == EISDIR || error == ENXIO)
                throw DbError(DbError::Kind::NotPlainFile, lockPath, qt_error_string(error));
            throw DbError(DbError::Kind::Engine, workingDbPath,
                          QStringLiteral("lock %1: %2").arg(lockPath, qt_error_string(error)));
        }
        struct stat opened = {};
        if (::fstat(m_fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(m_fd);
            m_fd = -1;
            throw DbError(DbError::Kind::NotPlainFile, lockPath,
                          QStringLiteral("not a regular file"));
        }
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error != EWOULDBLOCK && error != EINTR) {
                ::close(m_fd);
                throw DbError(DbError::Kind::Engine, workingDbPath,
                              QStringLiteral("lock %1: %2").arg(lockPath, qt_error_string(error)));
            }
            if (!waiting || !waiting(int(waited.elapsed()))) {
                char number[32] = {};
                const ssize_t n = ::pread(m_fd, number, sizeof number - 1, 0);
                const QByteArray holder =
                    QByteArray(number, n > 0 ? qsizetype(n) : 0).split('\n').value(0).trimmed();
                ::close(m_fd);
                throw DbError::because(DbError::Cause::OtherCopy, workingDbPath,
                                       QStringLiteral("process %1 holds %2")
                                           .arg(QString::fromLatin1(holder), lockPath));
            }
            QThread::msleep(100);
        }
        // The holder before us removes the file as it lets go: the lock is
        // ours only if the file we locked is still the one of that name.
        struct stat locked = {};
        struct stat named = {};
        if (::fstat(m_fd, &locked) == 0 && ::lstat(fileName.constData(), &named) == 0 &&
            locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            break;
        ::close(m_fd);
    }
    {
        const QMutexLocker locker(&heldMutex);
        held.insert(lockPath, 1);
    }
    // Who holds it, for the one who waits (and for whoever looks).
    const QByteArray holder = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
    if (::ftruncate(m_fd, 0) != 0 || ::pwrite(m_fd, holder.constData(), holder.size(), 0) < 0) {
        // The number is told to those who wait; the lock holds without it.
    }
}

CopyLock::~CopyLock()
{
    const QMutexLocker locker(&heldMutex);
    if (--held[m_lockPath] > 0)
        return;
    held.remove(m_lockPath);
    if (m_fd >= 0) {
        // Removed while still locked, so no folder is left with a stray file;
        // a copy that opened it meanwhile sees it gone and opens a new one.
        ::unlink(QFile::encodeName(m_lockPath).constData());
        ::close(m_fd);
    }
}

CopyLock::Waiting CopyLock::giveUpAfter(int ms)
{
    return [ms](int waitedMs) { return waitedMs < ms; };
}

} // namespace data
