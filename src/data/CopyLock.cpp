#include "CopyLock.h"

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
    m_fd = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (m_fd < 0) {
        throw DbError(DbError::Kind::Engine, workingDbPath,
                      QStringLiteral("lock %1: %2").arg(lockPath, qt_error_string(errno)));
    }
    QElapsedTimer waited;
    waited.start();
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error != EWOULDBLOCK && error != EINTR) {
            ::close(m_fd);
            throw DbError(DbError::Kind::Engine, workingDbPath,
                          QStringLiteral("lock %1: %2").arg(lockPath, qt_error_string(error)));
        }
        if (!waiting || !waiting(int(waited.elapsed()))) {
            QFile lockFile(lockPath);
            const QByteArray holder =
                lockFile.open(QIODevice::ReadOnly) ? lockFile.readLine().trimmed() : QByteArray();
            ::close(m_fd);
            throw DbError::because(
                DbError::Cause::OtherCopy, workingDbPath,
                QStringLiteral("process %1 holds %2").arg(QString::fromLatin1(holder), lockPath));
        }
        QThread::msleep(100);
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
    // Closing lets the lock go. The file stays: removing it could let two
    // copies lock two different files of the same name.
    const QMutexLocker locker(&heldMutex);
    if (--held[m_lockPath] > 0)
        return;
    held.remove(m_lockPath);
    if (m_fd >= 0)
        ::close(m_fd);
}

CopyLock::Waiting CopyLock::giveUpAfter(int ms)
{
    return [ms](int waitedMs) { return waitedMs < ms; };
}

} // namespace data
