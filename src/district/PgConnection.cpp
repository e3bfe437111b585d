/*
 * Wraps one libpq connection to the district PostgreSQL server and turns every failure into a
 * DistrictError, with a sentence for the user and libpq's words as details. Target decides whether
 * its text is a service name or a connection string, and refuses an unusable one before any
 * network traffic. Statements go through query(), which binds values as text and returns each cell
 * as a string or null; scalar() and exec() build on it. execScript() runs the schema file, copy()
 * streams COPY data, and transaction() wraps work in BEGIN and COMMIT. fail() sorts the server's
 * SQLSTATE into a lost connection, a missing permission, a missing schema or a general refusal.
 */
#include "PgConnection.h"

#include <libpq-fe.h>

#include <QRegularExpression>

#include <memory>
#include <vector>

namespace district {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

// Owning the result makes PQclear run on every path, including when fail() throws.
Result wrap(PGresult *result)
{
    return Result(result, &PQclear);
}

bool startsAsUri(const QString &text)
{
    return text.startsWith(QLatin1String("postgresql://")) ||
           text.startsWith(QLatin1String("postgres://"));
}

// libpq's messages end with a line break; the details read better without it.
QString words(const char *message)
{
    return QString::fromUtf8(message).trimmed();
}

// The statement as the details show it: one line, without its values.
QString statementText(const QString &sql)
{
    // For example, a 300-character statement spread over several lines becomes one line of its
    // first 160 characters and an ellipsis; values are bound separately, so they never appear
    // here.
    QString text = sql.simplified();
    if (text.size() > 160)
        text = text.left(160) + QStringLiteral("…");
    return text;
}

// The keywords and values of a connection, in libpq's order of precedence:
// what comes later wins over the service file or the expanded string.
struct Keywords
{
    // The bytes live here, so the pointers handed to libpq stay valid for as long as this object
    // does.
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;

    void add(const char *key, const QString &value)
    {
        keys.emplace_back(key);
        values.emplace_back(value.toUtf8());
    }
    // libpq wants an array that ends with a null pointer; the pointers refer to this object's
    // QByteArrays.
    std::vector<const char *> pointers(const std::vector<QByteArray> &list) const
    {
        std::vector<const char *> p;
        for (const QByteArray &b : list)
            p.push_back(b.constData());
        p.push_back(nullptr);
        return p;
    }
};

Keywords keywordsOf(const Target &target)
{
    Keywords k;
    // application_name names the program in the server's views; connect_timeout gives up after 15
    // seconds.
    k.add("application_name", QStringLiteral("tavrin"));
    k.add("connect_timeout", QStringLiteral("15"));
    // With expand_dbname set to 1 when connecting, a dbname holding '=' or a URI is parsed as a
    // whole connection string.
    if (target.isService())
        k.add("service", target.text);
    else
        k.add("dbname", target.text); // expanded as a connection string
    // Added last, so an sslmode given here overrides one in the service or the string.
    if (!target.sslmode.isEmpty())
        k.add("sslmode", target.sslmode);
    return k;
}

const QStringList sslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                              QStringLiteral("prefer"),    QStringLiteral("require"),
                              QStringLiteral("verify-ca"), QStringLiteral("verify-full")};

} // namespace

bool Target::isService() const
{
    // No '=' and no postgres URI prefix means a service: "district" is a service, "host=db
    // dbname=x" is a connection string.
    return !text.contains(QLatin1Char('=')) && !startsAsUri(text);
}

QString Target::shown() const
{
    // A service shows as "service=district", so a message tells the two forms apart.
    return isService() ? QStringLiteral("service=%1").arg(text) : text;
}

