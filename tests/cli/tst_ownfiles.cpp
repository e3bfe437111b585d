/*
 * Runs commands against a fresh copy of a demo school and its work folder, together with a folder
 * "outside" whose notes.txt must never change, and checks how the program treats files it keeps
 * beside its databases. initTestCase builds, syncs and stores the school once in m_base. init
 * copies it into a new m_case before every test function and data row, so each case can damage,
 * replace or plant files freely. The cases plant links, dangling links, folders and pipes at the
 * program's names, set links at the names used for damaged copies, truncate or replace the
 * register, mount it read-only and pass empty values. Each case checks exit codes, the first error
 * line and that nothing else changed.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "cli/Runner.h"
#include "data/Database.h"
#include "data/DemoSchool.h"
#include "data/ProgramStore.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTextStream>

#include <algorithm>

#include <optional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// The files the program keeps and creates beside its databases, as commands
// meet them in a work or school folder others can write to: a link or a
// stranger's file planted there, a register made by another program or kept
// aside as damaged, a letters file the register names.

namespace {

// The kinds of non-plain object plantedAtOwnName puts at a name. Its data loop and its switch both
// go through all four.
enum class Planted { Link, DanglingLink, Folder, Pipe };

// Gives the row-name text for each kind. "?" is reached only for a value outside the four
// enumerators.
const char *plantedName(Planted kind)
{
    switch (kind) {
    case Planted::Link:
        return "link";
    case Planted::DanglingLink:
        return "link to nowhere";
    case Planted::Folder:
        return "folder";
    case Planted::Pipe:
        return "pipe";
    }
    return "?";
}

// This sentence must appear in the first stderr line of every plantedAtOwnName refusal.
const QString oddFileSentence = QStringLiteral("رابط أو شيء غير الملفات العادية");
// The content of outside/notes.txt, the file that planted links point at. After each run it is
// compared to show that nothing was written through a link.
const QByteArray precious("the clerk's own notes\n");

// A missing or unreadable file yields an empty array, which never equals precious, so a removed or
// replaced victim fails the comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Walks every level below from and rebuilds each entry's relative path under to, making folders
// and copying files.
void copyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(path));
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

// The kind of what stands at `path`, without following a link: S_IFLNK …
mode_t typeAt(const QString &path)
{
    struct stat info = {};
    // Uses lstat rather than stat, so a link is reported as the link itself, even when it dangles.
    // A failed call yields 0, meaning nothing stands there. Otherwise only the S_IFMT type bits
    // are kept, so the result compares directly with S_IFLNK, S_IFDIR or S_IFIFO.
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & S_IFMT;
}

} // namespace

class TestOwnFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void plantedAtOwnName_data();
    void plantedAtOwnName();
    void takenSetAsideNamePassedBy_data();
    void takenSetAsideNamePassedBy();
    void damagedRegisterToldAndRemembered_data();
    void damagedRegisterToldAndRemembered();
    void foreignRegisterRefusedUntouched_data();
    void foreignRegisterRefusedUntouched();
    void recordedLettersFileNeverReplaced();
    void unwritableRegisterWritesNoLetters();
    void emptyValueRefused_data();
    void emptyValueRefused();

private:
    struct Result
    {
        int code = -1;
        QString out;
        QString err;
        // The first stderr line, where every refusal in these tests must say what went wrong.
        QString firstError() const { return err.section(QLatin1Char('\n'), 0, 0); }
    };
    Result run(const QStringList &args) const;
    // All paths resolve inside the current case folder, so they are valid only after init has
    // emplaced m_case. For example, outside(QString()) gives the outside folder's path ending in a
    // separator.
    QString at(const QString &name) const { return m_case->filePath(name); }
    QString work(const QString &name = {}) const { return at("work/" + name); }
    QString outside(const QString &name) const { return at("outside/" + name); }
    // Counts NoticeRegister rows in the case's program database. It is read before and after a run
    // to show whether anything was recorded.
    qint64 registerRows() const
    {
        return data::ProgramStore(work()).database().count(QStringLiteral("NoticeRegister"));
    }

    QTemporaryDir m_base;                // the demo school and its work folder after an entry
    // std::optional lets init emplace a new directory for every case. emplace first destroys the
    // previous QTemporaryDir, which removes its files.
    std::optional<QTemporaryDir> m_case; // a copy of both for each case, and a folder outside
};

// Same shape as the runner in tst_commands, but bound to the current case's copies of the school
// and work folders, so it needs m_case to be set.
TestOwnFiles::Result TestOwnFiles::run(const QStringList &args) const
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    const cli::Invocation invocation = cli::parseCommandLine(
        QStringList{QStringLiteral("--school-root"), at(QStringLiteral("school")),
                    QStringLiteral("--work-dir"), work()} +
        args);
    r.code = cli::run(invocation, out, err);
    out.flush();
    err.flush();
    return r;
}

void TestOwnFiles::initTestCase()
{
    QVERIFY(m_base.isValid());
    data::writeDemoFolder(m_base.filePath(QStringLiteral("school")));
    QTextStream out(stdout);
    QString said;
    QTextStream err(&said);
    const cli::Invocation sync = cli::parseCommandLine(
        {QStringLiteral("--school-root"), m_base.filePath(QStringLiteral("school")),
         QStringLiteral("--work-dir"), m_base.filePath(QStringLiteral("work")),
         QStringLiteral("--quiet"), QStringLiteral("sync")});
    // Sync must succeed once here, with --quiet keeping a good run silent on stdout. Every case
    // copies its result instead of syncing again.
    QCOMPARE(cli::run(sync, out, err), 0);
    // The program's own database made once, as every later case finds it.
    data::ProgramStore(m_base.filePath(QStringLiteral("work")));
}

void TestOwnFiles::init()
{
    // QtTest calls init before every test function and before each data row, so no row sees
    // another row's damage.
    m_case.emplace();
    QVERIFY(m_case->isValid());
    copyFolder(m_base.filePath(QStringLiteral("school")), at(QStringLiteral("school")));
    copyFolder(m_base.filePath(QStringLiteral("work")), work());
    QVERIFY(QDir().mkpath(outside(QString())));
    QFile notes(outside(QStringLiteral("notes.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    // The write reaches the file when notes goes out of scope and closes, before the test body
    // runs.
    notes.write(precious);
}

namespace {

// A grade that exists in the demo school, used with its section by the roll call and the
// empty-value rows.
const QString grade = QStringLiteral("الأول الابتدائي");

QStringList syncCommand()
{
    return {QStringLiteral("sync")};
}

// The file argument may begin with "@". Each test replaces "@" with the outside folder's path, so
// "@out.csv" becomes a path to out.csv inside outside.
QStringList registerCommand(const QString &file)
{
    return {"report", "register", "--term", "1", "--csv", file};
}

// level is added only when it is given, and --record only when record is true. For example,
// lettersCommand(p, true, "1") gives notices --term 1 --pdf p --level 1 --record.
QStringList lettersCommand(const QString &file, bool record, const QString &level = {})
{
    QStringList args{"notices", "--term", "1", "--pdf", file};
    if (!level.isEmpty())
        args << "--level" << level;
    if (record)
        args << "--record";
    return args;
}

QStringList rollCallCommand()
{
    return {"roll-call", "--date",    "5/7/1447", "--kind",   "absence", "--grade",
            grade,       "--section", "أ",        "--absent", "",        "--confirm"};
}

} // namespace

void TestOwnFiles::plantedAtOwnName_data()
{
    QTest::addColumn<QStringList>("names"); // in the case's folder; "*" for each school file
    QTest::addColumn<int>("planted");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<QString>("removed"); // the database made anew by the command

    const QString csv = QStringLiteral("@out.csv");
    // Paths of the working and program databases, relative to the case folder. Each table row
    // pairs a name beside one of them with a command that must meet that name.
    const QString working = QStringLiteral("work/Tavrin.mdb");
    const QString program = QStringLiteral("work/TavrinProgram.db");
    struct Case
    {
        QString name;
        QStringList command;
        QString removed;
    };
    // A non-empty removed value deletes that database first, so the command has to create it anew
    // and meets the planted object on that path. The two .lock rows for the working database
    // differ only in this.
    const QList<Case> cases{
        {working + ".lock", syncCommand(), {}},
        {working + ".lock", syncCommand(), working},
        {working + ".new", syncCommand(), working},
        {working + ".new-journal", syncCommand(), working},
        {working, syncCommand(), working},
        {working + "-journal", syncCommand(), {}},
        {working + "-wal", syncCommand(), {}},
        {program + ".lock", registerCommand(csv), program},
        {program + ".new", registerCommand(csv), program},
        {program + ".new-journal", registerCommand(csv), program},
        {program, registerCommand(csv), program},
        {program + "-journal", lettersCommand(csv, true), {}},
        {program + "-wal", registerCommand(csv), {}},
        {"school/*-journal", rollCallCommand(), {}},
        {"school/*-wal", rollCallCommand(), {}},
    };
    for (const Case &c : cases) {
        for (Planted kind :
             {Planted::Link, Planted::DanglingLink, Planted::Folder, Planted::Pipe}) {
            QTest::addRow("%s at %s%s (%s)", plantedName(kind), qPrintable(c.name),
                          c.removed.isEmpty() ? "" : ", made anew", qPrintable(c.command.first()))
                << QStringList{c.name} << int(kind) << c.command << c.removed;
        }
    }
}

// Whatever stands at a name the program keeps or creates beside a database,
// if it is not a plain file, the command refuses with a sentence that names
// it, writes nothing through it and leaves it where it is.
void TestOwnFiles::plantedAtOwnName()
{
    QFETCH(QStringList, names);
    QFETCH(int, planted);
    QFETCH(QStringList, command);
    QFETCH(QString, removed);

    // The database is deleted before planting, so the command finds the planted object where it
    // would create files.
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(at(removed)));
    QStringList paths;
    for (const QString &name : std::as_const(names)) {
        if (!name.contains(QLatin1Char('*'))) {
            paths << at(name);
            continue;
        }
        const QString suffix = name.section(QLatin1Char('*'), 1);
        for (const QFileInfo &db : QDir(at(QStringLiteral("school")))
                                       .entryInfoList({QStringLiteral("*.mdb")}, QDir::Files))
            paths << db.absoluteFilePath() + suffix;
    }
    const QString victim = outside(QStringLiteral("notes.txt"));
    const QString nowhere = outside(QStringLiteral("made-through-a-link"));
    // Every path gets the same kind, so expected ends as that kind's file type.
    mode_t expected = 0;
    for (const QString &path : std::as_const(paths)) {
        switch (Planted(planted)) {
        case Planted::Link:
            // QFile::link(target, linkName) places, at the program's name, a link that points to
            // the notes file outside.
            QVERIFY(QFile::link(victim, path));
            expected = S_IFLNK;
            break;
        case Planted::DanglingLink:
            // The link points at a name outside that does not exist, and the run must not create
            // it.
            QVERIFY(QFile::link(nowhere, path));
            expected = S_IFLNK;
            break;
        case Planted::Folder:
            QVERIFY(QDir().mkdir(path));
            expected = S_IFDIR;
            break;
        case Planted::Pipe:
            // Creates a named pipe with mode 0644. Opening it for writing would block while no
            // reader is present.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
            expected = S_IFIFO;
            break;
        }
    }
    const QStringList args = command.replaceInStrings(QStringLiteral("@"), outside(QString()));

    const Result r = run(args);
    // Exit 1, a refusal raised while running, not the parser's 2.
    QVERIFY2(r.code == 1, qPrintable(r.out + r.err));
    QVERIFY2(r.firstError().contains(oddFileSentence), qPrintable(r.err));
    // At least one planted path's file name must appear in the first line. With "*" names, any one
    // database's name is enough.
    QVERIFY2(std::any_of(paths.cbegin(), paths.cend(),
                         [&r](const QString &path) {
                             return r.firstError().contains(QFileInfo(path).fileName());
                         }),
             qPrintable(r.err));
    // Nothing may pass through the planted objects: the notes unchanged, the dangling target not
    // created, each object still of its kind, and outside holding only notes.txt, so the CSV or
    // PDF was not written either.
    QCOMPARE(contentOf(victim), precious);
    QVERIFY(!QFileInfo::exists(nowhere));
    for (const QString &path : std::as_const(paths))
        QCOMPARE(typeAt(path), expected);
    QCOMPARE(QDir(outside(QString())).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("notes.txt")});
}

void TestOwnFiles::takenSetAsideNamePassedBy_data()
{
    QTest::addColumn<QString>("database");
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("dangling");
    for (bool dangling : {false, true}) {
        QTest::addRow("working database, %s", dangling ? "links to nowhere" : "links")
            << QStringLiteral("Tavrin.mdb") << syncCommand() << dangling;
        QTest::addRow("program database, %s", dangling ? "links to nowhere" : "links")
            << QStringLiteral("TavrinProgram.db") << registerCommand(QStringLiteral("@out.csv"))
            << dangling;
    }
}

// A damaged database is kept aside under a dated name; links planted at the
// names of the next seconds are passed by, as taken names are, never
// written through.
void TestOwnFiles::takenSetAsideNamePassedBy()
{
    QFETCH(QString, database);
    QFETCH(QStringList, command);
    QFETCH(bool, dangling);
    const QString path = work(database);
    // Truncating the file to zero damages the database, so the command must set it aside under a
    // dated name.
    QVERIFY(QFile::resize(path, 0));
    const QString victim = outside(QStringLiteral("notes.txt"));
    const QDateTime now = QDateTime::currentDateTime();
    QStringList planted;
    // Links are planted for the current second and the next seven, each under three forms: no
    // suffix, -2 and -3. That makes 24 names in the yyyyMMdd-HHmmss pattern, covering a run that
    // starts a few seconds late.
    for (int second = 0; second < 8; ++second) {
        const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        for (const QString &suffix : {QString(), QStringLiteral("-2"), QStringLiteral("-3")}) {
            const QString name = path + QLatin1Char('.') + stamp + suffix + ".damaged";
            QVERIFY(QFile::link(dangling ? outside(QStringLiteral("nowhere")) : victim, name));
            planted << name;
        }
    }

    const Result r = run(command.replaceInStrings(QStringLiteral("@"), outside(QString())));
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QCOMPARE(contentOf(victim), precious);
    QVERIFY(!QFileInfo::exists(outside(QStringLiteral("nowhere"))));
    // Every planted link must still be a link. NoSymLinks leaves them out of the listing, so the
    // one plain match must be the set-aside database itself, still at size 0.
    for (const QString &name : std::as_const(planted))
        QCOMPARE(typeAt(name), mode_t(S_IFLNK));
    const QStringList kept = QDir(work()).entryList({database + QStringLiteral(".*.damaged")},
                                                    QDir::Files | QDir::NoSymLinks);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(QFileInfo(work(kept.first())).size(), 0);
}

void TestOwnFiles::damagedRegisterToldAndRemembered_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("empty"); // else cut short
    for (bool empty : {true, false}) {
        const char *how = empty ? "emptied" : "cut short";
        QTest::addRow("roll call, %s", how) << rollCallCommand() << empty;
        QTest::addRow("register, %s", how) << registerCommand(QStringLiteral("@out.csv")) << empty;
        QTest::addRow("letters, %s", how)
            << lettersCommand(QStringLiteral("@out.pdf"), false) << empty;
        QTest::addRow("letters recorded, %s", how)
            << lettersCommand(QStringLiteral("@out.pdf"), true) << empty;
    }
}

// A damaged register kept aside is said first, naming where it went; from
// then on the list of notices due says the register was lost, as a notice
// listed may have been sent already.
void TestOwnFiles::damagedRegisterToldAndRemembered()
{
    QFETCH(QStringList, command);
    QFETCH(bool, empty);
    // Letters of the first level recorded, so the register has rows to lose.
    QCOMPARE(
        run(lettersCommand(outside(QStringLiteral("sent.pdf")), true, QStringLiteral("1"))).code,
        0);
    // The register's path in the case's work folder, found after a first recorded run so that it
    // has rows.
    const QString path = data::ProgramStore::pathIn(work());
    // Either emptied, or cut to a third of its size, e.g. 3000 bytes become 1000. Both leave a
    // damaged register for the next command.
    QVERIFY(QFile::resize(path, empty ? 0 : QFileInfo(path).size() / 3));

    const Result r = run(command.replaceInStrings(QStringLiteral("@"), outside(QString())));
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    const QStringList kept =
        QDir(work()).entryList({QStringLiteral("TavrinProgram.db.*.damaged")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    // The first stderr line must give the kept file by the very name found in the work folder.
    QVERIFY2(r.firstError().contains(QStringLiteral("حُفظ جانباً باسم")), qPrintable(r.err));
    QVERIFY2(r.firstError().contains(kept.first()), qPrintable(r.err));
    // Letters runs also report that the earlier register was damaged.
    if (command.first() == QStringLiteral("notices"))
        QVERIFY2(r.err.contains(QStringLiteral("سجل الإشعارات السابق تالف")), qPrintable(r.err));
    if (command.contains(QStringLiteral("--record")))
        return; // every notice due is recorded anew: none is listed again

    // A later plain letters run, with the damaged copy already aside, must still lead with the
    // lost-register sentence naming the same kept file.
    const Result due = run(lettersCommand(outside(QStringLiteral("again.pdf")), false));
    QVERIFY2(due.code == 0, qPrintable(due.out + due.err));
    QVERIFY2(due.firstError().contains(QStringLiteral("سجل الإشعارات السابق تالف")),
             qPrintable(due.err));
    QVERIFY2(due.firstError().contains(kept.first()), qPrintable(due.err));
}

void TestOwnFiles::foreignRegisterRefusedUntouched_data()
{
    QTest::addColumn<QStringList>("command");
    QTest::addColumn<bool>("versioned"); // the stranger's file has a user_version of its own
    for (bool versioned : {false, true}) {
        const char *how = versioned ? "with a version" : "without a version";
        QTest::addRow("roll call, %s", how) << rollCallCommand() << versioned;
        QTest::addRow("register, %s", how)
            << registerCommand(QStringLiteral("@out.csv")) << versioned;
        QTest::addRow("letters recorded, %s", how)
            << lettersCommand(QStringLiteral("@out.pdf"), true) << versioned;
    }
}

// Another program's database under the register's name is refused by every
// command and left as it was, no table or version added, nothing beside it.
void TestOwnFiles::foreignRegisterRefusedUntouched()
{
    QFETCH(QStringList, command);
    QFETCH(bool, versioned);
    const QString path = data::ProgramStore::pathIn(work());
    QVERIFY(QFile::remove(path));
    // The register is replaced by a copy of the school's REP3.mdb, a database of another kind
    // sitting at the register's name.
    QVERIFY(QFile::copy(at(QStringLiteral("school/REP3.mdb")), path));
    // In the versioned rows, user_version is set to 1, so the refusal must hold whether the
    // version is zero or not.
    if (versioned) {
        data::Database foreign = data::Database::open(path);
        foreign.exec(QStringLiteral("PRAGMA user_version = 1"));
    }
    // Snapshots of the file's bytes and of the work folder's listing. A changed byte, or any file
    // created beside the register, fails the comparisons after the run.
    const QByteArray before = contentOf(path);
    const QStringList files = QDir(work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    const Result r = run(command.replaceInStrings(QStringLiteral("@"), outside(QString())));
    QVERIFY2(r.code == 1, qPrintable(r.out + r.err));
    // The roll call puts what it could not do first, then why.
    QVERIFY2(r.err.contains(QStringLiteral("ليس ملف بيانات البرنامج")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("TavrinProgram.db")), qPrintable(r.err));
    QCOMPARE(contentOf(path), before);
    QCOMPARE(QDir(work()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), files);
    // The recorded-letters rows must not leave their PDF outside either.
    QVERIFY(!QFileInfo::exists(outside(QStringLiteral("out.pdf"))));
}

// Letters the register names are in their file: a later run to the same
// name, recorded or not, is refused and leaves both as they were.
void TestOwnFiles::recordedLettersFileNeverReplaced()
{
    const QString pdf = outside(QStringLiteral("letters.pdf"));
    // Records level-1 letters into letters.pdf. rows > 0 confirms that the register now names that
    // file.
    QCOMPARE(run(lettersCommand(pdf, true, QStringLiteral("1"))).code, 0);
    const QByteArray letters = contentOf(pdf);
    const qint64 rows = registerRows();
    QVERIFY(rows > 0);

    for (bool record : {true, false}) {
        // Both a recording and a non-recording run to the same file must be refused, with the PDF
        // bytes and the row count left unchanged.
        const Result r = run(lettersCommand(pdf, record, QStringLiteral("run")));
        QVERIFY2(r.code == 1, qPrintable(r.out + r.err));
        QVERIFY2(r.firstError().contains(QStringLiteral("فيه خطابات مسجلة في سجل الإشعارات")),
                 qPrintable(r.err));
        QCOMPARE(contentOf(pdf), letters);
        QCOMPARE(registerRows(), rows);
    }
    // Another name takes them.
    const Result other = run(lettersCommand(outside(QStringLiteral("run.pdf")), true, "run"));
    QVERIFY2(other.code == 0, qPrintable(other.out + other.err));
    QVERIFY(registerRows() > rows);
}

// A register that cannot be written stops the letters before their file:
// nothing is written, nothing recorded, and the sentence says both.
void TestOwnFiles::unwritableRegisterWritesNoLetters()
{
    const QString path = data::ProgramStore::pathIn(work());
    // The row count is taken before mounting, while the register can still be opened normally.
    const qint64 rows = registerRows();
    // Read-only for root too: the file alone mounted read-only over itself.
    const QByteArray name = QFile::encodeName(path);
    // A bind mount of the file on itself, then a read-only remount, makes writes fail even for
    // root, which permission bits would not stop. Without the privilege to mount, the test is
    // skipped.
    if (::mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0)
        QSKIP("Mounting a file read-only over itself needs root.");
    // Lazily unmounts on every exit from the function, including failed checks, so the file is
    // plain again when the case folder is removed.
    const auto unmount = qScopeGuard([&name] { ::umount2(name.constData(), MNT_DETACH); });
    QCOMPARE(::mount(nullptr, name.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr),
             0);

    const QString pdf = outside(QStringLiteral("letters.pdf"));
    const Result r = run(lettersCommand(pdf, true));
    QVERIFY2(r.code == 1, qPrintable(r.out + r.err));
    QVERIFY2(r.firstError().contains(QStringLiteral("لم تُكتب الخطابات ولم يُسجل شيء")),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("TavrinProgram.db")), qPrintable(r.err));
    // No PDF and no other file appear outside: only notes.txt remains.
    QVERIFY(!QFileInfo::exists(pdf));
    QCOMPARE(QDir(outside(QString())).entryList(QDir::Files), QStringList{"notes.txt"});
    QCOMPARE(registerRows(), rows);
}

void TestOwnFiles::emptyValueRefused_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("option");
    const QString pdf = QStringLiteral("@x.pdf");
    QTest::newRow("notices, grade")
        << QStringList{"notices", "--term", "1", "--grade", "", "--pdf", pdf, "--record"}
        << "--grade";
    QTest::newRow("notices, section")
        << QStringList{"notices", "--grade", grade, "--section", " ", "--pdf", pdf} << "--section";
    QTest::newRow("notices, level")
        << QStringList{"notices", "--level", "", "--pdf", pdf} << "--level";
    QTest::newRow("notices, term")
        << QStringList{"report", "register", "--term", "", "--csv", pdf} << "--term";
    QTest::newRow("warnings, grade")
        << QStringList{"report", "warnings", "--grade", "", "--pdf", pdf} << "--grade";
    QTest::newRow("monthly, kind")
        << QStringList{"report",  "monthly", "--kind",    "",  "--month", "3",
                       "--grade", grade,     "--section", "أ", "--pdf",   pdf}
        << "--kind";
    QTest::newRow("roll call, section")
        << QStringList{"roll-call", "--date",    "5/7/1447", "--kind",   "absence", "--grade",
                       grade,       "--section", "",         "--absent", ""}
        << "--section";
    QTest::newRow("roll call, date")
        << QStringList{"roll-call", "--date", "", "--missing"} << "--date";
    // --school is a global option, given before the command word.
    QTest::newRow("school code") << QStringList{"--school", "", "sync"} << "--school";
}

// No option takes an empty value (an empty grade would be the whole school);
// only the roll call's lists of students may be empty, meaning no one.
void TestOwnFiles::emptyValueRefused()
{
    QFETCH(QStringList, args);
    QFETCH(QString, option);
    const Result r = run(args.replaceInStrings(QStringLiteral("@"), outside(QString())));
    // Exit 2, the status for a bad command line. The whole first line must equal the sentence with
    // the option's name put in at %1.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.firstError() == QStringLiteral("قيمة %1 فارغة").arg(option), qPrintable(r.err));
    // Nothing is written outside, so the refusal comes before any output file.
    QCOMPARE(QDir(outside(QString())).entryList(QDir::Files), QStringList{"notes.txt"});
}

TAVRIN_TEST_MAIN(TestOwnFiles)
#include "tst_ownfiles.moc"
