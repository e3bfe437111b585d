#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway PostgreSQL 15 server for one test: initdb and pg_ctl in a
// temporary folder, listening only on a Unix socket in that folder. When the
// test runs as root the server runs as an unprivileged user (postgres, else
// nobody), which owns the folder. Logins use passwords (scram), which the
// clients read from a .pgpass file of the folder (PGPASSFILE); the roles are
// named in a pg_service.conf of the folder (PGSERVICEFILE), so the program
// is given service names only.
class PgServer
{
public:
    // `durable`: the server waits for the disk as a real one does (the
    // benchmarks); the tests do without.
    explicit PgServer(bool durable = false);
    ~PgServer();

    // The folder of initdb and pg_ctl; empty when they are not installed.
    static QString binDir();

    // initdb, start and the database "district" owned by the superuser
    // "tavrin_owner". False with the reason in error().
    bool start();
    bool stop();    // fast shutdown: every session ends, open transactions roll back
    bool restart(); // start again after stop()
    const QString &error() const { return m_error; }

    QString socketDir() const { return m_dir.path(); }
    // A service section (user=name) for a login, its password in .pgpass;
    // `password` empty: the entry is left out, so the login has none.
    void addService(const QString &service, const QString &user, const QString &password);
    // "host=... port=... dbname=district user=..." without a password.
    QString connectionString(const QString &user) const;

private:
    bool run(const QString &program, const QStringList &args);
    void writeFiles();

    QTemporaryDir m_dir;
    QString m_error;
    QStringList m_services;
    QStringList m_passwords;
    bool m_running = false;
    int m_uid = -1;
    int m_gid = -1;
    bool m_durable = false;
};
