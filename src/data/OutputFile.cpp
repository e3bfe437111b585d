/*
 * Writes files whole or not at all. Bytes go to a new, uniquely named ".part" file beside the
 * target; that file is fsynced, renamed over the target, and the folder is then fsynced.
 * OutputFile is a QIODevice over a raw descriptor: begin, then write, then commit, and the
 * destructor discards anything not committed. writeWholeFile, copyWholeFile and produceWholeFile
 * are built on the same steps. Every write, sync and rename goes through
 * FileSystemCalls::current(), so an installed replacement sees them all. FileError turns the
 * system's error into a user sentence and recognises a full disk.
 */
#include "OutputFile.h"

#include "ArabicText.h"
#include "DbError.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace data {

QString diskFullSentence(const QString &file)
{
    return QStringLiteral("لا توجد مساحة كافية على القرص لحفظ الملف %1. أفرغ مساحة على القرص ثم "
                          "أعد المحاولة.")
        .arg(pathText(file));
}

bool isDiskFullError(int error)
{
    return error == ENOSPC || error == EDQUOT;
}

bool isNearlyFull(const QString &path)
{
    const QFileInfo info(path);
    // For a file, the volume of its folder is checked. A storage that is invalid or not ready
    // never counts as nearly full; the threshold is 64 KiB free.
    const QStorageInfo storage(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    return storage.isValid() && storage.isReady() && storage.bytesAvailable() < 64 * 1024;
}

bool isDiskFull(const AppError &error)
{
    // Only FileError and DbError can report a full disk; any other AppError gives false.
    if (const auto *file = dynamic_cast<const FileError *>(&error))
        return file->diskFull();
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        return db->cause() == DbError::Cause::DiskFull;
    return false;
}

QString leadAndError(const QString &lead, const AppError &error)
{
    // For a full disk, the disk-full sentence comes before the lead; otherwise the lead comes
    // first.
    return isDiskFull(error) ? error.userText() + QLatin1Char('\n') + lead
                             : lead + QLatin1Char('\n') + error.userText();
}

FileError::FileError(QString file, QString details, int error)
    : AppError((file + QStringLiteral(": ") + details).toStdString(), std::move(details)),
      m_file(std::move(file)), m_error(error)
{}

QString FileError::userText() const
{
    if (diskFull())
        return diskFullSentence(m_file);
    // A missing file whose folder is also missing gets the "folder not found" sentence. Every
    // other failure gets the general sentence.
    if (m_error == ENOENT && !QFileInfo(QFileInfo(m_file).absolutePath()).isDir())
        return QStringLiteral("المجلد %1 غير موجود، فلم يُحفظ الملف %2")
            .arg(pathText(QFileInfo(m_file).absolutePath()), pathText(m_file));
    return QStringLiteral("تعذر حفظ الملف %1").arg(pathText(m_file));
}

// ---- the system's calls ----------------------------------------------------

namespace {

// When no replacement is installed, the real system calls are used.
FileSystemCalls systemCalls;
FileSystemCalls *installed = nullptr;

// "<what>: <the system's words>", the details of a FileError.
QString failed(const QString &what, int error)
{
    return QStringLiteral("%1: %2").arg(what, qt_error_string(error));
}

QByteArray nativeName(const QString &path)
{
    return QFile::encodeName(path);
}

QString folderOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

// Opens a new file of its own beside `path`; -1 with errno set when none can be made.
int createBeside(const QString &path, QString *temp)
{
    // Up to 16 tries, each with 24 random bits as six hex digits, for example "a.rpt.0f3a9c.part".
    // O_EXCL never reuses an existing file and O_NOFOLLOW refuses a symbolic link at that name.
    // Any error other than EEXIST stops at once; after 16 clashes errno is EEXIST.
    for (int attempt = 0; attempt < 16; ++attempt) {
        *temp =
            QStringLiteral("%1.%2.part")
                .arg(path)
                .arg(QRandomGenerator::global()->generate() & 0xffffff, 6, 16, QLatin1Char('0'));
        const int fd = ::open(nativeName(*temp).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The replaced file's permissions are the new one's.
void keepPermissions(int fd, const QString &target)
{
    struct stat info;
    // When the target does not exist yet, the new file keeps 0666 masked by the umask.
    if (::stat(nativeName(target).constData(), &info) == 0)
        ::fchmod(fd, info.st_mode & 07777);
}

int syncPath(const QString &path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    // errno from the sync is saved across close, so the caller reports the sync's error and not
    // the close's.
    const int result = FileSystemCalls::current().sync(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return result;
}

} // namespace

qint64 FileSystemCalls::write(int fd, const char *data, qint64 size)
{
    qint64 result;
    do {
        // Retries only when interrupted. A short write is returned as it is, and writeData loops
        // for the rest.
        result = ::write(fd, data, size_t(size));
    } while (result < 0 && errno == EINTR);
    return result;
}

int FileSystemCalls::sync(int fd)
{
    return ::fsync(fd);
}

int FileSystemCalls::rename(const QByteArray &from, const QByteArray &to)
{
    return ::rename(from.constData(), to.constData());
}

int FileSystemCalls::syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    const int result = ::fsync(fd);
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename stands all the same.
    if (result != 0 && (error == EINVAL || error == EBADF))
        return 0;
    errno = error;
    return result;
}

FileSystemCalls &FileSystemCalls::current()
{
    return installed ? *installed : systemCalls;
}

void FileSystemCalls::install(FileSystemCalls *calls)
{
    installed = calls;
}

// ---- durable rename --------------------------------------------------------

void renameDurably(const QString &from, const QString &to)
{
    FileSystemCalls &calls = FileSystemCalls::current();
    // errno is read first, before building any strings can change it.
    const auto fail = [&to](const QString &step) {
        const int error = errno;
        throw FileError(to, failed(step, error), error);
    };
    // The data is made durable before the rename, so the new name never points at unwritten
    // content.
    if (syncPath(from) != 0)
        fail(QStringLiteral("fsync"));
    if (calls.rename(nativeName(from), nativeName(to)) != 0)
        fail(QStringLiteral("rename"));
    // Syncing the folder makes the rename itself durable.
    if (calls.syncFolder(nativeName(folderOf(to))) != 0)
        fail(QStringLiteral("fsync of the folder"));
}

// ---- OutputFile -------------------------------------------------------------

OutputFile::OutputFile(QString path) : m_path(std::move(path)) {}

OutputFile::~OutputFile()
{
    // An uncommitted temporary file is closed and removed here.
    discard();
}

void OutputFile::begin()
{
    // createBeside sets m_temp even when it fails, so m_temp is cleared here to keep discard from
    // removing a file this object did not create.
    m_fd = createBeside(m_path, &m_temp);
    if (m_fd < 0) {
        const int error = errno;
        m_temp.clear();
        throw FileError(m_path, failed(QStringLiteral("create"), error), error);
    }
    keepPermissions(m_fd, m_path);
    // Unbuffered, so each QIODevice::write reaches writeData directly. The bool result of open is
    // not checked.
    QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

void OutputFile::fail(const QString &step, int error)
{
    // Only the first failure is kept; later steps do not overwrite it.
    if (m_failure.isEmpty()) {
        m_failure = failed(step, error);
        m_error = error;
        setErrorString(m_failure);
    }
}

qint64 OutputFile::writeData(const char *data, qint64 size)
{
    // After any failure, every later write also fails.
    if (m_fd < 0 || !m_failure.isEmpty())
        return -1;
    qint64 done = 0;
    while (done < size) {
        const qint64 n = FileSystemCalls::current().write(m_fd, data + done, size - done);
        if (n <= 0) {
            // A write that returns 0 bytes is recorded as ENOSPC.
            fail(QStringLiteral("write"), n < 0 ? errno : ENOSPC);
            return -1;
        }
        done += n;
    }
    return done;
}

void OutputFile::commit()
{
    // commit without begin, or a second commit, throws "not open".
    if (m_fd < 0)
        throw FileError(m_path, QStringLiteral("not open"));
    if (m_failure.isEmpty() && FileSystemCalls::current().sync(m_fd) != 0)
        fail(QStringLiteral("fsync"), errno);
    // The descriptor is closed even after a failure. The exchange sets m_fd to -1, so discard will
    // not close it again.
    if (::close(std::exchange(m_fd, -1)) != 0)
        fail(QStringLiteral("close"), errno);
    QIODevice::close();
    if (m_failure.isEmpty()) {
        FileSystemCalls &calls = FileSystemCalls::current();
        if (calls.rename(nativeName(m_temp), nativeName(m_path)) != 0) {
            fail(QStringLiteral("rename"), errno);
        } else {
            // m_temp is cleared once the rename succeeds, so discard will not remove what is now
            // the target. If the folder sync then fails, the new file is already in place, yet
            // commit still throws.
            m_temp.clear();
            if (calls.syncFolder(nativeName(folderOf(m_path))) != 0)
                fail(QStringLiteral("fsync of the folder"), errno);
        }
    }
    if (!m_failure.isEmpty()) {
        // The error is built before discard clears the state it is made from.
        const FileError error(m_path, m_failure, m_error);
        discard();
        throw error;
    }
}

void OutputFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (isOpen())
        QIODevice::close();
    if (!m_temp.isEmpty())
        QFile::remove(std::exchange(m_temp, QString()));
}

// ---- whole files ------------------------------------------------------------

void writeWholeFile(const QString &path, const QByteArray &bytes)
{
    OutputFile file(path);
    file.begin();
    // The write's result is not checked; commit reports any failure.
    file.write(bytes);
    file.commit();
}

void produceWholeFile(const QString &path, const std::function<void(const QString &temp)> &produce)
{
    QString temp;
    // produce receives the path of an empty temporary file, already closed, and writes it itself.
    const int fd = createBeside(path, &temp);
    if (fd < 0) {
        const int error = errno;
        throw FileError(path, failed(QStringLiteral("create"), error), error);
    }
    keepPermissions(fd, path);
    ::close(fd);
    try {
        produce(temp);
        renameDurably(temp, path);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

void copyWholeFile(const QString &from, const QString &to)
{
    QFile source(from);
    // This failure carries the source's Qt error text but no system error number, and names the
    // target file.
    if (!source.open(QIODevice::ReadOnly))
        throw FileError(to, QStringLiteral("%1: %2").arg(from, source.errorString()));
    OutputFile file(to);
    file.begin();
    // Copies in 64 KiB chunks through a buffer on the stack.
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = source.read(buffer, sizeof buffer);
        if (n < 0)
            throw FileError(to, QStringLiteral("%1: %2").arg(from, source.errorString()));
        if (n == 0)
            break;
        if (file.write(buffer, n) != n)
            break; // commit() tells the failure
    }
    file.commit();
}

} // namespace data
