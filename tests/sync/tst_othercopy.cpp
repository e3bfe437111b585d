#include "Fixtures.h"

#include "data/DemoSchool.h"
#include "sync/EntrySync.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>

extern char **environ;

// Two copies of the program at one school: a first entry stopped in its
// middle (SIGSTOP), as a copy that hangs or is slow, and a second copy's
// "tavrin sync". The first copy is this test program started again with
// --frozen-entry: it runs the entry and stops itself at the first step.

namespace {

const char *const frozenEntry = "--frozen-entry";

int runFrozenEntry(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    entrysync::runEntry(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                        [](const entrysync::Step &) { ::raise(SIGSTOP); });
    return 0;
}

} // namespace

class TestOtherCopy : public QObject
{
    Q_OBJECT
private slots:
    void secondCopyRefusesAndADeadCopyDoesNotBlock();
};

void TestOtherCopy::secondCopyRefusesAndADeadCopyDoesNotBlock()
{
    testsupport::SchoolFixture fx;
    data::writeDemoFolder(fx.root());
    const data::Locations loc = fx.locations();
    QVERIFY(QDir().mkpath(loc.workDir));

    // The first copy, stopped inside its entry.
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    const QByteArray school = QFile::encodeName(loc.schoolDbPath);
    const QByteArray working = QFile::encodeName(loc.workingDbPath());
    char *const args[] = {const_cast<char *>(self.constData()), const_cast<char *>(frozenEntry),
                          const_cast<char *>(school.constData()),
                          const_cast<char *>(working.constData()), nullptr};
    pid_t first = 0;
    QCOMPARE(::posix_spawn(&first, self.constData(), nullptr, nullptr, args, environ), 0);
    int status = 0;
    QCOMPARE(::waitpid(first, &status, WUNTRACED), first);
    QVERIFY(WIFSTOPPED(status));

    const QStringList common{QStringLiteral("--school-root"), loc.schoolRoot,
                             QStringLiteral("--work-dir"), loc.workDir, QStringLiteral("sync")};
    QProcess second;
    QElapsedTimer waited;
    waited.start();
    second.start(QStringLiteral(TAVRIN_EXECUTABLE), common);
    QVERIFY(second.waitForFinished(60000));
    const qint64 ms = waited.elapsed();
    const QString err = QString::fromUtf8(second.readAllStandardError());
    QCOMPARE(second.exitCode(), 1);
    QVERIFY2(err.startsWith(QStringLiteral("نسخة أخرى من البرنامج تعمل على هذه المدرسة الآن…")),
             qPrintable(err));
    // A refusal the user gets while still at the terminal, not a minute later.
    QVERIFY2(ms < 10000, qPrintable(QString::number(ms)));
    QVERIFY(!QFileInfo::exists(loc.workingDbPath()));

    // The first copy dies where it stood: its lock does not hold the next entry.
    ::kill(first, SIGKILL);
    QCOMPARE(::waitpid(first, &status, 0), first);
    QProcess next;
    next.start(QStringLiteral(TAVRIN_EXECUTABLE), common);
    QVERIFY(next.waitForFinished(60000));
    QCOMPARE(next.exitCode(), 0);
    QVERIFY2(next.readAllStandardError().isEmpty(), "the next entry had something to say");
    QVERIFY(QFileInfo::exists(loc.workingDbPath()));
    QVERIFY(!QFileInfo::exists(loc.workingDbPath() + QStringLiteral(".new")));
}

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], frozenEntry) == 0)
        return runFrozenEntry(argc, argv);
    QCoreApplication app(argc, argv);
    TestOtherCopy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_othercopy.moc"
