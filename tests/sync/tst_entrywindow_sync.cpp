#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "app/EntryWindow.h"
#include "data/Database.h"
#include "data/DemoSchool.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using data::Database;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

namespace {

// Notes what the window showed when a message box came up.
class WatchingDialogs : public ScriptedDialogs
{
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override
    {
        if (parent) {
            if (auto *label = parent->findChild<QLabel *>(QStringLiteral("LabelProgress")))
                progressShown = label->isVisible() ? label->text() : QString();
            if (auto *bar = parent->findChild<QProgressBar *>(QStringLiteral("ProgressBar1")))
                barShown = bar->isVisible() ? bar->value() : -1;
            testsupport::saveScreenshot(parent, QStringLiteral("Form1-failed"));
        }
        return ScriptedDialogs::message(parent, text, title, icon, buttons);
    }

    QString progressShown;
    int barShown = -1;
};

// A child process that takes the system's lock on `path` and waits to be
// killed; its number once it holds the lock, or -1.
pid_t holdLock(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    int ready[2];
    if (::pipe(ready) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        // Only calls that are safe in a forked child of a threaded program.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0 && ::write(ready[1], "+", 1) == 1) {
            for (;;)
                ::pause();
        }
        ::_exit(1);
    }
    ::close(ready[1]);
    char held = 0;
    const bool locked = child > 0 && ::read(ready[0], &held, 1) == 1;
    ::close(ready[0]);
    return locked ? child : -1;
}

qint64 countIn(const QString &dbPath, const QString &sql)
{
    return Database::open(dbPath).scalar(sql).toLongLong();
}

} // namespace

// The entry window going in on a demo school, and staying when it cannot.
class TestEntryWindowSync : public QObject
{
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); } // no remembered school from an earlier test
    void entersDemoSchool_data();
    void entersDemoSchool();
    void failedStepIsToldAndWindowStays();
    void enteredSchoolPreselectedNextTime();
    void otherCopyAtWorkIsToldAndCanBeLeft();
};

void TestEntryWindowSync::entersDemoSchool_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("schoolName");
    QTest::newRow("first school") << 0 << "maAREF.mdb"
                                  << "مدرسة الأمل الابتدائية";
    QTest::newRow("second school") << 1 << "m2AREF.mdb"
                                   << "مدرسة النور المتوسطة";
}

