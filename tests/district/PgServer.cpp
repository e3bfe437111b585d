/*
 * Runs a private PostgreSQL server for a test inside a QTemporaryDir and keeps the client-side
 * files that name its logins. start() writes the superuser's password file, runs initdb, starts
 * the server through restart() and creates the "district" database; stop() and restart() bring the
 * same data folder down and up again. Every server program goes through run(), which switches to
 * the unprivileged uid/gid chosen in the constructor when the test is root. addService() collects
 * service sections and .pgpass lines, and writeFiles() rewrites both files and points
 * PGSERVICEFILE and PGPASSFILE at them for this process and its children.
 */
#include "PgServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One fixed port number; because listen_addresses is empty it only names the socket file inside
// the test's folder, so tests running side by side do not collide.
const QString kPort = QStringLiteral("5432");
// The superuser's password, given to initdb through owner.pw and to createdb through PGPASSWORD,
// and stored in .pgpass for the "owner" service.
const QString kOwnerPassword = QStringLiteral("owner-secret");

// Hands the folder and what is in it to the server's user.
void chownTree(const QString &path, int uid, int gid)
{
    // If the folder itself cannot be handed over, its contents are not tried either.
    if (::chown(QFile::encodeName(path).constData(), uid, gid) != 0)
        return;
    const QDir dir(path);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // Links to folders are changed themselves rather than followed, so the walk stays inside
        // the tree and cannot loop.
        if (info.isDir() && !info.isSymLink())
            chownTree(info.filePath(), uid, gid);
        else
            ::chown(QFile::encodeName(info.filePath()).constData(), uid, gid);
    }
}

} // namespace

PgServer::PgServer(bool durable) : m_durable(durable)
{
    // Only root can switch users; as any other user m_uid stays -1, so run() starts the programs
    // as the test's own user and start() leaves ownership as it is.
    if (::geteuid() == 0) {
        const passwd *user = ::getpwnam("postgres");
        // The fallback keeps a root run working on systems without a postgres account; with
        // neither account the ids stay -1.
        if (!user)
            user = ::getpwnam("nobody");
        if (user) {
            m_uid = int(user->pw_uid);
            m_gid = int(user->pw_gid);
        }
    }
}

PgServer::~PgServer()
{
    if (m_running)
        stop();
}

QString PgServer::binDir()
{
    const QString env = qEnvironmentVariable("TAVRIN_PG_BIN");
    // TAVRIN_PG_BIN, when set and not empty, replaces the default folder.
    const QString dir = env.isEmpty() ? QStringLiteral("/usr/lib/postgresql/15/bin") : env;
    // Both programs must be present; an empty result is what start() and the test's initTestCase
    // check to give up or skip.
    return QFile::exists(dir + QStringLiteral("/initdb")) &&
                   QFile::exists(dir + QStringLiteral("/pg_ctl"))
               ? dir
               : QString();
}

bool PgServer::run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProgram(binDir() + QLatin1Char('/') + program);
    p.setArguments(args);
    // The temporary folder is owned by the server's user after start(), so that user can run
    // inside it.
    p.setWorkingDirectory(m_dir.path());
    // Output and errors come back as one stream, so readAll() below holds the whole message in its
    // original order.
    p.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // createdb logs in as the owner; the server's user cannot read the
    // test's own password file.
    env.insert(QStringLiteral("PGPASSWORD"), kOwnerPassword);
    p.setProcessEnvironment(env);
    if (m_uid >= 0) {
        const int uid = m_uid;
        const int gid = m_gid;
        // The ids are copied into the lambda because it runs in the child after fork. The order
        // matters: supplementary groups and the gid can only be dropped while still root, before
        // setuid gives that up; any failure ends the child with exit code 126, which the check
        // below reports.
        p.setChildProcessModifier([uid, gid] {
            // As the server's user, never as root (the server refuses root).
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(gid)) != 0 ||
                ::setuid(uid_t(uid)) != 0)
                ::_exit(126);
        });
    }
    p.start();
    // A program that does not finish within 120 seconds, crashes, or exits with a non-zero code
    // all count as failure.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        // server.log exists only once pg_ctl has written it; if it cannot be opened, the error
        // holds just the program's own output.
        QFile log(m_dir.filePath(QStringLiteral("server.log")));
        if (log.open(QIODevice::ReadOnly))
            m_error += QStringLiteral("\nserver.log: ") + QString::fromLocal8Bit(log.readAll());
        return false;
    }
    return true;
}

