/*
 * Qt Test checks of the school entry window, the first-run folder search, the main menu and the
 * About window, each driven through a ScriptedDialogs object that plays back queued answers and
 * records every dialog shown. Each test builds a SchoolFixture, creates only the registry and
 * school databases it needs, then hands the fixture's Locations and the scripted dialogs to the
 * window under test. Checks read widgets found by object name and the recorded dialog calls. Modal
 * windows are reached by a zero-delay single-shot timer that fires inside the event loop the click
 * opens, inspects the window and closes it. Each slot ending in _data supplies the rows for the
 * slot of the same name without that suffix.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "app/AboutWindow.h"
#include "app/EntryWindow.h"
#include "app/FirstRun.h"
#include "app/MainMenu.h"
#include "data/ArabicText.h"
#include "data/DemoSchool.h"
#include "data/SchoolChoice.h"
#include "ui/CaptionButton.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTextLayout>
#include <QTimer>

using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

// QtTest runs these private slots in declaration order, calling init before each one, so no test
// depends on settings left by another.
class TestEntryWindow : public QObject
{
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); } // no remembered school from an earlier test
    void missingRegistryEndsWithMessage();
    void firstRunFindsASchoolFolder_data();
    void firstRunFindsASchoolFolder();
    void emptyRegistryUsesDefaultSchool();
    void oneSchoolHidesListAndUsesItsCode();
    void severalSchoolsListedInStoredOrder();
    void rowsWithNullCodeOrName();
    void preferredSchoolIsPreselected_data();
    void preferredSchoolIsPreselected();
    void enterKeyEntersEscapeLeaves();
    void unsafeCodeIsRefused();
    void schoolDatabaseMissingOrNotADatabase_data();
    void schoolDatabaseMissingOrNotADatabase();
    void mainMenuOpensEachWindowModally_data();
    void mainMenuOpensEachWindowModally();
    void longMenuCaptionTakesTwoLines();
    void aboutWindowFromTheMenusContextMenu();
    void aboutWindowFromAVisibleButton();
    void aboutKeepsNamesWholeAndInOrder_data();
    void aboutKeepsNamesWholeAndInOrder();
    void oldSettingsTakenOverOnce();
};

namespace {
// Reads the text of item i in the window's QComboBox named Combo1; the window must already have
// that child, because the lookup result is used without a null check.
QString combo1Text(const app::EntryWindow &w, int i)
{
    return w.findChild<QComboBox *>(QStringLiteral("Combo1"))->itemText(i);
}
} // namespace

namespace {
// Three schools, listed out of the order of their codes.
void addThreeSchools(SchoolFixture &fx)
{
    // Each pair is a school name then its code, stored with codes in the order 2, 1, 3; the
    // listing tests expect the combo and the unlisted-code message to keep this stored order
    // rather than sort by code.
    fx.createRegistry({{QStringLiteral("ب المدرسة"), QStringLiteral("2")},
                       {QStringLiteral("أ المدرسة"), QStringLiteral("1")},
                       {QStringLiteral("ج المدرسة"), QStringLiteral("3")}});
}
} // namespace

void TestEntryWindow::missingRegistryEndsWithMessage()
{
    // createRegistry is never called here, so nothing is written at the registry path that the
    // message below names.
    SchoolFixture fx;
    data::Locations loc = fx.locations();
    loc.schoolDbPath.clear();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    // load returns false after exactly one message, which has only an OK button, the program
    // title, and the fixed text followed by the registry path as rendered by data::pathText.
    QVERIFY(!w.load());
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().text,
             QStringLiteral("هذا الملف غير موجود ") + data::pathText(loc.registryPath()));
    QCOMPARE(dialogs.last().title, QStringLiteral("Tavrin"));
    QCOMPARE(dialogs.last().buttons, ui::Dialogs::Buttons::Ok);
}

// The first-run box: the registry's message with a way on. Each row is the
// clerk's answers in turn: a choice of the box (0 folder, 1 demo, 2 leave,
// -1 closed) and, after choosing the folder, the folder picked ("" cancels,
// "empty" has no registry, "school" has one).
void TestEntryWindow::firstRunFindsASchoolFolder_data()
{
    // Each answer is a string so one list can hold both box choices and folder names; the loop
    // below tells them apart.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("found"); // the school folder afterwards; "" when the clerk left
    QTest::addColumn<int>("boxes");     // how many times the box was shown
    QTest::newRow("leave") << QStringList{"2"} << "" << 1;
    QTest::newRow("closed") << QStringList{"-1"} << "" << 1;
    QTest::newRow("a folder with a registry") << QStringList{"0", "school"} << "school" << 1;
    // Traced: "0" picks the folder button, "empty" is chosen and has no registry, so a message is
    // shown and the box comes back, where "2" leaves; two boxes in all.
    QTest::newRow("a folder without one, then leave") << QStringList{"0", "empty", "2"} << "" << 2;
    QTest::newRow("the folder dialog cancelled, then a folder")
        << QStringList{"0", "", "0", "school"} << "school" << 2;
    QTest::newRow("the demo") << QStringList{"1"} << "demo" << 1;
}

void TestEntryWindow::firstRunFindsASchoolFolder()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, found);
    QFETCH(int, boxes);
    SchoolFixture fx;
    // The temporary directory holds a demo folder "school", which has a registry, and an empty
    // folder "empty", so the folder answers resolve to real paths.
    QTemporaryDir dir;
    const QString school = dir.filePath(QStringLiteral("school"));
    data::writeDemoFolder(school);
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("empty"))));
    data::Locations loc = fx.locations();
    // The school root is pointed at a folder that does not exist, so the registry is missing and
    // the first-run box appears.
    loc.schoolRoot = dir.filePath(QStringLiteral("nothing here"));
    // A copy of the starting locations, because findSchoolFolder changes loc in place and later
    // checks need the original root.
    const data::Locations before = loc;

    ScriptedDialogs dialogs;
    // An answer right after a "0" is the folder picked, queued with chooseNext; an empty answer
    // becomes a null QString, which cancels. Every other answer is a box choice queued with
    // pickNext. For {"0", "", "0", "school"}: pick 0, cancel, pick 0 again, then choose
    // dir/school.
    for (qsizetype i = 0; i < answers.size(); ++i) {
        const bool afterFolder = i > 0 && answers.at(i - 1) == QStringLiteral("0");
        if (afterFolder)
            dialogs.chooseNext(answers.at(i).isEmpty() ? QString() : dir.filePath(answers.at(i)));
        else
            dialogs.pickNext(answers.at(i).toInt());
    }
    // findSchoolFolder returns true exactly when a school was entered, which the data marks with a
    // non-empty found.
    const bool entered = app::findSchoolFolder(loc, dialogs);
    QCOMPARE(entered, !found.isEmpty());

    // Messages are recorded as well as boxes, so only Choice calls are counted against the
    // expected number of boxes.
    QList<ScriptedDialogs::Call> shown;
    for (const ScriptedDialogs::Call &call : dialogs.calls()) {
        if (call.kind == ScriptedDialogs::Call::Kind::Choice)
            shown << call;
    }
    QCOMPARE(shown.size(), boxes);
    // The registry's own message comes first; leaving is the last button.
    QVERIFY(shown.first().text.startsWith(QStringLiteral("هذا الملف غير موجود ") +
                                          data::pathText(before.registryPath())));
    QCOMPARE(shown.first().choices.size(), 3);
    QCOMPARE(shown.first().choices.last(), QStringLiteral("خروج"));
    // Picking the empty folder must leave, as the last plain message, the one naming the missing
    // REP3.mdb registry.
    if (answers.contains(QStringLiteral("empty")))
        QVERIFY(dialogs.messageTexts().last().startsWith(
            QStringLiteral("لا يوجد سجل المدارس REP3.mdb في المجلد")));

    if (found.isEmpty()) {
        // Leaving, whether by button or by closing the box, keeps the school root unchanged.
        QCOMPARE(loc.schoolRoot, before.schoolRoot);
    } else if (found == QStringLiteral("demo")) {
        // The demo root is derived from the starting locations, and the demo folder must now have
        // a registry.
        QCOMPARE(loc.schoolRoot, app::demoSchoolRoot(before));
        QVERIFY(!data::missingRegistry(loc));
        // Written once: the next first run opens the same demo.
        data::Locations again = before;
        // A fresh copy of the starting locations picking the demo again must land on the same
        // root.
        dialogs.pickNext(1);
        QVERIFY(app::findSchoolFolder(again, dialogs));
        QCOMPARE(again.schoolRoot, loc.schoolRoot);
        // The titles say the demo is open.
        QVERIFY(app::isDemoSchool(loc));
        // programTitle adds the demo suffix only when isDemoSchool holds; a chosen real folder
        // keeps the plain title.
        QCOMPARE(app::programTitle(loc), QStringLiteral("Tavrin — مدرسة العرض"));
    } else {
        QCOMPARE(loc.schoolRoot, school);
        QCOMPARE(app::programTitle(loc), QStringLiteral("Tavrin"));
    }
    // A folder chosen or the demo is remembered: the next start opens it
    // without the box.
    const QString next = found == QStringLiteral("school") ? school
                         : found == QStringLiteral("demo") ? app::demoSchoolRoot(before)
                                                           : data::defaultSchoolRoot();
    QCOMPARE(data::chosenSchoolRoot(), next);
    if (!found.isEmpty()) {
        // A later start from the remembered root must succeed without showing any dialog at all.
        ScriptedDialogs nextStart;
        data::Locations started = before;
        started.schoolRoot = data::chosenSchoolRoot();
        QVERIFY(app::findSchoolFolder(started, nextStart));
        QVERIFY(nextStart.calls().isEmpty());
    }
    // A folder with a registry asks nothing.
    ScriptedDialogs quiet;
    data::Locations good = before;
    good.schoolRoot = school;
    QVERIFY(app::findSchoolFolder(good, quiet));
    QVERIFY(quiet.calls().isEmpty());
}

void TestEntryWindow::emptyRegistryUsesDefaultSchool()
{
    SchoolFixture fx;
    // A registry with no rows is enough for load to succeed.
    fx.createRegistry();
    data::Locations loc = fx.locations();
    loc.schoolDbPath.clear();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    // isVisible is false for every child of a window that was never shown, so show must come first
    // for the hidden checks to mean anything.
    w.show();
    QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("Combo1"))->isVisible());
    QVERIFY(!w.findChild<QLabel *>(QStringLiteral("Label1"))->isVisible());
    // With no rows the school file falls back to maAREF.mdb, the name the file pattern
    // m<code>AREF.mdb gives for code "a", and nothing is asked.
    QCOMPARE(w.schoolDbPath(), fx.path(QStringLiteral("maAREF.mdb")));
    QVERIFY(dialogs.calls().isEmpty());
}

void TestEntryWindow::oneSchoolHidesListAndUsesItsCode()
{
    SchoolFixture fx;
    fx.createRegistry({{QStringLiteral("مدرسة"), QStringLiteral("x")}});
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    QVERIFY(!w.findChild<QComboBox *>(QStringLiteral("Combo1"))->isVisible());
    // With one row the combo is still filled, with one item, but stays hidden; code "x" gives
    // mxAREF.mdb.
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Combo1"))->count(), 1);
    QCOMPARE(w.schoolDbPath(), fx.path(QStringLiteral("mxAREF.mdb")));
}

void TestEntryWindow::severalSchoolsListedInStoredOrder()
{
    SchoolFixture fx;
    addThreeSchools(fx);
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    auto *combo = w.findChild<QComboBox *>(QStringLiteral("Combo1"));
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->count(), 3);
    QCOMPARE(combo1Text(w, 0), QStringLiteral("ب المدرسة"));
    QCOMPARE(combo1Text(w, 2), QStringLiteral("ج المدرسة"));
    // The first stored row, code 2, is selected, so the file is m2AREF.mdb.
    QCOMPARE(combo->currentIndex(), 0);
    QCOMPARE(w.schoolDbPath(), fx.path(QStringLiteral("m2AREF.mdb")));
    testsupport::saveScreenshot(&w, QStringLiteral("Form1"));

    combo->setFocus();
    // Down on the focused combo selects index 1, code 1, and schoolDbPath follows the current item
    // to m1AREF.mdb.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), 1);
    QCOMPARE(w.schoolDbPath(), fx.path(QStringLiteral("m1AREF.mdb")));
}

// --school CODE: that school is chosen on opening; an unlisted code is said
// and the first school stays chosen.
void TestEntryWindow::preferredSchoolIsPreselected_data()
{
    // code is given to preferSchool, index and file are the expected selection and school file,
    // told is whether one message is shown.
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("told");
    QTest::newRow("none") << QString() << 0 << "m2AREF.mdb" << false;
    QTest::newRow("second") << "1" << 1 << "m1AREF.mdb" << false;
    QTest::newRow("last") << "3" << 2 << "m3AREF.mdb" << false;
    // Code "9" is not in the registry, so the selection stays at index 0 and one message quotes
    // "9" and lists the codes in stored order, separated by the Arabic comma.
    QTest::newRow("not listed") << "9" << 0 << "m2AREF.mdb" << true;
}

void TestEntryWindow::preferredSchoolIsPreselected()
{
    QFETCH(QString, code);
    QFETCH(int, index);
    QFETCH(QString, file);
    QFETCH(bool, told);
    SchoolFixture fx;
    addThreeSchools(fx);
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    // The preference is set before load; load's outcome is what the checks below read.
    w.preferSchool(code);
    QVERIFY(w.load());
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Combo1"))->currentIndex(), index);
    QCOMPARE(w.schoolDbPath(), fx.path(file));
    QCOMPARE(dialogs.calls().size(), told ? 1 : 0);
    if (told) {
        QVERIFY(dialogs.last().text.contains(QStringLiteral("\"9\"")));
        QVERIFY(dialogs.last().text.contains(QStringLiteral("2، 1، 3")));
    }
}

void TestEntryWindow::rowsWithNullCodeOrName()
{
    SchoolFixture fx;
    // Three rows: a name with a null code, a null name with code 9, and a complete row with code
    // 4.
    fx.createRegistry({{QStringLiteral("بلا رمز"), QVariant()},
                       {QVariant(), QStringLiteral("9")},
                       {QStringLiteral("مدرسة"), QStringLiteral("4")}});
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    // Only two items remain, so the row with a null code is left out; the row with a null name is
    // kept and shown by its code "9", which selects m9AREF.mdb.
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("Combo1"))->count(), 2);
    QCOMPARE(combo1Text(w, 0), QStringLiteral("9"));
    QCOMPARE(w.schoolDbPath(), fx.path(QStringLiteral("m9AREF.mdb")));
}

void TestEntryWindow::enterKeyEntersEscapeLeaves()
{
    SchoolFixture fx;
    fx.createRegistry({{QStringLiteral("مدرسة"), QStringLiteral("a")}});
    // Both the registry and the school database exist, so pressing Return can enter without any
    // message.
    fx.createSchool();
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    {
        app::EntryWindow w(loc, dialogs);
        QVERIFY(w.load());
        w.show();
        // Waiting for exposure lets the key events reach a window that is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Return);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(dialogs.calls().isEmpty());
        // Entering leaves a working database at workingDbPath.
        QVERIFY(QFileInfo::exists(loc.workingDbPath()));
    }
    {
        // A second window in its own scope; the first is destroyed at the closing brace above, and
        // the same scripted dialogs are reused.
        app::EntryWindow w(loc, dialogs);
        QVERIFY(w.load());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // Escape rejects the dialog and hides it.
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(w.result(), int(QDialog::Rejected));
        QVERIFY(!w.isVisible());
    }
}

void TestEntryWindow::unsafeCodeIsRefused()
{
    SchoolFixture fx;
    // A code holding "../" path parts, to check that it never becomes a school file path.
    fx.createRegistry({{QStringLiteral("مدرسة"), QStringLiteral("../../etc/x")}});
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    // load still succeeds, but no school file path is built from this code.
    QVERIFY(w.schoolDbPath().isEmpty());
    w.show();
    // Pressing Command1 shows one critical message quoting the code; the window stays open with
    // result still 0, its value before any accept or reject.
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(dialogs.calls().size(), 1);
    QVERIFY(dialogs.last().text.contains(QStringLiteral("../../etc/x")));
    QCOMPARE(dialogs.last().icon, ui::Dialogs::Icon::Critical);
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
}

void TestEntryWindow::schoolDatabaseMissingOrNotADatabase_data()
{
    QTest::addColumn<bool>("junk");
    QTest::newRow("missing") << false;
    QTest::newRow("not a database") << true;
}

void TestEntryWindow::schoolDatabaseMissingOrNotADatabase()
{
    // false leaves m5AREF.mdb absent; true writes a junk file under that name.
    QFETCH(bool, junk);
    SchoolFixture fx;
    fx.createRegistry({{QStringLiteral("مدرسة"), QStringLiteral("5")}});
    if (junk)
        testsupport::writeJunkFile(fx.path(QStringLiteral("m5AREF.mdb")));
    data::Locations loc = fx.locations();
    ScriptedDialogs dialogs;
    app::EntryWindow w(loc, dialogs);
    QVERIFY(w.load());
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(dialogs.calls().size(), 1);
    // Both cases give one message naming m5AREF.mdb, and the window stays open with result 0.
    QVERIFY(dialogs.last().text.contains(QStringLiteral("m5AREF.mdb")));
    QVERIFY(w.isVisible());
    QCOMPARE(w.result(), 0);
    // Pressing Command1 neither creates the missing file nor deletes the junk one.
    QCOMPARE(QFileInfo::exists(fx.path(QStringLiteral("m5AREF.mdb"))), junk);
    // Pressing again after the problem is fixed goes in.
    if (!junk) {
        // Once a real school database exists under the name, the same window accepts on the next
        // press.
        fx.createSchool(QStringLiteral("m5AREF.mdb"));
        QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        QCOMPARE(w.result(), int(QDialog::Accepted));
    }
}

void TestEntryWindow::mainMenuOpensEachWindowModally_data()
{
    // button is the menu button's object name, caption its text, form the object name of the modal
    // window it opens.
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("form");
    QTest::newRow("absence") << "Command1"
                             << "تسجيل عدد أيام الغياب"
                             << "Form4";
    QTest::newRow("lateness") << "Command2"
                              << "تسجيل عدد أيام التأخير"
                              << "Form11";
    // The button numbers do not follow window numbers in order: Command4 opens Form6 and Command3
    // opens Form5.
    QTest::newRow("delete absence") << "Command4"
                                    << "حذف الغياب"
                                    << "Form6";
    QTest::newRow("delete lateness") << "Command3"
                                     << "حذف التأخير"
                                     << "Form5";
    QTest::newRow("repair") << "Command7"
                            << "حل مشكلة عدم ظهر الغياب في الإشعارات"
                            << "Form8";
    QTest::newRow("calculator") << "Command8"
                                << "حساب نسبة الغياب"
                                << "Form7";
    QTest::newRow("reports") << "Command5"
                             << "تقارير الغياب"
                             << "Form2";
    QTest::newRow("attendance") << "Command6"
                                << "تسجل المواظبة للصفوف الأولية"
                                << "Form10";
}

void TestEntryWindow::mainMenuOpensEachWindowModally()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(QString, form);
    SchoolFixture fx;
    fx.createRegistry();
    {
        // Both Database objects are destroyed at the closing brace, before the menu is built on
        // the same files.
        data::Database school = fx.createSchool();
        data::Database working = fx.createWorking();
    }
    ScriptedDialogs dialogs;
    app::MainMenu menu(fx.locations(), dialogs);
    menu.show();
    QCOMPARE(menu.objectName(), QStringLiteral("Form9"));
    QCOMPARE(menu.windowTitle(), QStringLiteral("Tavrin"));
    testsupport::saveScreenshot(&menu, QStringLiteral("Form9"));
    auto *b = menu.findChild<QPushButton *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);

    // The reports' data brought up to date first, so that opening the reports
    // window shows no progress of a rebuild.
    menu.refreshReports(false);
    QString opened;
    bool modal = false;
    // Queued before the click; the modal window's own event loop runs the timer, which records the
    // window's name and modality and closes it so mouseClick returns. With no modal window, opened
    // stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (w) {
            opened = w->objectName();
            modal = w->isModal();
            w->close();
        }
    });
    QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(opened, form);
    QVERIFY(modal);
}

void TestEntryWindow::longMenuCaptionTakesTwoLines()
{
    SchoolFixture fx;
    ScriptedDialogs dialogs;
    app::MainMenu menu(fx.locations(), dialogs);
    menu.show();
    auto *repair = menu.findChild<ui::CaptionButton *>(QStringLiteral("Command7"));
    auto *reports = menu.findChild<ui::CaptionButton *>(QStringLiteral("Command5"));
    QVERIFY(repair && reports);
    // The same size as the others, in two lines; short captions keep one.
    QCOMPARE(repair->font().pointSizeF(), reports->font().pointSizeF());
    QCOMPARE(repair->font().pointSizeF(), 10.0);
    // The two lines rejoined with a single space must give the caption text back, so the split
    // only breaks between words.
    QCOMPARE(repair->lines().size(), 2);
    QCOMPARE(repair->lines().join(QLatin1Char(' ')), repair->text());
    QCOMPARE(reports->lines(), QStringList{reports->text()});
    const QFontMetrics metrics(repair->font());
    // Each line must be narrower than the button in the button's own font.
    for (const QString &line : repair->lines())
        QVERIFY(metrics.horizontalAdvance(line) < repair->width());
    testsupport::saveScreenshot(&menu, QStringLiteral("Form9-captions"));
}

void TestEntryWindow::aboutWindowFromTheMenusContextMenu()
{
    SchoolFixture fx;
    ScriptedDialogs dialogs;
    data::Locations loc = fx.locations();
    app::MainMenu menu(loc, dialogs);
    menu.show();
    // With ActionsContextMenu the widget's actions list is its context menu, so ActionAbout must
    // be among menu.actions().
    QCOMPARE(menu.contextMenuPolicy(), Qt::ActionsContextMenu);
    auto *action = menu.findChild<QAction *>(QStringLiteral("ActionAbout"));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("حول البرنامج"));
    QVERIFY(menu.actions().contains(action));

    QStringList shown;
    // Runs inside the About window's modal loop, gathers the text of every label, saves a
    // screenshot and closes the window; any other modal window is just closed.
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (w->objectName() == QStringLiteral("AboutWindow")) {
            for (const QLabel *label : w->findChildren<QLabel *>())
                shown << label->text();
            testsupport::saveScreenshot(w, QStringLiteral("AboutWindow"));
        }
        w->close();
    });
    action->trigger();
    const QString all = shown.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("Tavrin")), qPrintable(all));
    // The labels must show the version, the work folder and the school root as pathText renders
    // them, and a licence line.
    QVERIFY(all.contains(QStringLiteral("الإصدار ") + app::AboutWindow::version()));
    QVERIFY(all.contains(data::pathText(loc.workDir)));
    QVERIFY(all.contains(data::pathText(loc.schoolRoot)));
    QVERIFY(all.contains(QStringLiteral("الرخصة: ")));
}

// Settings kept by an earlier version under Qt's stand-in organisation name
// are taken over once; what the program keeps afterwards is its own.
void TestEntryWindow::oldSettingsTakenOverOnce()
{
    // The organisation name is kept so it can be put back at the end, because useProgramSettings
    // changes it.
    const QString organisation = QCoreApplication::organizationName();
    QSettings old(QSettings::UserScope, QStringLiteral("Unknown Organization"),
                  QCoreApplication::applicationName());
    // The school root is written under the old organisation name only.
    old.setValue(QStringLiteral("entry/schoolRoot"), QStringLiteral("/srv/maar95"));
    old.sync();
    // After the switch the organisation is Tavrin, and chosenSchoolRoot returns the value written
    // under the old name.
    data::useProgramSettings();
    QCOMPARE(QCoreApplication::organizationName(), QStringLiteral("Tavrin"));
    QCOMPARE(data::chosenSchoolRoot(), QStringLiteral("/srv/maar95"));

    // A root remembered after the takeover survives a second useProgramSettings call, so the old
    // value does not overwrite it again.
    data::rememberSchoolRoot(QStringLiteral("/srv/other"));
    data::useProgramSettings();
    QCOMPARE(data::chosenSchoolRoot(), QStringLiteral("/srv/other"));
    // The old settings and the organisation name are put back so later tests see neither.
    old.clear();
    QCoreApplication::setOrganizationName(organisation);
}

// A button the clerk sees on the main menu opens the About window, whose
// close button stands whole inside it and whose option name reads left to
// right inside the Arabic sentence.
void TestEntryWindow::aboutWindowFromAVisibleButton()
{
    SchoolFixture fx;
    ScriptedDialogs dialogs;
    app::MainMenu menu(fx.locations(), dialogs);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    auto *button = menu.findChild<QPushButton *>(QStringLiteral("CommandAbout"));
    QVERIFY(button);
    QVERIFY(button->isVisible());
    // The button's rectangle, mapped into the menu, must lie wholly inside the menu.
    QVERIFY(menu.rect().contains(QRect(button->mapTo(&menu, QPoint(0, 0)), button->size())));

    bool closeWhole = false;
    QString search;
    QTimer::singleShot(0, [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (w->objectName() == QStringLiteral("AboutWindow")) {
            // closeWhole is reassigned for each push button, so the value left is the one for the
            // last button findChildren returns: its text must be the close caption, it must lie
            // inside the window, and it must be no shorter than its size hint.
            for (const QPushButton *b : w->findChildren<QPushButton *>()) {
                const QRect place(b->mapTo(w, QPoint(0, 0)), b->size());
                closeWhole = b->text() == QStringLiteral("إغلاق") && w->rect().contains(place) &&
                             b->height() >= b->sizeHint().height();
            }
            if (auto *l = w->findChild<QLabel *>(QStringLiteral("LabelSchoolFolderSearch")))
                search = l->text();
        }
        w->close();
    });
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(closeWhole);
    // The search label must hold the option name wrapped by data::leftToRight.
    QVERIFY2(search.contains(data::leftToRight(QStringLiteral("--school-root"))),
             qPrintable(search));
}

namespace {
// The paragraph of a label's text that holds `part`, laid out as the label
// lays it out: its font, its width, right to left, wrapped at words.
struct LaidOutPart
{
    // Stays null when no paragraph holds the part; lineOf and xOf must then not be called.
    std::unique_ptr<QTextLayout> layout;
    int start = -1; // where `part` begins in the paragraph; -1: not in the label

    // The label text is split on newlines and the first paragraph containing the part is laid out
    // in the label's font, right to left with word wrap, each line given the label's contents
    // width. If none contains it, start keeps the -1 of the last paragraph searched.
    LaidOutPart(const QLabel &label, const QString &part)
    {
        for (const QString &paragraph : label.text().split(QLatin1Char('\n'))) {
            start = int(paragraph.indexOf(part));
            if (start < 0)
                continue;
            layout = std::make_unique<QTextLayout>(paragraph, label.font());
            QTextOption option;
            option.setTextDirection(Qt::RightToLeft);
            option.setWrapMode(QTextOption::WordWrap);
            layout->setTextOption(option);
            layout->beginLayout();
            for (QTextLine l = layout->createLine(); l.isValid(); l = layout->createLine())
                l.setLineWidth(label.contentsRect().width());
            layout->endLayout();
            return;
        }
    }
    // Line number, within the laid-out paragraph, of the character i places into the part.
    int lineOf(int i) const { return layout->lineForTextPosition(start + i).lineNumber(); }
    // Where the glyph of the part's character i is drawn, from the left.
    qreal xOf(int i) const
    {
        const QList<QGlyphRun> runs =
            layout->lineForTextPosition(start + i).glyphRuns(start + i, 1);
        // -1 when the character has no glyph run or the run has no positions, which makes the
        // ordering check below fail.
        return runs.isEmpty() || runs.front().positions().isEmpty()
                   ? -1
                   : runs.front().positions().front().x();
    }
};
} // namespace

void TestEntryWindow::aboutKeepsNamesWholeAndInOrder_data()
{
    // The base folder name; the loop below lengthens it so that line breaks fall at many places in
    // the sentences.
    QTest::addColumn<QString>("folder");
    QTest::newRow("short") << QStringLiteral("/srv/s");
    QTest::newRow("home") << QStringLiteral("/home/clerk");
    // Traced: "/home/" plus 40 x characters, a 46-character base before any d's are added.
    QTest::newRow("long") << QStringLiteral("/home/") + QString(40, QLatin1Char('x'));
}

// Every folder's name stands whole on one line (never "/" at the end of one
// line and the rest on the next), wherever the sentence before it ends; the
// option name keeps its dashes in front ("--school-root").
void TestEntryWindow::aboutKeepsNamesWholeAndInOrder()
{
    QFETCH(QString, folder);
    const QByteArray home = qgetenv("HOME");
    // Names of every length: one of them ends the search sentence's line
    // right after its last word.
    for (int extra = 0; extra < 40; extra += 3) {
        const QString dir = folder + QString(extra, QLatin1Char('d'));
        // HOME is set to the same name; the search label's name is whatever defaultSchoolRoot
        // returns afterwards.
        qputenv("HOME", QFile::encodeName(dir));
        data::Locations locations;
        locations.workDir = dir + QStringLiteral("/work");
        locations.schoolRoot = dir + QStringLiteral("/maar95");
        app::AboutWindow about(locations);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        const QList<std::pair<QString, QString>> names = {
            {QStringLiteral("LabelWorkFolder"), data::pathText(locations.workDir)},
            {QStringLiteral("LabelSchoolFolder"), data::pathText(locations.schoolRoot)},
            {QStringLiteral("LabelSchoolFolderSearch"), data::pathText(data::defaultSchoolRoot())},
        };
        for (const auto &[object, name] : names) {
            auto *label = about.findChild<QLabel *>(object);
            QVERIFY(label);
            const LaidOutPart part(*label, name);
            // The label must contain the name exactly as pathText renders it, or the line checks
            // have no position to read.
            QVERIFY2(part.start >= 0, qPrintable(label->text()));
            // The first and last characters of the name must lie on the same line, so the name is
            // never split across lines.
            QVERIFY2(part.lineOf(0) == part.lineOf(int(name.size()) - 1),
                     qPrintable(object + QLatin1Char(' ') + name));
        }
        const QString option = QStringLiteral("--school-root");
        const LaidOutPart search(
            *about.findChild<QLabel *>(QStringLiteral("LabelSchoolFolderSearch")), option);
        QVERIFY(search.start >= 0);
        // Inside the right-to-left paragraph the x positions of the first three characters and the
        // last must rise from left to right, so "--" stays in front of "school-root".
        QVERIFY2(search.xOf(0) < search.xOf(1) && search.xOf(1) < search.xOf(2) &&
                     search.xOf(2) < search.xOf(int(option.size()) - 1),
                 qPrintable(QStringLiteral("%1 %2 %3")
                                .arg(search.xOf(0))
                                .arg(search.xOf(2))
                                .arg(search.xOf(int(option.size()) - 1))));
    }
    // HOME is restored so later tests see the original value.
    qputenv("HOME", home);
}

TAVRIN_TEST_MAIN(TestEntryWindow)
#include "tst_entrywindow.moc"