void TestEntryWindowSync::entersDemoSchool()
{
    QFETCH(int, choice);
    QFETCH(QString, file);
    QFETCH(QString, schoolName);
    SchoolFixture fx;
    data::writeDemoFolder(fx.root());
    data::Locations loc = fx.locations();
    loc.schoolDbPath.clear();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(choice);
    QCOMPARE(w.schoolDbPath(), fx.path(file));

    // A timer runs while the entry works: the window keeps handling events
    // and shows which step is under way.
    auto *progress = w.findChild<QLabel *>(QStringLiteral("LabelProgress"));
    auto *bar = w.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    QString shown;
    int barValue = -1;
    bool leavingRefused = false;
    QTimer::singleShot(0, &w, [&] {
        shown = progress->isVisible() ? progress->text() : QString();
        barValue = bar->isVisible() ? bar->value() : -1;
        testsupport::saveScreenshot(&w, QStringLiteral("Form1-entering"));
        // The close box and Esc wait until the rebuild is done.
        const bool closed = w.close();
        w.reject();
        leavingRefused = !closed && w.isVisible();
    });
    auto *enter = w.findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(enter->text(), QStringLiteral("دخول"));
    QTest::mouseClick(enter, Qt::LeftButton);

    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(dialogs.calls().isEmpty());
    // The first step the timer sees, in words with its place among the ten.
    QVERIFY2(shown.startsWith(QStringLiteral("الخطوة ")) &&
                 shown.contains(QStringLiteral(" من 10: ")),
             qPrintable(shown));
    QVERIFY(barValue >= 0 && barValue < 10);
    QCOMPARE(bar->maximum(), 10);
    QVERIFY(!bar->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(leavingRefused);

    const QString school = fx.path(file);
    const QString working = loc.workingDbPath();
    QCOMPARE(countIn(working, QStringLiteral("SELECT COUNT(*) FROM ALL_Name")),
             countIn(school, QStringLiteral("SELECT COUNT(*) FROM st_student WHERE all1 = 1000")));
    QCOMPARE(countIn(working, QStringLiteral("SELECT COUNT(*) FROM Ghyab")),
             countIn(school, QStringLiteral("SELECT COUNT(*) FROM st_tavrin")));
    QCOMPARE(countIn(working, QStringLiteral("SELECT COUNT(*) FROM Full_Tabel")),
             countIn(school, QStringLiteral("SELECT COUNT(DISTINCT numberh) FROM st_tavrin")));
    QCOMPARE(Database::open(working).scalar(QStringLiteral("SELECT mdrsh FROM mudeer")).toString(),
             schoolName);
}

void TestEntryWindowSync::failedStepIsToldAndWindowStays()
{
    SchoolFixture fx;
    data::writeDemoFolder(fx.root());
    data::Locations loc = fx.locations();
    const QString working = loc.workingDbPath();
    {
        ScriptedDialogs dialogs;
        app::EntryWindow first(loc, dialogs);
        QVERIFY(first.load());
        first.show();
        QTest::mouseClick(first.findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QCOMPARE(first.result(), int(QDialog::Accepted));
    }
    const qint64 copied = countIn(working, QStringLiteral("SELECT COUNT(*) FROM Takhir"));
    QVERIFY(copied > 0);
    Database::open(fx.path(QStringLiteral("maAREF.mdb")))
        .exec(QStringLiteral("DROP TABLE st_takhir"));

    WatchingDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    QCOMPARE(dialogs.calls().size(), 1);
    const auto &told = dialogs.last();
    QCOMPARE(told.icon, ui::Dialogs::Icon::Critical);
    QCOMPARE(told.title, QStringLiteral("خطأ"));
    // The step and the missing table in the clerk's words; the step's inner
    // name and the engine's words only in the details.
    QVERIFY2(told.text.contains(QStringLiteral("حساب مجاميع التأخير")) &&
                 told.text.contains(QStringLiteral("st_takhir")) &&
                 !told.text.contains(QStringLiteral("All_Tkeer")) &&
                 !told.text.contains(QStringLiteral("no such table")),
             qPrintable(told.text));
    QVERIFY2(told.details.contains(QStringLiteral("All_Tkeer")) &&
                 told.details.contains(QStringLiteral("no such table")),
             qPrintable(told.details));
    QCOMPARE(dialogs.progressShown, QStringLiteral("الخطوة 6 من 10: حساب مجاميع التأخير"));
    QCOMPARE(dialogs.barShown, 5);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
    QVERIFY(w.findChild<QPushButton *>(QStringLiteral("Command1"))->isEnabled());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(countIn(working, QStringLiteral("SELECT COUNT(*) FROM Takhir")), copied);
}

void TestEntryWindowSync::enteredSchoolPreselectedNextTime()
{
    SchoolFixture fx;
    data::writeDemoFolder(fx.root());
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    {
        app::EntryWindow first(loc, dialogs);
        QVERIFY(first.load());
        first.show();
        first.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(1);
        QTest::mouseClick(first.findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QCOMPARE(first.result(), int(QDialog::Accepted));
    }
    {
        // The next start: the second school is chosen before anything is pressed.
        data::Locations next = fx.locations();
        next.schoolDbPath.clear();
        app::EntryWindow second(next, dialogs);
        QVERIFY(second.load());
        QCOMPARE(second.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentIndex(), 1);
        QCOMPARE(second.schoolDbPath(), fx.path(QStringLiteral("m2AREF.mdb")));
    }
    {
        // Only an entry that went in is remembered: choosing without entering is not.
        data::Locations next = fx.locations();
        app::EntryWindow third(next, dialogs);
        QVERIFY(third.load());
        third.findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(0);
    }
    {
        data::Locations next = fx.locations();
        app::EntryWindow fourth(next, dialogs);
        QVERIFY(fourth.load());
        QCOMPARE(fourth.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentIndex(), 1);
    }
    // A remembered school the registry no longer lists: the first one again.
    QSettings().setValue(QStringLiteral("entry/school"), QStringLiteral("gone"));
    data::Locations next = fx.locations();
    app::EntryWindow fifth(next, dialogs);
    QVERIFY(fifth.load());
    QCOMPARE(fifth.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentIndex(), 0);
    QCOMPARE(fifth.schoolDbPath(), fx.path(QStringLiteral("maAREF.mdb")));
    QVERIFY(dialogs.calls().isEmpty());
}

// Another copy of the program holds the entry's lock: the window says so at
// once, with a running bar and "إلغاء", which leaves the entry without a
// message and without touching anything.
void TestEntryWindowSync::otherCopyAtWorkIsToldAndCanBeLeft()
{
    SchoolFixture fx;
    data::writeDemoFolder(fx.root());
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    // The other copy: a process that holds the lock until it is ended.
    QVERIFY(QDir().mkpath(loc.workDir));
    const pid_t other = holdLock(loc.workingDbPath() + QStringLiteral(".lock"));
    QVERIFY(other > 0);
    auto *progress = w.findChild<QLabel *>(QStringLiteral("LabelProgress"));
    auto *bar = w.findChild<QProgressBar *>(QStringLiteral("ProgressBar1"));
    auto *exit = w.findChild<QPushButton *>(QStringLiteral("Command2"));
    QString shown;
    bool running = false;
    QString button;
    QTimer::singleShot(0, &w, [&] {
        shown = progress->isVisible() ? progress->text() : QString();
        running = bar->isVisible() && bar->maximum() == 0;
        button = exit->isEnabled() ? exit->text() : QString();
        testsupport::saveScreenshot(&w, QStringLiteral("Form1-other-copy"));
        QTest::mouseClick(exit, Qt::LeftButton);
    });
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);

    QVERIFY2(shown.startsWith(QStringLiteral("نسخة أخرى من البرنامج تعمل على هذه المدرسة الآن…")),
             qPrintable(shown));
    QVERIFY(running);
    QCOMPARE(button, QStringLiteral("إلغاء"));
    QVERIFY(dialogs.calls().isEmpty());
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
    QVERIFY(!QFileInfo::exists(loc.workingDbPath()));
    QCOMPARE(exit->text(), QStringLiteral("خروج"));
    QVERIFY(!QApplication::overrideCursor());

    // Once the other copy is done, the entry goes in.
    ::kill(other, SIGKILL);
    QCOMPARE(::waitpid(other, nullptr, 0), other);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(dialogs.calls().isEmpty());
}

TAVRIN_TEST_MAIN(TestEntryWindowSync)
#include "tst_entrywindow_sync.moc"
