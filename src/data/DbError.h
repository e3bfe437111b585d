#pragma once

#include <QString>
#include <stdexcept>

namespace data {

// Every failure of the database layer. Carries what went wrong in a form a
// window can show as it is (Arabic, naming the file or table) and the
// engine's own words for the technical part.
class DbError : public std::runtime_error
{
public:
    enum class Kind { Missing, NotDatabase, Engine };

    DbError(Kind kind, QString file, QString detail);

    Kind kind() const { return m_kind; }
    const QString &file() const { return m_file; }
    const QString &detail() const { return m_detail; }

    // A complete sentence for a message box.
    QString userText() const;

    // The same error with a sentence put before its message that says what
    // the program was doing when it happened.
    DbError within(const QString &context) const;
    const QString &context() const { return m_context; }

private:
    Kind m_kind;
    QString m_file;
    QString m_detail;
    QString m_context;
};

} // namespace data
