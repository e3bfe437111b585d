/*
 * Sends Qt's warnings and errors to a size-limited, rotating log file. A single process-wide
 * LogState, guarded by its mutex, holds the open file, the size and count limits, and the handler
 * Qt had before. install opens the file and installs the handler the first time; a second install
 * reopens the file. handler formats each message and rotates the file when the next line would
 * pass the limit. uninstall gives the previous handler back and closes the file.
 */
#include "Log.h"

#include "Locations.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QStandardPaths>

#include <cstdio>

namespace data {

// Defines the "tavrin" category declared in the header.
Q_LOGGING_CATEGORY(lcTavrin, "tavrin")

namespace {

// The handler is process-wide in Qt, so the file it writes is too.
struct LogState
{
    QMutex mutex;
    QFile file;
    qint64 maxBytes = Log::defaultMaxBytes;
    int files = Log::defaultFiles;
    QtMessageHandler previous = nullptr;
    // Makes sure the handler is installed only once. Installing it a second time would store
    // handler as its own previous handler.
    bool installed = false;
};

LogState &state()
{
    // A function-local static, built on first use and thread-safe from then on.
    static LogState s;
    return s;
}

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

// tavrin.log -> tavrin.log.1 -> … ; the oldest is dropped.
void rotate(LogState &s)
{
    const QString path = s.file.fileName();
    s.file.close();
    // With files = 3: tavrin.log.2 is removed, .1 becomes .2, and the live file becomes .1, which
    // leaves three files. With files = 1, the live file is simply removed.
    QFile::remove(path + QStringLiteral(".%1").arg(s.files - 1));
    for (int i = s.files - 2; i >= 1; --i)
        QFile::rename(path + QStringLiteral(".%1").arg(i), path + QStringLiteral(".%1").arg(i + 1));
    if (s.files > 1)
        QFile::rename(path, path + QStringLiteral(".1"));
    else
        QFile::remove(path);
    s.file.setFileName(path);
    // If this open fails, the file stays closed and later messages go to stderr.
    s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    // Debug messages are dropped before the lock is taken.
    if (type == QtDebugMsg) // debug output is for developers, not the office's log
        return;
    {
        const QMutexLocker locker(&s.mutex);
        if (s.file.isOpen()) {
            const QString line =
                QStringLiteral("%1 %2 [%3] %4\n")
                    .arg(QDateTime::currentDateTime().toString(Qt::ISODate),
                         QLatin1String(levelName(type)),
                         QLatin1String(context.category ? context.category : "default"), message);
            const QByteArray bytes = line.toUtf8();
            // The size > 0 test means a line longer than maxBytes is still written to an empty
            // file instead of forcing another rotation.
            if (s.file.size() > 0 && s.file.size() + bytes.size() > s.maxBytes)
                rotate(s);
            s.file.write(bytes);
            // Each line is flushed so it is already on disk if the program then crashes.
            s.file.flush();
        } else {
            // Without a file, only the bare message goes to stderr. The previous handler is not
            // called.
            std::fprintf(stderr, "%s\n", qPrintable(message));
        }
    }
    // The abort happens after the lock's scope has ended.
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

bool Log::install(const QString &folder, qint64 maxBytes, int files)
{
    LogState &s = state();
    const QMutexLocker locker(&s.mutex);
    // A second install closes the current file. If reopening then fails, the handler stays in
    // place and writes to stderr.
    if (s.file.isOpen())
        s.file.close();
    if (!QDir().mkpath(folder))
        return false;
    s.file.setFileName(QDir(folder).filePath(QStringLiteral("tavrin.log")));
    if (!s.file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    // Limits below 1 are raised to 1.
    s.maxBytes = qMax<qint64>(1, maxBytes);
    s.files = qMax(1, files);
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
    return true;
}

void Log::uninstall()
{
    LogState &s = state();
    const QMutexLocker locker(&s.mutex);
    if (s.installed) {
        qInstallMessageHandler(s.previous);
        s.installed = false;
    }
    // The file is closed even when no handler was installed.
    s.file.close();
}

QString Log::filePath()
{
    LogState &s = state();
    const QMutexLocker locker(&s.mutex);
    return s.file.isOpen() ? s.file.fileName() : QString();
}

QString Log::defaultFolder()
{
    return defaultWorkDir();
}

void logFailure(const QString &userText, const QString &details)
{
    if (details.isEmpty())
        qCWarning(lcTavrin).noquote() << userText;
    else
        qCWarning(lcTavrin).noquote() << userText << "|" << details;
}

} // namespace data
