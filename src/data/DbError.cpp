/*
 * Builds the database layer's errors and turns them into one Arabic sentence each for the user.
 * The constructor composes the standard message "file: details [statement]"; cause() then
 * classifies the error by its kind, then by a cause fixed through because(), and last by the
 * engine's wording. missingName() and userText() both derive from cause(). within() copies an
 * error with a context sentence that userText() places around the plain sentence.
 */
#include "DbError.h"

#include "ArabicText.h"
#include "CopyLock.h"
#include "OutputFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace data {

namespace {

// For file "a.db", details "no such table: x" and statement "SELECT 1", this gives "a.db: no such
// table: x [SELECT 1]"; the brackets are left out when the statement is empty.
std::string whatOf(const QString &file, const QString &details, const QString &statement)
{
    QString text = file + QStringLiteral(": ") + details;
    if (!statement.isEmpty())
        text += QStringLiteral(" [") + statement + QLatin1Char(']');
    return text.toStdString();
}

} // namespace

DbError::DbError(Kind kind, QString file, QString details, QString statement)
    : AppError(whatOf(file, details, statement), std::move(details), std::move(statement)),
      m_kind(kind), m_file(std::move(file))
{}

DbError DbError::because(Cause cause, const QString &file, const QString &details)
{
    // Always Kind::Engine, so cause() passes the kind switch and reaches m_known.
    DbError error(Kind::Engine, file, details);
    error.m_known = cause;
    return error;
}

DbError DbError::within(const QString &context) const
{
    // The original is left unchanged; calling within() on a result replaces its context rather
    // than adding a second one.
    DbError error = *this;
    error.m_context = context;
    return error;
}

namespace {

// The name after "no such table: " and the like in the engine's words.
QString nameAfter(const QString &details, const QString &pattern)
{
    // Returns the first capture group, or empty text when the pattern does not match.
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(details);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Captures up to the first whitespace: "no such table: main.st_x" yields "main.st_x".
const QString missingTablePattern = QStringLiteral("no such table: ([^\\s]+)");
const QString missingFieldPattern =
    QStringLiteral("(?:no such column: |has no column named )([^\\s]+)");

// Counts as writable when the file is absent or writable and its folder is writable. It is used
// only to tell a read-only place apart from other open failures.
bool writable(const QString &file)
{
    const QFileInfo info(file);
    return (!info.exists() || info.isWritable()) && QFileInfo(info.absolutePath()).isWritable();
}

} // namespace

DbError::Cause DbError::cause() const
{
    switch (m_kind) {
    case Kind::Missing:
        return Cause::Missing;
    case Kind::NotDatabase:
        return Cause::NotDatabase;
    case Kind::NotPlainFile:
        return Cause::NotPlainFile;
    case Kind::Engine:
        break;
    }
    // A cause set by because() wins over any reading of the engine's words.
    if (m_known)
        return *m_known;
    // SQLite's words for its result codes; they are stable across versions.
    const QString d = details();
    // The tests run in this order and the first match wins, so a message holding both a lock
    // phrase and "is not a database" counts as Busy.
    if (d.contains(QStringLiteral("database is locked")) ||
        d.contains(QStringLiteral("database table is locked")) ||
        d.contains(QStringLiteral("database schema is locked")))
        return Cause::Busy;
    if (d.contains(QStringLiteral("is not a database")))
        return Cause::NotDatabase;
    if (!nameAfter(d, missingTablePattern).isEmpty())
        return Cause::MissingTable;
    if (!nameAfter(d, missingFieldPattern).isEmpty())
        return Cause::MissingField;
    // An "unable to open database file" counts as ReadOnly only when the place cannot be written.
    // Otherwise it becomes DiskFull when isNearlyFull says so, and Other if not.
    if (d.contains(QStringLiteral("readonly database")) ||
        (d.contains(QStringLiteral("unable to open database file")) && !writable(m_file)))
        return Cause::ReadOnly;
    if (d.contains(QStringLiteral("database or disk is full")) ||
        ((d.contains(QStringLiteral("disk I/O error")) ||
          d.contains(QStringLiteral("unable to open database file"))) &&
         isNearlyFull(m_file))) // the engine calls some writes a full disk stopped I/O errors
        return Cause::DiskFull;
    return Cause::Other;
}

QString DbError::missingName() const
{
    switch (cause()) {
    case Cause::MissingTable:
        return nameAfter(details(), missingTablePattern);
    case Cause::MissingField:
        return nameAfter(details(), missingFieldPattern);
    default:
        return {};
    }
}

QString DbError::userText() const
{
    if (!m_context.isEmpty()) {
        // The copy has no context, so the recursive call below returns the bare sentence and goes
        // no deeper.
        DbError plain = *this;
        plain.m_context.clear();
        // A full disk first: it is what the user has to mend.
        if (cause() == Cause::DiskFull)
            return plain.userText() + QLatin1Char('\n') + m_context;
        return m_context + QLatin1Char('\n') + plain.userText();
    }
    // One sentence per cause, naming the file; the engine's words and the
    // statement are the details (technicalText), never part of the sentence.
    const QString name = pathText(m_file);
    switch (cause()) {
    case Cause::Missing:
        return QStringLiteral("هذا الملف غير موجود %1").arg(name);
    case Cause::NotDatabase:
        return QStringLiteral("الملف %1 ليس قاعدة بيانات يمكن للبرنامج فتحها").arg(name);
    case Cause::Busy:
        return QStringLiteral("الملف %1 مفتوح في برنامج آخر يعمل عليه الآن. أغلق ذلك البرنامج "
                              "أو انتظر قليلاً ثم أعد المحاولة.")
            .arg(name);
    case Cause::MissingTable:
        return QStringLiteral("الجدول %1 غير موجود في قاعدة البيانات %2").arg(missingName(), name);
    case Cause::MissingField:
        return QStringLiteral("الحقل %1 غير موجود في قاعدة البيانات %2").arg(missingName(), name);
    case Cause::ReadOnly:
        return QStringLiteral("لا يمكن الكتابة في الملف %1: الملف أو المجلد الذي هو فيه للقراءة "
                              "فقط.")
            .arg(name);
    case Cause::DiskFull:
        return diskFullSentence(m_file);
    case Cause::OtherCopy:
        // Reached only through because(), since no text test yields OtherCopy.
        return otherCopySentence() + QStringLiteral(" أعد المحاولة بعد أن تنتهي.");
    case Cause::NotPlainFile:
        return QStringLiteral("في مكان الملف %1 رابط أو شيء غير الملفات العادية، فلم يفتحه "
                              "البرنامج حتى لا يكتب في غيره. احذفه ثم أعد المحاولة.")
            .arg(name);
    case Cause::Other:
        break;
    }
    // Cause::Other and anything else unmatched get this generic sentence.
    return QStringLiteral("تعذر إتمام العمل على قاعدة البيانات %1").arg(name);
}

} // namespace data
