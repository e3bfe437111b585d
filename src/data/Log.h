#pragma once

#include <QLoggingCategory>
#include <QString>

namespace data {

// The program's own messages for the log: warnings and errors with the
// engine's words and the statement that failed.
Q_DECLARE_LOGGING_CATEGORY(lcTavrin)

// A small rotating log file. Once installed, Qt's message handler writes
// every warning and error (the program's own and Qt's) to <folder>/tavrin.log
// instead of stderr; when the file passes maxBytes it becomes tavrin.log.1,
// and so on, keeping `files` files in all. The command line's own messages
// are written to stderr directly and are not affected.
class Log
{
public:
    static constexpr qint64 defaultMaxBytes = 1024 * 1024;
    static constexpr int defaultFiles = 3;

    // False when the folder cannot hold the log (messages then stay on stderr).
    static bool install(const QString &folder, qint64 maxBytes = defaultMaxBytes,
                        int files = defaultFiles);

    // Gives Qt its default handler back and closes the file.
    static void uninstall();

    // The file written now; empty when no log is installed.
    static QString filePath();

    // The program's data folder, where the log lives.
    static QString defaultFolder();
};

// Writes a failure to the log: what the user was told, then the details.
void logFailure(const QString &userText, const QString &details);

} // namespace data
