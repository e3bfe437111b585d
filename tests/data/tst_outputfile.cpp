/*
 * Tests data::OutputFile and the whole-file helpers, which write beside the target and then
 * replace it. ScriptedCalls installs itself as the FileSystemCalls hook for as long as it lives.
 * It records sync, rename and syncFolder by file name and fails one chosen call with a chosen
 * errno. Through it the tests check that a failed step leaves the old file and no temporary file
 * behind. They also check that success means a sync of the temporary file, a rename onto the
 * target, then a folder sync, in that order, that buildAtomically follows the same order, and that
 * a missing folder is named in the error.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/ArabicText.h"
#include "data/OutputFile.h"
#include "data/Recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

using data::FileError;
using data::FileSystemCalls;

namespace {

// The file system as a test wants it: notes every call by the name of the
// file it touched, and fails one chosen call with a chosen error.
class ScriptedCalls : public FileSystemCalls
{
public:
    // Calls go through this object only between its construction and its destruction.
    ScriptedCalls() { FileSystemCalls::install(this); }
    ~ScriptedCalls() override { FileSystemCalls::install(nullptr); }

    // fails() matches this exactly; writes are counted from 1, so "write#3" fails the third write
    // call.
    QString failCall; // "write#2", "sync", "rename", "syncFolder"; empty: none
    int error = ENOSPC;
    QStringList calls;

    qint64 write(int fd, const char *data, qint64 size) override
    {
        // Writes are counted but not recorded in calls, so the step lists hold only sync, rename
        // and syncFolder.
        ++m_writes;
        if (fails(QStringLiteral("write#%1").arg(m_writes)))
            return -1;
        return FileSystemCalls::write(fd, data, size);
    }
    int sync(int fd) override
    {
        calls << QStringLiteral("sync ") + nameOf(fd);
        return fails(QStringLiteral("sync")) ? -1 : FileSystemCalls::sync(fd);
    }
    int rename(const QByteArray &from, const QByteArray &to) override
    {
        calls << QStringLiteral("rename %1 %2").arg(base(from), base(to));
        return fails(QStringLiteral("rename")) ? -1 : FileSystemCalls::rename(from, to);
    }
    int syncFolder(const QByteArray &folder) override
    {
        calls << QStringLiteral("syncFolder");
        Q_UNUSED(folder);
        return fails(QStringLiteral("syncFolder")) ? -1 : FileSystemCalls::syncFolder(folder);
    }

private:
    bool fails(const QString &call)
    {
        if (call != failCall)
            return false;
        // errno is set before -1 is returned, so the caller reads the chosen error, such as
        // ENOSPC, as it would from a real failed call.
        errno = error;
        return true;
    }
    // A file's name without the random part of a temporary name.
    static QString base(const QString &path)
    {
        const QString name = QFileInfo(path).fileName();
        // For a name like "a.pdf.x7Q.part", section(0, -3) keeps what comes before the last two
        // dots, "a.pdf", giving "a.pdf.part".
        return name.endsWith(QStringLiteral(".part"))
                   ? name.section(QLatin1Char('.'), 0, -3) + QStringLiteral(".part")
                   : name;
    }
    static QString base(const QByteArray &path) { return base(QFile::decodeName(path)); }
    // The file an open descriptor stands for.
    static QString nameOf(int fd)
    {
        // Resolves the descriptor through its link under /proc/self/fd, so this needs a /proc file
        // system.
        return base(QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd)));
    }
    int m_writes = 0;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

QStringList filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestOutputFile : public QObject
{
    Q_OBJECT
private slots:
    void failureLeavesTheOldFile_data();
    void failureLeavesTheOldFile();
    void wholeFileIsSyncedThenRenamedThenTheFolderSynced();
    void workingDatabaseIsRenamedDurably();
    void missingFolderIsNamed();
};

void TestOutputFile::failureLeavesTheOldFile_data()
{
    QTest::addColumn<QString>("failCall");
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("first write, disk full") << "write#1" << ENOSPC << true;
    // EDQUOT is reported as a full disk just as ENOSPC is; sync and rename failures are not.
    QTest::newRow("a later write, quota") << "write#3" << EDQUOT << true;
    QTest::newRow("sync") << "sync" << EIO << false;
    QTest::newRow("rename") << "rename" << EACCES << false;
}

// The file, written in parts as a writer that streams does, either replaces
// the old one whole or is not there at all.
void TestOutputFile::failureLeavesTheOldFile()
{
    QFETCH(QString, failCall);
    QFETCH(int, error);
    QFETCH(bool, diskFull);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("تقرير.csv"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old report\n");
    }

    ScriptedCalls calls;
    calls.failCall = failCall;
    calls.error = error;
    // The writes themselves report nothing here; any failure, even on the first write, surfaces as
    // a FileError from commit.
    data::OutputFile file(path);
    file.begin();
    for (int i = 0; i < 5; ++i)
        file.write(QByteArray(1000, char('a' + i)));
    try {
        file.commit();
        QFAIL("the failure was not reported");
    } catch (const FileError &e) {
        QCOMPARE(e.diskFull(), diskFull);
        QCOMPARE(
            e.userText().startsWith(QStringLiteral("لا توجد مساحة كافية على القرص لحفظ الملف")),
            diskFull);
        QVERIFY(e.userText().contains(QStringLiteral("تقرير.csv")));
        QVERIFY(!e.details().isEmpty());
    }
    // After any failure the target still holds the old bytes, and no temporary file is left in the
    // folder.
    QCOMPARE(contentOf(path), QByteArray("old report\n"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("تقرير.csv")});

    // With nothing failing the new file takes the old one's place.
    calls.failCall.clear();
    // Only the failure is cleared while the same hook stays installed; the new content then
    // replaces the old file in place.
    data::writeWholeFile(path, "new");
    QCOMPARE(contentOf(path), QByteArray("new"));
    QCOMPARE(filesIn(dir.path()), QStringList{QStringLiteral("تقرير.csv")});
}

void TestOutputFile::wholeFileIsSyncedThenRenamedThenTheFolderSynced()
{
    QTemporaryDir dir;
    ScriptedCalls calls;
    data::writeWholeFile(dir.filePath(QStringLiteral("a.pdf")), "%PDF");
    const QStringList steps = {QStringLiteral("sync a.pdf.part"),
                               QStringLiteral("rename a.pdf.part a.pdf"),
                               QStringLiteral("syncFolder")};
    // The sync is recorded under the temporary file's name, so the data is flushed before the
    // rename makes it visible.
    QCOMPARE(calls.calls, steps);

    // A library's own file: the same steps after it wrote it.
    calls.calls.clear();
    // produceWholeFile hands the callback a temporary path to fill, then runs the same sync,
    // rename and folder sync.
    data::produceWholeFile(dir.filePath(QStringLiteral("b.xlsx")), [](const QString &temp) {
        QFile file(temp);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("PK");
    });
    QCOMPARE(calls.calls, QStringList(steps).replaceInStrings(QStringLiteral("a.pdf"),
                                                              QStringLiteral("b.xlsx")));
    QCOMPARE(contentOf(dir.filePath(QStringLiteral("b.xlsx"))), QByteArray("PK"));

    // A library that fails leaves nothing.
    calls.calls.clear();
    // When the callback throws, the exception reaches the caller, none of the three steps run, and
    // neither c.xlsx nor a temporary file remains.
    QVERIFY_THROWS_EXCEPTION(
        FileError,
        data::produceWholeFile(dir.filePath(QStringLiteral("c.xlsx")), [](const QString &temp) {
            throw FileError(temp, QStringLiteral("no"));
        }));
    QVERIFY(calls.calls.isEmpty());
    QCOMPARE(filesIn(dir.path()), QStringList({QStringLiteral("a.pdf"), QStringLiteral("b.xlsx")}));
}

// The working database built aside: the engine's file is synced, then moved
// into place, then its folder synced; a full disk at the rename is told as such.
void TestOutputFile::workingDatabaseIsRenamedDurably()
{
    testsupport::SchoolFixture fx;
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("Tavrin.mdb"));
    QVERIFY(QDir().mkpath(fx.workDir()));
    const QString schema = QStringLiteral(":/sql/working.sql");
    {
        ScriptedCalls calls;
        // The engine's temporary file here ends in .new rather than .part, so base() leaves its
        // name whole.
        QVERIFY(data::buildAtomically(path, schema, [](data::Database &) {}));
        QCOMPARE(calls.calls, QStringList({QStringLiteral("sync Tavrin.mdb.new"),
                                           QStringLiteral("rename Tavrin.mdb.new Tavrin.mdb"),
                                           QStringLiteral("syncFolder")}));
    }
    QFile::remove(path);
    ScriptedCalls calls;
    // The error stays at its default ENOSPC, so the failed sync comes back as a DbError with the
    // DiskFull cause.
    calls.failCall = QStringLiteral("sync");
    try {
        data::buildAtomically(path, schema, [](data::Database &) {});
        QFAIL("the failure was not reported");
    } catch (const data::DbError &e) {
        QCOMPARE(e.cause(), data::DbError::Cause::DiskFull);
        QVERIFY(e.userText().startsWith(QStringLiteral("لا توجد مساحة كافية على القرص")));
    }
    // The failed build leaves the working folder empty, holding neither Tavrin.mdb nor
    // Tavrin.mdb.new.
    QCOMPARE(filesIn(fx.workDir()), QStringList());
}

void TestOutputFile::missingFolderIsNamed()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("تقارير"));
    try {
        // The folder does not exist. The error is not a full disk, its sentence names the folder
        // through pathText, and the failed write does not create the folder.
        data::writeWholeFile(QDir(folder).filePath(QStringLiteral("a.csv")), "x");
        QFAIL("the failure was not reported");
    } catch (const FileError &e) {
        QVERIFY(!e.diskFull());
        QVERIFY2(e.userText().startsWith(
                     QStringLiteral("المجلد %1 غير موجود").arg(data::pathText(folder))),
                 qPrintable(e.userText()));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

TAVRIN_TEST_MAIN(TestOutputFile)
#include "tst_outputfile.moc"