bool PgServer::start()
{
    if (binDir().isEmpty()) {
        m_error = QStringLiteral("initdb/pg_ctl not found");
        return false;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    // initdb reads the superuser's password from this file, so it never appears on a command line.
    const QString pwfile = m_dir.filePath(QStringLiteral("owner.pw"));
    {
        QFile f(pwfile);
        if (!f.open(QIODevice::WriteOnly)) {
            m_error = QStringLiteral("cannot write ") + pwfile;
            return false;
        }
        f.write(kOwnerPassword.toUtf8() + '\n');
    }
    // Done after the password file is written, so the server's user can read it and create the
    // data folder beside it.
    if (m_uid >= 0)
        chownTree(m_dir.path(), m_uid, m_gid);
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // scram-sha-256 makes every login, the superuser's included, need a password; the C locale and
    // UTF8 encoding give the same sorting on every machine, and --no-sync skips waiting for the
    // disk.
    if (!run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("tavrin_owner"),
              QStringLiteral("--pwfile=") + pwfile, QStringLiteral("--auth=scram-sha-256"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")}))
        return false;
    // The password file is no longer needed once initdb has read it; the .pgpass entry added next
    // holds the password from now on.
    QFile::remove(pwfile);
    // Registers the "owner" service that the tests' owner() connections and the command line's
    // "--to owner" use.
    addService(QStringLiteral("owner"), QStringLiteral("tavrin_owner"), kOwnerPassword);
    // restart() is also the first start; it sets m_running, so the destructor stops the server
    // from here on.
    if (!restart())
        return false;
    // The district database, owned by the superuser, through the program's
    // own client library is the test's business; createdb is simplest here.
    return run(QStringLiteral("createdb"),
               {QStringLiteral("-h"), m_dir.path(), QStringLiteral("-p"), kPort,
                QStringLiteral("-U"), QStringLiteral("tavrin_owner"), QStringLiteral("district")});
}

bool PgServer::restart()
{
    // No TCP at all; the socket lives in the test's folder. Durability is
    // not what these tests are about, so the server does not wait for disks.
    QString options = QStringLiteral("-c listen_addresses='' -k %1 -p %2").arg(m_dir.path(), kPort);
    // The durable settings give the server more memory and WAL room and leave fsync on; otherwise
    // it never waits for the disk, at the cost of losing data on a crash.
    if (m_durable)
        options += QStringLiteral(" -c shared_buffers=1GB -c max_wal_size=4GB");
    else
        options +=
            QStringLiteral(" -c fsync=off -c synchronous_commit=off -c full_page_writes=off");
    // -w makes pg_ctl wait until the server accepts connections, so a true result means clients
    // can connect at once.
    m_running = run(QStringLiteral("pg_ctl"),
                    {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")),
                     QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
                     QStringLiteral("-o"), options, QStringLiteral("-w"), QStringLiteral("start")});
    return m_running;
}

bool PgServer::stop()
{
    const bool stopped =
        run(QStringLiteral("pg_ctl"),
            {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
             QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    // A failed stop leaves m_running true, so the destructor tries to stop the server once more.
    m_running = !stopped;
    return stopped;
}

QString PgServer::connectionString(const QString &user) const
{
    // The host is the socket folder, which libpq reads as a Unix socket path because it starts
    // with a slash.
    return QStringLiteral("host=%1 port=%2 dbname=district user=%3").arg(m_dir.path(), kPort, user);
}

void PgServer::addService(const QString &service, const QString &user, const QString &password)
{
    // Sections pile up in the order added; a second call with the same service name adds a second
    // section rather than replacing the first.
    m_services << QStringLiteral("[%1]\nhost=%2\nport=%3\ndbname=district\nuser=%4\n")
                      .arg(service, m_dir.path(), kPort, user);
    // The line matches any host, port and database, so only the user name picks the password.
    if (!password.isEmpty())
        m_passwords << QStringLiteral("*:*:*:%1:%2").arg(user, password);
    // Both files are written again in full on every call, so each service added is usable at once.
    writeFiles();
}

void PgServer::writeFiles()
{
    const QString services = m_dir.filePath(QStringLiteral("pg_service.conf"));
    const QString passwords = m_dir.filePath(QStringLiteral("pgpass"));
    QFile s(services);
    if (s.open(QIODevice::WriteOnly))
        s.write(m_services.join(QLatin1Char('\n')).toUtf8());
    QFile p(passwords);
    if (p.open(QIODevice::WriteOnly))
        p.write(m_passwords.join(QLatin1Char('\n')).toUtf8() + '\n');
    p.close();
    // libpq ignores a password file that others can read.
    ::chmod(QFile::encodeName(passwords).constData(), S_IRUSR | S_IWUSR);
    // qputenv changes this process's environment, so connections made in-process, and programs
    // started later, find the files.
    qputenv("PGSERVICEFILE", QFile::encodeName(services));
    qputenv("PGPASSFILE", QFile::encodeName(passwords));
}
