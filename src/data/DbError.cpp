#include "DbError.h"

#include <QDir>

namespace data {

namespace {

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

DbError DbError::within(const QString &context) const
{
    DbError error = *this;
    error.m_context = context;
    return error;
}

QString DbError::userText() const
{
    if (!m_context.isEmpty()) {
        DbError plain = *this;
        plain.m_context.clear();
        return m_context + QLatin1Char('\n') + plain.userText();
    }
    const QString name = QDir::toNativeSeparators(m_file);
    switch (m_kind) {
    case Kind::Missing:
        return QStringLiteral("هذا الملف غير موجود %1").arg(name);
    case Kind::NotDatabase:
        return QStringLiteral("الملف %1 ليس قاعدة بيانات يمكن للبرنامج فتحها").arg(name);
    case Kind::Engine:
        break;
    }
    return QStringLiteral("تعذر إتمام العمل على قاعدة البيانات %1\n%2").arg(name, technicalText());
}

} // namespace data
