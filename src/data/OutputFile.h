#pragma once

#include "AppError.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace data {

// "لا توجد مساحة كافية على القرص لحفظ الملف <file>…": one sentence for a full
// disk, whichever file and whichever writer.
QString diskFullSentence(const QString &file);

// True for the system's error numbers that mean the disk (or the user's
// share of it) is full.
bool isDiskFullError(int error);

// True when the disk that holds `path` (a file or a folder) has less than a
// few pages left. For writers that fail without saying why (a library's
// error code, the engine's I/O error): on such a disk the cause is plain.
bool isNearlyFull(const QString &path);

// True when `error` tells of a full disk, whichever writer met it.
bool isDiskFull(const AppError &error);

// `lead` (what could not be done) and the error's own sentence, one line
// each, for a message box or the command line: a full disk comes first, as
// it is what the clerk has to mend.
QString leadAndError(const QString &lead, const AppError &error);

// A file that could not be written for the user. The sentence names the file
// and tells a full disk apart; the system's or the library's words are the
// details.
class FileError : public AppError
{
public:
    // `error` is the system's error number when there is one (ENOSPC …).
    FileError(QString file, QString details, int error = 0);

    const QString &file() const { return m_file; }
    bool diskFull() const { return isDiskFullError(m_error); }
    QString userText() const override;

private:
    QString m_file;
    int m_error;
};

// The few calls that put a file on disk for good. The program uses the
// system's; a test installs its own to fail the Nth write or to note the
// order of the calls.
class FileSystemCalls
{
public:
    virtual ~FileSystemCalls() = default;
    // As write(2): the bytes written, or -1 with errno set.
    virtual qint64 write(int fd, const char *data, qint64 size);
    // As fsync(2) and rename(2): 0, or -1 with errno set.
    virtual int sync(int fd);
    virtual int rename(const QByteArray &from, const QByteArray &to);
    // Makes a rename inside `folder` survive a power cut (an fsync of the folder).
    virtual int syncFolder(const QByteArray &folder);

    // The calls in use.
    static FileSystemCalls &current();
    // Puts `calls` in use for the whole program; nullptr gives the system's back.
    static void install(FileSystemCalls *calls);
};

// A file written whole or not at all. What is written goes to a temporary file
// in the target's folder; commit() checks that every write went through, makes
// the file durable and renames it over the target. Until then an existing
// target is untouched, and a file dropped without commit() leaves nothing.
// A writer that ignores failed writes (QPdfWriter) may write on: the first
// failure is kept and commit() reports it.
class OutputFile : public QIODevice
{
public:
    explicit OutputFile(QString path);
    ~OutputFile() override;

    // Creates the temporary file; throws FileError.
    void begin();
    // Throws FileError, with nothing left behind, when any step failed.
    void commit();
    // Removes the temporary file; the target stays as it was.
    void discard();

    const QString &target() const { return m_path; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void fail(const QString &step, int error);

    QString m_path;
    QString m_temp;
    int m_fd = -1;
    QString m_failure;
    int m_error = 0;
};

// Writes `bytes` to `path` whole or not at all; throws FileError.
void writeWholeFile(const QString &path, const QByteArray &bytes);

// For a library that writes a file by its name: `produce` writes it at the
// temporary path it is given (in the target's folder) and throws on failure;
// the file is then made durable and renamed over `path`. On any failure the
// temporary file is removed and `path` is untouched; throws FileError, or
// what `produce` threw.
void produceWholeFile(const QString &path, const std::function<void(const QString &temp)> &produce);

// Copies a file whole or not at all; throws FileError.
void copyWholeFile(const QString &from, const QString &to);

// Syncs `from` to disk, renames it over `to` and syncs their folder, so that
// after a power cut `to` is either the old file or the whole new one.
// Throws FileError.
void renameDurably(const QString &from, const QString &to);

} // namespace data