void Target::check() const
{
    // Every refusal is of kind BadTarget.
    const auto refuse = [](const QString &sentence, const QString &details = {}) {
        throw DistrictError(DistrictError::Kind::BadTarget, sentence, details);
    };
    if (text.trimmed().isEmpty())
        refuse(QStringLiteral("لم يُذكر اسم خدمة قاعدة بيانات المنطقة ولا نص الاتصال بها."));
    if (!sslmode.isEmpty() && !sslModes.contains(sslmode))
        refuse(QStringLiteral("قيمة sslmode \"%1\" غير معروفة. القيم الممكنة: %2")
                   .arg(sslmode, sslModes.join(QStringLiteral("، "))));
    if (isService()) {
        // Compiled once; a service name may hold only Latin letters, digits, '_', '.' and '-'.
        static const QRegularExpression serviceName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
        if (!serviceName.match(text).hasMatch())
            refuse(QStringLiteral("اسم الخدمة \"%1\" لا يصلح: حروف لاتينية وأرقام و _ . - فقط.")
                       .arg(text));
        return;
    }
    char *error = nullptr;
    // PQconninfoParse only parses and contacts no server; on a syntax error it returns null and
    // sets error, which is freed with PQfreemem.
    PQconninfoOption *options = PQconninfoParse(text.toUtf8().constData(), &error);
    if (!options) {
        const QString details = error ? words(error) : QString();
        PQfreemem(error);
        refuse(QStringLiteral("تعذرت قراءة نص الاتصال بقاعدة بيانات المنطقة."), details);
    }
    bool password = false;
    // The option array ends at an entry with a null keyword; only a non-empty password counts.
    for (PQconninfoOption *o = options; o->keyword; ++o) {
        if (qstrcmp(o->keyword, "password") == 0 && o->val && *o->val)
            password = true;
    }
    PQconninfoFree(options);
    // The string is kept in the settings and may be shown in a message:
    // the password stays in ~/.pgpass.
    if (password)
        refuse(QStringLiteral("نص الاتصال بقاعدة بيانات المنطقة يحوي كلمة مرور، ولا يقبلها "
                              "البرنامج فيه. احذفها منه واحفظها في ملف ~/.pgpass (أو الملف "
                              "الذي يسميه PGPASSFILE)."));
}

PgConnection::PgConnection(const Target &target) : m_target(target)
{
    target.check();
    const Keywords k = keywordsOf(target);
    const auto keys = k.pointers(k.keys);
    const auto values = k.pointers(k.values);
    // The last argument, expand_dbname, lets the dbname keyword carry a full connection string.
    m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    if (m_conn && PQstatus(m_conn) == CONNECTION_OK) {
        // UTF8 matches the toUtf8 and fromUtf8 conversions used on every statement and value.
        PQsetClientEncoding(m_conn, "UTF8");
        return;
    }
    const QString details =
        m_conn ? words(PQerrorMessage(m_conn)) : QStringLiteral("out of memory");
    // Asked before PQfinish, because the answer is read from the connection.
    const bool needsPassword = m_conn && PQconnectionNeedsPassword(m_conn);
    PQfinish(m_conn);
    m_conn = nullptr;
    // A server that answers a ping is there and refused the login itself
    // (password, role, database or pg_hba.conf); this needs no reading of
    // its words, which follow the server's language.
    const bool answers = needsPassword || PQpingParams(keys.data(), values.data(), 1) == PQPING_OK;
    if (answers)
        throw DistrictError(
            DistrictError::Kind::LoginRefused,
            QStringLiteral("رفض خادم قاعدة بيانات المنطقة الدخول (%1). تحقق من اسم حساب الدخول "
                           "وقاعدة البيانات، ومن كلمة المرور في ملف "
                           "‎.pgpass.")
                .arg(target.shown()),
            details);
    throw DistrictError(DistrictError::Kind::Unreachable,
                        QStringLiteral("تعذر الوصول إلى خادم قاعدة بيانات المنطقة (%1). تحقق من "
                                       "الاتصال بالشبكة ومن اسم الخدمة أو نص الاتصال.")
                            .arg(target.shown()),
                        details);
}

PgConnection::~PgConnection()
{
    PQfinish(m_conn);
}

QString PgConnection::user() const
{
    return QString::fromUtf8(PQuser(m_conn));
}

