// The crash test: kills each writing job of the program with SIGKILL at
// random moments and around its commit, then checks what the kill left:
//
//  - every database passes PRAGMA integrity_check;
//  - the file the job writes holds either its content from before the job
//    or its content after a complete run, nothing in between;
//  - the next "tavrin sync" succeeds, leaves no journal behind, and builds
//    the working database that the school's state calls for.
//
// killtest [--trials N] [--seed S] [--only NAME,...] [--keep DIR]
//          [--tavrin PATH] [--driver PATH]
//
// Prints one line per job and a total; the exit status is 1 when any trial
// failed. Runs on the demo school, a few hundred students.

#include "cli/Runner.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

extern char **environ;

namespace {

QTextStream out(stdout);

// ---- databases as the checker sees them ------------------------------------

// Opens a file with a connection of its own (a writer, so a journal left by
// a kill is rolled back as the engine does on any next use).
class Check
{
public:
    explicit Check(const QString &path) : m_name(QStringLiteral("check-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_ok = db.open();
    }
    ~Check()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QString integrity() const
    {
        if (!m_ok)
            return QStringLiteral("cannot open");
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
            return q.lastError().text();
        return q.value(0).toString();
    }
    // Every table's rows in stored order, hashed; the columns named in
    // `skip` are left out (times and paths that differ from run to run). What
    // identified the school at a build (its path, modification time, the time
    // of the build) differs between two builds of the same content and is
    // left out too.
    QByteArray fingerprint(const QStringList &skip = {}) const
    {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        QStringList tables;
        QSqlQuery names(db);
        names.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
        while (names.next()) {
            if (names.value(0).toString() != QStringLiteral("BuildSource"))
                tables << names.value(0).toString();
        }
        for (const QString &table : tables) {
            hash.addData(table.toUtf8() + '\n');
            QSqlQuery rows(db);
            rows.exec(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(table));
            while (rows.next()) {
                QByteArray line;
                for (int i = 0; i < rows.record().count(); ++i) {
                    if (skip.contains(rows.record().fieldName(i)))
                        continue;
                    const QVariant v = rows.value(i);
                    line += v.isNull() ? QByteArray("\\N") : v.toString().toUtf8();
                    line += '\x1f';
                }
                hash.addData(line + '\n');
            }
        }
        return hash.result().toHex().left(12);
    }

private:
    static inline int s_count = 0;
    QString m_name;
    bool m_ok = false;
};

const QByteArray absent("absent");

// The content of a database file, or "absent" when there is none. The file
// and its journal are copied first, so the original stays as the kill left
// it for the program to find.
QByteArray stateOf(const QString &path, const QString &scratchDir, QString *integrity = nullptr,
                   const QStringList &skip = {})
{
    if (!QFileInfo::exists(path))
        return absent;
    if (QFileInfo(path).size() == 0) {
        if (integrity)
            *integrity = QStringLiteral("zero-length file");
        return QByteArray("empty-file");
    }
    QDir(scratchDir).removeRecursively();
    QDir().mkpath(scratchDir);
    const QString copy = QDir(scratchDir).filePath(QStringLiteral("copy.db"));
    QFile::copy(path, copy);
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
    Check check(copy);
    if (integrity)
        *integrity = check.integrity();
    return check.fingerprint(skip);
}

QString integrityOf(const QString &path)
{
    return Check(path).integrity();
}

// Whether a read-only reader can read the file, as the entry's read-only
// attachment of the school must. A journal a kill left before the engine
// had synced it is not hot (its header is still zero) and readers ignore
// it; a hot one makes them fail.
bool readableReadOnly(const QString &path)
{
    const QString name = QStringLiteral("readonly-check");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master"));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// The program's own messages (recovery lines in the log) during the
// in-process entries; the figures are what this program prints.
bool quiet = false;
QtMessageHandler shown = nullptr;
void messages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (!quiet && shown)
        shown(type, context, text);
}

// ---- processes --------------------------------------------------------------

qint64 nowNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void pause(qint64 ns)
{
    timespec ts{0, long(ns)};
    nanosleep(&ts, nullptr);
}

bool exists(const QByteArray &path)
{
    struct stat st;
    return ::stat(path.constData(), &st) == 0;
}

// A started program whose output goes to a file.
class Child
{
public:
    Child(const QString &program, const QStringList &args, const QString &logFile)
    {
        QList<QByteArray> bytes{QFile::encodeName(program)};
        for (const QString &a : args)
            bytes << a.toUtf8();
        std::vector<char *> argv;
        for (QByteArray &b : bytes)
            argv.push_back(b.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const QByteArray log = QFile::encodeName(logFile);
        posix_spawn_file_actions_addopen(&actions, 1, log.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        m_started = nowNs();
    }

    qint64 elapsed() const { return nowNs() - m_started; }

    // True once the program has ended by itself.
    bool poll()
    {
        if (m_done)
            return true;
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_done = true;
            m_status = status;
            m_ended = elapsed();
        }
        return m_done;
    }

    void kill()
    {
        if (poll())
            return;
        ::kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_status = status;
        m_done = true;
        m_killed = WIFSIGNALED(status);
    }

    int wait()
    {
        if (!m_done) {
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_status = status;
            m_done = true;
            m_ended = elapsed();
        }
        return exitCode();
    }

    bool killed() const { return m_killed; }
    int exitCode() const { return WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    qint64 ended() const { return m_ended; }
    bool valid() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    qint64 m_started = 0;
    qint64 m_ended = 0;
    int m_status = 0;
    bool m_done = false;
    bool m_killed = false;
};

QString readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &info :
         source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = QDir(to).filePath(info.fileName());
        if (info.isDir() ? !copyFolder(info.filePath(), target)
                         : !QFile::copy(info.filePath(), target))
            return false;
    }
    return true;
}

// ---- the jobs ---------------------------------------------------------------

struct Job
{
    QString name;
    bool driver = false; // the test driver rather than the program
    QStringList args;    // after the folder options, or after SCHOOL for the driver
    bool writesWorking = false;
    QString schoolCode;          // the school the job and the next entry work on
    QList<QStringList> prepare;  // program commands run once on the job's starting folder
    bool noWorking = false;      // start without a working database
    QString file;                // the file written, in the job's folder, when it is neither
                                 // the working nor the school database
    QStringList volatileColumns; // of that file: they differ from run to run
};

// Stands for the job's folder in its arguments.
const QString kFolder = QStringLiteral("%FOLDER%");

QList<Job> jobs()
{
    const QStringList attendance{QStringLiteral("attendance")};
    QList<Job> list;
    list << Job{QStringLiteral("sync, first run"),
                false,
                {QStringLiteral("sync")},
                true,
                QStringLiteral("a"),
                {},
                true,
                {},
                {}};
    list << Job{QStringLiteral("sync, later run"),
                false,
                {QStringLiteral("sync")},
                true,
                QStringLiteral("2"),
                {},
                false,
                {},
                {}};
    list << Job{QStringLiteral("repair-notices"),
                false,
                {QStringLiteral("repair-notices")},
                false,
                QStringLiteral("a"),
                {},
                false,
                {},
                {}};
    for (const QString &term : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("both")})
        list << Job{QStringLiteral("attendance --term ") + term,
                    false,
                    attendance + QStringList{QStringLiteral("--term"), term},
                    false,
                    QStringLiteral("a"),
                    {},
                    false,
                    {},
                    {}};
    list << Job{QStringLiteral("attendance range"),
                false,
                attendance + QStringList{QStringLiteral("--from"), QStringLiteral("1/1/1447"),
                                         QStringLiteral("--to"), QStringLiteral("30/9/1447")},
                false,
                QStringLiteral("a"),
                {},
                false,
                {},
                {}};
    list << Job{QStringLiteral("attendance --clear"),
                false,
                attendance + QStringList{QStringLiteral("--clear")},
                false,
                QStringLiteral("a"),
                {attendance + QStringList{QStringLiteral("--term"), QStringLiteral("both")}},
                false,
                {},
                {}};
    for (const QString &kind : {QStringLiteral("absence"), QStringLiteral("lateness")})
        list << Job{QStringLiteral("grid save, ") + kind,
                    true,
                    {QStringLiteral("save"), kind},
                    false,
                    QStringLiteral("a"),
                    {},
                    false,
                    {},
                    {}};
    for (const QString &kind : {QStringLiteral("absence"), QStringLiteral("lateness")})
        list << Job{QStringLiteral("roll call, ") + kind,
                    true,
                    {QStringLiteral("roll-call"), kind},
                    false,
                    QStringLiteral("a"),
                    {},
                    false,
                    {},
                    {}};
    list << Job{QStringLiteral("delete student, absence"),
                true,
                {QStringLiteral("delete-student"), QStringLiteral("absence")},
                false,
                QStringLiteral("a"),
                {},
                false,
                {},
                {}};
    // The letters of the notices due and their rows in the program's own
    // register. The letters' table of the working database is filled by a
    // first run without --record, so only the register changes.
    const QStringList notices{QStringLiteral("notices"), QStringLiteral("--pdf"),
                              kFolder + QStringLiteral("/letters.pdf")};
    list << Job{
        QStringLiteral("notices --record"),
        false,
        notices + QStringList{QStringLiteral("--record")},
        false,
        QStringLiteral("a"),
        {notices},
        false,
        QStringLiteral("work/TavrinProgram.db"),
        {QStringLiteral("issued"), QStringLiteral("issued_at"), QStringLiteral("destination")}};
    for (const QString &kind : {QStringLiteral("absence"), QStringLiteral("lateness")})
        list << Job{QStringLiteral("delete term, ") + kind,
                    true,
                    {QStringLiteral("delete-term"), kind},
                    false,
                    QStringLiteral("a"),
                    {},
                    false,
                    {},
                    {}};
    return list;
}

struct Figures
{
    int trials = 0;
    int killed = 0;
    int before = 0; // kills that left the content from before the job
    int after = 0;  // kills after the commit, and runs that ended first
    int damaged = 0;
    int half = 0;
    int nextFailed = 0;
    int staleJournals = 0; // journals a kill left unsynced: not hot, readers ignore them
    int recovered = 0;     // next entries that rolled back a hot journal and said so
    QStringList problems;
};

class Harness
{
public:
    QString tavrin;
    QString driver;
    QString base; // folder with maar95/ and work/ after a first entry
    QRandomGenerator random;

