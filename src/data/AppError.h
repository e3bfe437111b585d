#pragma once

#include <QString>

#include <stdexcept>

namespace data {

// The base of every failure the program tells its user about. It keeps the
// sentence for a message box apart from the technical words behind it, and
// the statement an engine was given apart from both, so a caller can tell
// either part without taking a message to pieces.
class AppError : public std::runtime_error
{
public:
    // A complete sentence for a message box.
    virtual QString userText() const = 0;

    // The technical words (an engine's reason), without the statement.
    const QString &details() const { return m_details; }
    // The statement that failed, or an empty text.
    const QString &statement() const { return m_statement; }
    // The details with the statement after them in brackets.
    QString technicalText() const
    {
        return m_statement.isEmpty()
                   ? m_details
                   : m_details + QStringLiteral(" [") + m_statement + QLatin1Char(']');
    }

    // For the command line and the log: the sentence first, then the details.
    QString fullText() const
    {
        const QString technical = technicalText();
        return technical.isEmpty() ? userText()
                                   : userText() + QStringLiteral("\nالتفاصيل: ") + technical;
    }

protected:
    AppError(const std::string &what, QString details, QString statement = {})
        : std::runtime_error(what), m_details(std::move(details)), m_statement(std::move(statement))
    {}

private:
    QString m_details;
    QString m_statement;
};

// A failure told in one sentence of the program's own, with the technical
// details, if any, behind it: a template that cannot be read, saved data out
// of range, a command line the data refuses.
class UserError : public AppError
{
public:
    explicit UserError(const QString &sentence, QString details = {})
        : AppError(sentence.toStdString(), std::move(details)), m_sentence(sentence)
    {}
    QString userText() const override { return m_sentence; }

private:
    QString m_sentence;
};

} // namespace data