// The result comes as void * so the header need not include libpq-fe.h; this method never returns.
void PgConnection::fail(const QString &sql, void *result) const
{
    auto *res = static_cast<PGresult *>(result);
    const QString state =
        res ? QString::fromLatin1(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : QString();
    QString message = res ? words(PQresultErrorMessage(res)) : QString();
    // Without a result message, for example when no result came back, the connection's own message
    // is used.
    if (message.isEmpty())
        message = words(PQerrorMessage(m_conn));
    const QString details =
        sql.isEmpty() ? message
                      : message + QStringLiteral(" [") + statementText(sql) + QLatin1Char(']');
    using Kind = DistrictError::Kind;
    // SQLSTATE class 08 is a connection exception and 57P an operator intervention such as a
    // server shutdown; either, or a dead connection, means the work never reached the server.
    const bool lost = PQstatus(m_conn) != CONNECTION_OK || state.startsWith(QLatin1String("08")) ||
                      state.startsWith(QLatin1String("57P"));
    if (lost)
        throw DistrictError(Kind::ConnectionLost,
                            QStringLiteral("انقطع الاتصال بخادم قاعدة بيانات المنطقة قبل أن يتم "
                                           "العمل، فلم يُحفظ منه شيء على الخادم."),
                            details);
    // 42501 is insufficient_privilege, which the server also raises when a row security policy
    // refuses a row.
    if (state == QLatin1String("42501"))
        throw DistrictError(Kind::NotPermitted,
                            QStringLiteral("رفض خادم قاعدة بيانات المنطقة العمل لحساب الدخول "
                                           "\"%1\": لا يملك صلاحيته، أو يمس بيانات مدرسة أخرى. "
                                           "لم يُحفظ منه شيء.")
                                .arg(user()),
                            details);
    // 42P01 is an undefined table and 3F000 an undefined schema.
    if (state == QLatin1String("42P01") || state == QLatin1String("3F000"))
        throw DistrictError(Kind::NotPrepared,
                            QStringLiteral("قاعدة بيانات المنطقة غير مهيأة لهذا البرنامج. يهيئها "
                                           "مالكها بالأمر: tavrin district init"),
                            details);
    throw DistrictError(Kind::Server,
                        QStringLiteral("رفض خادم قاعدة بيانات المنطقة العمل، فلم يُحفظ منه شيء."),
                        details);
}

QList<QVariantList> PgConnection::query(const QString &sql, const QVariantList &values)
{
    // Reserved up front, so the vector never reallocates while params holds pointers into its
    // elements.
    std::vector<QByteArray> texts;
    std::vector<const char *> params;
    texts.reserve(values.size());
    for (const QVariant &v : values) {
        // A null pointer is sent as SQL NULL; the empty entry keeps texts and params the same
        // length.
        if (v.isNull()) {
            texts.emplace_back();
            params.push_back(nullptr);
            continue;
        }
        // Bools go as "t" or "f" and everything else as its toString text, which the server casts
        // to the parameter's type; a qint64 42 goes as "42".
        texts.push_back(v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "t" : "f")
                                                      : v.toString().toUtf8());
        params.push_back(texts.back().constData());
    }
    const QByteArray statement = sql.toUtf8();
    // Null types let the server infer each parameter's type; null lengths and formats mean text
    // values, and the last 0 asks for text results.
    Result res = wrap(PQexecParams(m_conn, statement.constData(), int(params.size()), nullptr,
                                   params.data(), nullptr, nullptr, 0));
    // A null result counts as a fatal error, and fail() then reads the connection's message.
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(sql, res.get());
    QList<QVariantList> rows;
    const int columns = PQnfields(res.get());
    const int count = PQntuples(res.get());
    rows.reserve(count);
    for (int r = 0; r < count; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row << (PQgetisnull(res.get(), r, c)
                        ? QVariant()
                        : QVariant(QString::fromUtf8(PQgetvalue(res.get(), r, c))));
        rows << row;
    }
    // Rows changed by a statement without rows, in the first field.
    if (columns == 0)
        rows << QVariantList{QString::fromLatin1(PQcmdTuples(res.get()))};
    return rows;
}

QVariant PgConnection::scalar(const QString &sql, const QVariantList &values)
{
    const QList<QVariantList> rows = query(sql, values);
    // A SELECT without rows also gives null.
    return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
}