    QString schoolPath(const QString &folder, const QString &code) const
    {
        return QDir(folder).filePath(code == QStringLiteral("a")
                                         ? QStringLiteral("maar95/maAREF.mdb")
                                         : QStringLiteral("maar95/m%1AREF.mdb").arg(code));
    }
    static QString workingPath(const QString &folder)
    {
        return QDir(folder).filePath(QStringLiteral("work/Tavrin.mdb"));
    }

    Child start(const Job &job, const QString &folder, const QString &log) const
    {
        if (job.driver)
            return Child(driver, QStringList{schoolPath(folder, job.schoolCode)} + job.args, log);
        return Child(tavrin, programArgs(folder, job.schoolCode) + argsIn(job.args, folder), log);
    }

    static QStringList argsIn(QStringList args, const QString &folder)
    {
        for (QString &a : args)
            a.replace(kFolder, folder);
        return args;
    }

    QStringList programArgs(const QString &folder, const QString &code) const
    {
        return {QStringLiteral("--school-root"), QDir(folder).filePath(QStringLiteral("maar95")),
                QStringLiteral("--work-dir"),    QDir(folder).filePath(QStringLiteral("work")),
                QStringLiteral("--school"),      code};
    }

    // "tavrin sync" as the program runs it, in this process.
    int sync(const QString &folder, const QString &code, QString &said) const
    {
        data::Locations loc;
        loc.schoolRoot = QDir(folder).filePath(QStringLiteral("maar95"));
        loc.workDir = QDir(folder).filePath(QStringLiteral("work"));
        loc.schoolDbPath = schoolPath(folder, code);
        QString printed;
        QTextStream o(&printed);
        QTextStream e(&said);
        quiet = true;
        const int result = cli::run({QStringLiteral("sync")}, loc, o, e);
        quiet = false;
        return result;
    }

