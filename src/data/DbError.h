#pragma once

#include "AppError.h"

#include <QString>

#include <optional>

namespace data {

// Every failure of the database layer. Carries what went wrong in a form a
// window can show as it is (Arabic, naming the file or table) and the
// engine's own words and statement for the technical part.
class DbError : public AppError
{
public:
    // NotPlainFile: a link, a folder or anything but a plain file stands
    // where the program keeps or creates a file of its own.
    enum class Kind { Missing, NotDatabase, Engine, NotPlainFile };

    DbError(Kind kind, QString file, QString details, QString statement = {});

    // What an engine failure means for the user, read from the engine's words.
    enum class Cause {
        Other,
        Missing,      // the file is not there
        NotDatabase,  // the file is not a database the program can open
        Busy,         // another program holds the file (locked or busy)
        MissingTable, // named by missingName()
        MissingField, // named by missingName()
        ReadOnly,     // the file or its folder cannot be written
        DiskFull,
        OtherCopy,    // another copy of the program builds the working database now
        NotPlainFile, // a link or something else than a plain file stands at the name
    };

    Kind kind() const { return m_kind; }
    const QString &file() const { return m_file; }

    Cause cause() const;
    // The table or field the engine did not find; empty for other causes.
    QString missingName() const;

    QString userText() const override;

    // A failure whose cause the data layer knows without the engine's words:
    // a full disk met by its own writes, another copy of the program at work.
    static DbError because(Cause cause, const QString &file, const QString &details);

    // The same error with a sentence put before its message that says what
    // the program was doing when it happened.
    DbError within(const QString &context) const;
    const QString &context() const { return m_context; }

private:
    Kind m_kind;
    QString m_file;
    QString m_context;
    std::optional<Cause> m_known;
};

} // namespace data