qint64 PgConnection::exec(const QString &sql, const QVariantList &values)
{
    // An empty count text, as from BEGIN, converts to 0.
    return scalar(sql, values).toLongLong();
}

void PgConnection::execScript(const QString &script)
{
    // PQexec without parameters accepts several statements in one string, which the schema script
    // needs.
    Result res = wrap(PQexec(m_conn, script.toUtf8().constData()));
    const ExecStatusType status = res ? PQresultStatus(res.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(QString(), res.get());
}

void PgConnection::copyLine(QByteArray &out, const QVariantList &fields)
{
    // For example, {"7", null, true, "a<tab>b"} becomes 7, \N, t and a\tb joined by tabs, then a
    // line break.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += '\t';
        const QVariant &v = fields.at(i);
        if (v.isNull()) {
            out += "\\N";
            continue;
        }
        if (v.typeId() == QMetaType::Bool) {
            out += v.toBool() ? 't' : 'f';
            continue;
        }
        // Integers need no escaping and are written as digits.
        if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            out += QByteArray::number(v.toLongLong());
            continue;
        }
        // COPY's text format: a backslash, tab or line break in a value is escaped.
        const QByteArray text = v.toString().toUtf8();
        for (const char c : text) {
            switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
            }
        }
    }
    out += '\n';
}

void PgConnection::copy(const QString &copyStatement, const std::function<bool(QByteArray &)> &fill)
{
    {
        // The statement must leave the connection in COPY IN state; the result is freed before any
        // data is sent.
        Result res = wrap(PQexec(m_conn, copyStatement.toUtf8().constData()));
        if (!res || PQresultStatus(res.get()) != PGRES_COPY_IN)
            fail(copyStatement, res.get());
    }
    QByteArray buffer;
    bool sent = true;
    try {
        bool more = true;
        // Stops when fill returns false or a send fails; an empty buffer sends nothing, and the
        // loop goes on.
        while (more && sent) {
            buffer.clear();
            more = fill(buffer);
            if (!buffer.isEmpty())
                sent = PQputCopyData(m_conn, buffer.constData(), int(buffer.size())) == 1;
        }
    } catch (...) {
        // The rows stop here: the server throws away what it was sent.
        if (PQputCopyEnd(m_conn, "cancelled by the program") == 1) {
            while (PGresult *r = PQgetResult(m_conn))
                PQclear(r);
        }
        throw;
    }
    // After a failed send, no end is sent and ok stays false, so fail() reports the connection's
    // message.
    if (sent)
        sent = PQputCopyEnd(m_conn, nullptr) == 1;
    Result res = wrap(PQgetResult(m_conn));
    const bool ok = sent && res && PQresultStatus(res.get()) == PGRES_COMMAND_OK;
    // libpq needs every result read until null before the connection takes another command.
    while (PGresult *r = PQgetResult(m_conn))
        PQclear(r);
    if (!ok)
        fail(copyStatement, res.get());
}

void PgConnection::transaction(const std::function<void()> &work)
{
    // BEGIN goes through exec, so its failure throws before work runs.
    exec(QStringLiteral("BEGIN"));
    try {
        work();
    } catch (...) {
        // Rolls back only on a live connection inside a transaction; the ROLLBACK's own result is
        // dropped so the first exception is the one that reaches the caller.
        if (PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) != PQTRANS_IDLE)
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DistrictError &e) {
        // The server may have committed before the line broke: only a new
        // look tells. Publishing again is safe, it replaces the same rows.
        if (e.kind() == DistrictError::Kind::ConnectionLost)
            throw DistrictError(e.kind(),
                                QStringLiteral("انقطع الاتصال بخادم قاعدة بيانات المنطقة أثناء "
                                               "حفظ العمل، فلا يُعرف أحُفظ أم لا. أعد العمل: "
                                               "إعادته تستبدل ما حُفظ منه ولا تكرره."),
                                e.details());
        // Any other failure of COMMIT goes on unchanged.
        throw;
    }
}

} // namespace district
