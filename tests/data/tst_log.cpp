/*
 * Exercises data::Log, which routes Qt messages into tavrin.log inside a given folder and rotates
 * the file by size. The cleanup slot uninstalls the log after each test, so every install starts
 * fresh. The tests check that warnings are kept and debug output dropped, that logFailure keeps
 * its details, that rotation respects its limits, and that a folder which cannot be created is
 * refused.
 */
#include "TestMain.h"

#include "data/Log.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TestLog : public QObject
{
    Q_OBJECT
private slots:
    // Runs after every test function, even a failing one, so the handler never keeps writing into
    // a deleted temporary folder.
    void cleanup() { data::Log::uninstall(); }
    void qtWarningsGoToTheFile();
    void failureKeepsDetails();
    void rotatesAndKeepsThreeFiles();
    void unwritableFolderRefused();
};

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

void TestLog::qtWarningsGoToTheFile()
{
    QTemporaryDir dir;
    // Given only a folder, install uses tavrin.log inside it. Warnings are written with their
    // level and category; debug messages are filtered out.
    QVERIFY(data::Log::install(dir.path()));
    QCOMPARE(data::Log::filePath(), dir.filePath(QStringLiteral("tavrin.log")));
    qWarning("a warning of Qt's own");
    qDebug("debug output stays out");
    const QString text = readAll(data::Log::filePath());
    QVERIFY2(text.contains(QStringLiteral("warning [default] a warning of Qt's own")),
             qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("debug output")));
}

void TestLog::failureKeepsDetails()
{
    QTemporaryDir dir;
    QVERIFY(data::Log::install(dir.path()));
    // The sentence is written under the tavrin tag, and both lines of the multi-line details reach
    // the file.
    data::logFailure(QStringLiteral("تعذر فتح الملف"),
                     QStringLiteral("database is locked\nSELECT * FROM st_student"));
    const QString text = readAll(data::Log::filePath());
    QVERIFY(text.contains(QStringLiteral("[tavrin] تعذر فتح الملف")));
    QVERIFY(text.contains(QStringLiteral("database is locked")));
    QVERIFY(text.contains(QStringLiteral("SELECT * FROM st_student")));
}

void TestLog::rotatesAndKeepsThreeFiles()
{
    QTemporaryDir dir;
    // The limits are 1000 bytes per file and 3 files in all. Each message is near 50 bytes before
    // any prefix, so 100 of them overflow three files and the earliest lines must be dropped.
    QVERIFY(data::Log::install(dir.path(), 1000, 3));
    for (int i = 0; i < 100; ++i)
        qWarning("line %d of a log that has to rotate several times", i);
    // Uninstalling closes the current file, so sizes and contents are final before they are read.
    data::Log::uninstall();

    const QDir folder(dir.path());
    QCOMPARE(folder.entryList(QDir::Files, QDir::Name),
             QStringList({QStringLiteral("tavrin.log"), QStringLiteral("tavrin.log.1"),
                          QStringLiteral("tavrin.log.2")}));
    for (const QString &name : folder.entryList(QDir::Files))
        QVERIFY(QFileInfo(folder.filePath(name)).size() <= 1000);
    // The newest line is in the current file, the oldest ones are gone.
    QVERIFY(readAll(folder.filePath(QStringLiteral("tavrin.log")))
                .contains(QStringLiteral("line 99 ")));
    QVERIFY(!readAll(folder.filePath(QStringLiteral("tavrin.log.2")))
                 .contains(QStringLiteral("line 0 ")));
}

void TestLog::unwritableFolderRefused()
{
    QTemporaryDir dir;
    // A plain file stands where a folder is needed, so file/sub cannot be created; install must
    // fail and leave filePath empty.
    QFile blocker(dir.filePath(QStringLiteral("file")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QVERIFY(!data::Log::install(dir.filePath(QStringLiteral("file/sub"))));
    QVERIFY(data::Log::filePath().isEmpty());
}

TAVRIN_TEST_MAIN(TestLog)
#include "tst_log.moc"
