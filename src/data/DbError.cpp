#include "DbError.h"

#include <QDir>

namespace data {

DbError::DbError(Kind kind, QString file, QString detail)
    : std::runtime_error((file + QStringLiteral(": ") + detail).toStdString()), m_kind(kind),
      m_file(std::move(file)), m_detail(std::move(detail))
{
}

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
    return QStringLiteral("تعذر إتمام العمل على قاعدة البيانات %1\n%2").arg(name, m_detail);
}

} // namespace data