    // Runs the program to its end; returns its exit code, output in `log`.
    int run(const QString &folder, const QString &code, const QStringList &args,
            const QString &log) const
    {
        return Child(tavrin, programArgs(folder, code) + argsIn(args, folder), log).wait();
    }

    QString target(const Job &job, const QString &folder) const
    {
        if (!job.file.isEmpty())
            return QDir(folder).filePath(job.file);
        return job.writesWorking ? workingPath(folder) : schoolPath(folder, job.schoolCode);
    }

    // The journals that show the job writing its file.
    QList<QByteArray> journals(const Job &job, const QString &folder) const
    {
        const QString t = target(job, folder);
        return {QFile::encodeName(t + QStringLiteral("-journal")),
                QFile::encodeName(t + QStringLiteral(".new-journal"))};
    }
};

struct Timing
{
    qint64 total = 0;         // start to end of a complete run
    qint64 journalFirst = -1; // when a journal was first seen
    qint64 journalLast = -1;  // when one was last seen
};

// Watches a complete run for when its journals come and go.
Timing watch(Child &child, const QList<QByteArray> &journals)
{
    Timing t;
    while (!child.poll()) {
        const bool seen = std::any_of(journals.cbegin(), journals.cend(), exists);
        if (seen) {
            const qint64 at = child.elapsed();
            if (t.journalFirst < 0)
                t.journalFirst = at;
            t.journalLast = at;
        }
        pause(20000);
    }
    t.total = child.ended();
    return t;
}

// Everything a trial compares with, from complete runs.
struct Expected
{
    QString start;              // the job's starting folder
    QByteArray before;          // the written file before the job
    QByteArray after;           // after a complete run
    QByteArray workingIfBefore; // the working database the next entry builds
    QByteArray workingIfAfter;
    Timing timing;
};

std::optional<Expected> prepare(Harness &h, const Job &job, const QString &scratch, QString &error)
{
    Expected e;
    e.start = QDir(scratch).filePath(QStringLiteral("start"));
    copyFolder(h.base, e.start);
    for (const QStringList &command : job.prepare)
        h.run(e.start, job.schoolCode, command, QDir(scratch).filePath(QStringLiteral("prep.log")));
    if (job.noWorking)
        QFile::remove(Harness::workingPath(e.start));
    e.before = stateOf(h.target(job, e.start), QDir(scratch).filePath(QStringLiteral("c")), nullptr,
                       job.volatileColumns);

    const QString next = QDir(scratch).filePath(QStringLiteral("next"));
    const QString log = QDir(scratch).filePath(QStringLiteral("calibrate.log"));
    QList<qint64> totals, firsts, lasts;
    for (int i = 0; i < 3; ++i) {
        const QString run = QDir(scratch).filePath(QStringLiteral("run"));
        copyFolder(e.start, run);
        Child child = h.start(job, run, log);
        const Timing t = watch(child, h.journals(job, run));
        if (child.exitCode() != 0) {
            error = QStringLiteral("a complete run failed: ") + readAll(log);
            return std::nullopt;
        }
        totals << t.total;
        firsts << t.journalFirst;
        lasts << t.journalLast;
        const QByteArray after =
            stateOf(h.target(job, run), QDir(scratch).filePath(QStringLiteral("c")), nullptr,
                    job.volatileColumns);
        if (i > 0 && after != e.after) {
            error = QStringLiteral("two complete runs wrote different content");
            return std::nullopt;
        }
        e.after = after;
        if (i == 0) {
            QString said;
            h.sync(run, job.schoolCode, said);
            e.workingIfAfter =
                stateOf(Harness::workingPath(run), QDir(scratch).filePath(QStringLiteral("c")));
        }
    }
    std::sort(totals.begin(), totals.end());
    std::sort(firsts.begin(), firsts.end());
    std::sort(lasts.begin(), lasts.end());
    e.timing = {totals.at(1), firsts.at(1), lasts.at(1)};

    copyFolder(e.start, next);
    QString said;
    h.sync(next, job.schoolCode, said);
    e.workingIfBefore =
        stateOf(Harness::workingPath(next), QDir(scratch).filePath(QStringLiteral("c")));
    if (job.writesWorking)
        e.workingIfBefore = e.workingIfAfter; // the next entry rebuilds it whatever was left
    if (e.before == e.after) {
        error = QStringLiteral("the job changes nothing, so a kill could not be told apart");
        return std::nullopt;
    }
    return e;
}

// When to kill: a random moment of the whole run, a random moment while the
// job writes, or the last part of the writing where the commit happens.
QString killPlan(Harness &h, const Timing &t, qint64 &delay, bool &afterJournal)
{
    const int mode = int(h.random.bounded(4));
    const qint64 writing = std::max<qint64>(t.journalLast - t.journalFirst, 300000);
    afterJournal = t.journalFirst >= 0 && mode > 0;
    if (!afterJournal) {
        delay = qint64(h.random.bounded(double(t.total) * 1.05));
        return QStringLiteral("any moment");
    }
    if (mode == 1) {
        delay = qint64(h.random.bounded(double(writing) * 1.1));
        return QStringLiteral("while writing");
    }
    delay = qint64(writing * 0.6 + h.random.bounded(double(writing) * 0.7));
    return QStringLiteral("around the commit");
}

void trial(Harness &h, const Job &job, const Expected &e, const QString &scratch, Figures &f)
{
    ++f.trials;
    const QString folder = QDir(scratch).filePath(QStringLiteral("trial"));
    copyFolder(e.start, folder);
    const QString log = QDir(scratch).filePath(QStringLiteral("job.log"));
    qint64 delay = 0;
    bool afterJournal = false;
    const QString plan = killPlan(h, e.timing, delay, afterJournal);
    const QList<QByteArray> journals = h.journals(job, folder);

    Child child = h.start(job, folder, log);
    qint64 from = 0;
    bool ended = false;
    if (afterJournal) {
        while (!(ended = child.poll()) && !std::any_of(journals.cbegin(), journals.cend(), exists))
            pause(20000);
        from = child.elapsed();
    }
    if (!ended) {
        const qint64 deadline = from + delay;
        while (!(ended = child.poll()) && child.elapsed() < deadline)
            pause(std::min<qint64>(50000, std::max<qint64>(deadline - child.elapsed(), 0)));
    }
    if (!ended)
        child.kill();
    const QString tag =
        QStringLiteral("trial %1 (%2, %3 us)").arg(f.trials).arg(plan).arg(delay / 1000);
    if (child.killed()) {
        ++f.killed;
    } else if (child.exitCode() != 0) {
        ++f.nextFailed;
        f.problems << tag + QStringLiteral(": the job failed by itself: ") + readAll(log);
        return;
    }

    // What the kill left, seen through a copy.
    QString integrity = QStringLiteral("ok");
    const QByteArray left =
        stateOf(h.target(job, folder), QDir(scratch).filePath(QStringLiteral("c")), &integrity,
                job.volatileColumns);
    if (left != absent && integrity != QStringLiteral("ok")) {
        ++f.damaged;
        f.problems << tag + QStringLiteral(": integrity check says ") + integrity;
    }
    const bool isBefore = left == e.before;
    if (isBefore)
        ++f.before;
    else if (left == e.after)
        ++f.after;
    else {
        ++f.half;
        f.problems << tag + QStringLiteral(": content neither before nor after the job");
    }

    // The next entry, the program's "tavrin sync", on the files as the kill
    // left them.
    QString said;
    const int code = h.sync(folder, job.schoolCode, said);
    QStringList wrong;
    if (code != 0)
        wrong << QStringLiteral("failed: %1").arg(said.trimmed());
    else if (!said.isEmpty())
        ++f.recovered;
    if (!job.file.isEmpty()) {
        // The program's own database is mended the next time the program
        // opens it: a killed write is rolled back, never taken for damage.
        try {
            quiet = true;
            const data::ProgramStore store(QDir(folder).filePath(QStringLiteral("work")));
            quiet = false;
            if (!store.setAside().isEmpty())
                wrong << QStringLiteral("the program's database was set aside as damaged");
        } catch (const data::AppError &e) {
            quiet = false;
            wrong << QStringLiteral("the program's database: ") + e.fullText();
        }
    }
    const QString working = Harness::workingPath(folder);
    QStringList files{working, h.schoolPath(folder, QStringLiteral("a")),
                      h.schoolPath(folder, QStringLiteral("2"))};
    if (!job.file.isEmpty())
        files << h.target(job, folder);
    for (const QString &file : files) {
        if (QFileInfo::exists(file + QStringLiteral("-journal"))) {
            ++f.staleJournals;
            if (!readableReadOnly(file))
                wrong << QFileInfo(file).fileName() + QStringLiteral(" still has a hot journal");
        }
        const QString check = integrityOf(file);
        if (check != QStringLiteral("ok"))
            wrong << QFileInfo(file).fileName() + QStringLiteral(": ") + check;
    }
    if (!job.writesWorking && Check(h.target(job, folder)).fingerprint(job.volatileColumns) != left)
        wrong << QFileInfo(h.target(job, folder)).fileName() +
                     QStringLiteral(" differs from what the kill left");
    const QByteArray built = Check(working).fingerprint();
    if (built != (isBefore ? e.workingIfBefore : e.workingIfAfter))
        wrong << QStringLiteral("the working database does not match the school");
    if (!wrong.isEmpty()) {
        ++f.nextFailed;
        f.problems << tag + QStringLiteral(": next entry: ") + wrong.join(QStringLiteral("; "));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    shown = qInstallMessageHandler(messages);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Kills each writing job at random moments."));
    parser.addHelpOption();
    const QCommandLineOption trialsOption(QStringLiteral("trials"),
                                          QStringLiteral("trials per job"), QStringLiteral("N"),
                                          QStringLiteral("20"));
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("random seed"),
                                        QStringLiteral("S"));
    const QCommandLineOption onlyOption(QStringLiteral("only"),
                                        QStringLiteral("jobs whose name contains one of these"),
                                        QStringLiteral("NAME,..."));
    const QCommandLineOption keepOption(
        QStringLiteral("keep"), QStringLiteral("work in DIR and keep it"), QStringLiteral("DIR"));
    const QCommandLineOption tavrinOption(QStringLiteral("tavrin"), QStringLiteral("the program"),
                                          QStringLiteral("PATH"), QStringLiteral(TAVRIN_PROGRAM));
    const QCommandLineOption driverOption(QStringLiteral("driver"),
                                          QStringLiteral("the job driver"), QStringLiteral("PATH"),
                                          QStringLiteral(TAVRIN_KILL_DRIVER));
    parser.addOptions(
        {trialsOption, seedOption, onlyOption, keepOption, tavrinOption, driverOption});
    parser.process(app);

    Harness h;
    h.tavrin = parser.value(tavrinOption);
    h.driver = parser.value(driverOption);
    const quint32 seed = parser.isSet(seedOption) ? parser.value(seedOption).toUInt()
                                                  : QRandomGenerator::global()->generate();
    h.random.seed(seed);
    const int trials = parser.value(trialsOption).toInt();

    QTemporaryDir temp;
    const QString root = parser.isSet(keepOption) ? parser.value(keepOption) : temp.path();
    QDir().mkpath(root);
    h.base = QDir(root).filePath(QStringLiteral("base"));
    QDir(h.base).removeRecursively();
    const QString log = QDir(root).filePath(QStringLiteral("base.log"));
    if (Child(h.tavrin, {QStringLiteral("demo"), QDir(h.base).filePath(QStringLiteral("maar95"))},
              log)
                .wait() != 0 ||
        h.run(h.base, QStringLiteral("a"), {QStringLiteral("sync")}, log) != 0) {
        out << "cannot set up the demo school: " << readAll(log) << "\n";
        return 1;
    }

    out << "seed " << seed << ", " << trials << " trials per job\n";
    const QStringList only = parser.value(onlyOption).split(QLatin1Char(','), Qt::SkipEmptyParts);
    Figures total;
    QElapsedTimer clock;
    clock.start();
    for (const Job &job : jobs()) {
        if (!only.isEmpty() && std::none_of(only.cbegin(), only.cend(),
                                            [&](const QString &o) { return job.name.contains(o); }))
            continue;
        const QString scratch = QDir(root).filePath(QStringLiteral("job"));
        QDir(scratch).removeRecursively();
        QDir().mkpath(scratch);
        QString error;
        const std::optional<Expected> e = prepare(h, job, scratch, error);
        Figures f;
        if (!e) {
            f.problems << error;
            f.nextFailed = 1;
        } else {
            for (int i = 0; i < trials; ++i)
                trial(h, job, *e, scratch, f);
        }
        out << QStringLiteral(
                   "%1  trials %2  killed %3  left before %4  after %5  "
                   "damaged %6  half-written %7  next entry failed %8  (run %9 ms, writing %10 ms, "
                   "unsynced journals left %11, recovered %12)\n")
                   .arg(job.name, -26)
                   .arg(f.trials, 3)
                   .arg(f.killed, 3)
                   .arg(f.before, 3)
                   .arg(f.after, 3)
                   .arg(f.damaged)
                   .arg(f.half)
                   .arg(f.nextFailed)
                   .arg(e ? e->timing.total / 1000000 : 0)
                   .arg(e && e->timing.journalFirst >= 0
                            ? double(e->timing.journalLast - e->timing.journalFirst) / 1e6
                            : 0.0,
                        0, 'f', 1)
                   .arg(f.staleJournals)
                   .arg(f.recovered);
        for (const QString &p : std::as_const(f.problems))
            out << "    " << p << "\n";
        out.flush();
        total.trials += f.trials;
        total.killed += f.killed;
        total.before += f.before;
        total.after += f.after;
        total.damaged += f.damaged;
        total.half += f.half;
        total.nextFailed += f.nextFailed;
        total.recovered += f.recovered;
    }
    out << QStringLiteral("total  trials %1  killed %2  left before %3  after %4  damaged %5  "
                          "half-written %6  next entry failed %7  recovered %8  in %9 s\n")
               .arg(total.trials)
               .arg(total.killed)
               .arg(total.before)
               .arg(total.after)
               .arg(total.damaged)
               .arg(total.half)
               .arg(total.nextFailed)
               .arg(total.recovered)
               .arg(clock.elapsed() / 1000.0, 0, 'f', 1);
    return total.damaged + total.half + total.nextFailed == 0 ? 0 : 1;
}
