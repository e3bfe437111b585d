#pragma once

#include "DistrictError.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

struct pg_conn;

namespace district {

// Where the district database is: a libpq service name (pg_service.conf) or
// a connection string ("host=... dbname=..." or a postgresql:// address),
// from the command line or the school's settings. A password never comes
// this way: libpq reads it from ~/.pgpass or PGPASSFILE.
struct Target
{
    QString text;    // the service name or the connection string
    QString sslmode; // empty: the service's, the string's or libpq's default (prefer)

    bool isService() const;

    // What may be shown and logged: the text itself, which holds no password.
    QString shown() const;

    // Throws DistrictError(BadTarget) for an empty text, a connection string
    // libpq cannot read, one that carries a password, or an sslmode libpq
    // does not know.
    void check() const;
};

// One connection to the district's PostgreSQL through libpq. Values are
// always sent as bound parameters in text form; results come back as text
// (a null as a null QVariant). Every failure is a DistrictError.
class PgConnection
{
public:
    // Connects; throws Unreachable or LoginRefused (or BadTarget).
    explicit PgConnection(const Target &target);
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Rows of a statement, each value as text or null.
    QList<QVariantList> query(const QString &sql, const QVariantList &values = {});
    // The first value of the first row; null when there is none.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Runs a statement; returns the rows it changed.
    qint64 exec(const QString &sql, const QVariantList &values = {});
    // Runs a script of statements without parameters (the schema file).
    void execScript(const QString &script);

    // Sends rows to "COPY ... FROM STDIN" (text format). `fill` is called
    // until it returns false, each time appending lines made with copyLine().
    void copy(const QString &copyStatement, const std::function<bool(QByteArray &)> &fill);

    // One line of COPY's text format: fields separated by tabs, a null as \N.
    static void copyLine(QByteArray &out, const QVariantList &fields);

    // Runs `work` between BEGIN and COMMIT; a throw rolls back (when the
    // connection still stands) and goes on to the caller. A failed COMMIT
    // throws too: nothing was written then.
    void transaction(const std::function<void()> &work);

    // The login role the server knows this connection by.
    QString user() const;

    const Target &target() const { return m_target; }

private:
    [[noreturn]] void fail(const QString &sql, void *result) const;

    Target m_target;
    pg_conn *m_conn = nullptr;
};

} // namespace district
