/*
 * Tests the absence-reports window driven through its public widgets, with dialogs replaced by a
 * scripted recorder and report output by a recording sink. Each test builds a fresh school
 * fixture, fills its working database with grades, sections and absence totals, and only then
 * opens the window, because the window reads that data when it loads. Interaction goes through the
 * child widgets, found by object name, while results are checked in three places: the recorded
 * dialog calls, the templates handed to the sink, and the working database tables the reports
 * fill.
 */
#include "Fixtures.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"
#include "WorkingFixture.h"

#include "reports/RatioReport.h"
#include "reports/ReportSink.h"
#include "reports/ReportsWindows.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;
using namespace reporttest;

// Each private slot runs as a separate test case; a slot paired with a _data slot runs once per
// row of its table.
class TestReportsWindow : public QObject
{
    Q_OBJECT
private slots:
    void loadsGradesSectionsAndDays();
    void emptyStudyDaysShowEmpty();
    void damagedStudyDaysToldAndShowEmpty();
    void noGradesLeavesListsAndDaysEmpty();
    void choosingGradeReplacesSections();
    void scopeCheckBoxes();
    void studyDayBoxKeys();
    void zeroDaysMessageOnLeavingBox();
    void saveAddsThenEditsOneRow();
    void saveRefusesZeroDays();
    void ratioButtonsUseUnsavedDays_data();
    void ratioButtonsUseUnsavedDays();
    void ratioRefusedUntilDaysSaved();
    void zeroTotalRefusedAndNothingEmptied();
    void wholeSchoolReportShowsProgress();
    void sheetButtonsAnswer_data();
    void sheetButtonsAnswer();
    void reportOpensInPreview();
    void missingTemplateIsReported();
    void missingWorkingDatabaseIsReported();
    void exitCloses();
};

namespace {

// Names of the first two grades, shared by the fixture filler and by the expected contents of the
// grade list.
const QString kFirst = QStringLiteral("الأول المتوسط");
const QString kSecond = QStringLiteral("الثاني المتوسط");

// Two grades, three sections, a few students with absence totals.
void fillSchool(data::Database &working)
{
    addHeader(working);
    addGrade(working, 1, kFirst);
    addGrade(working, 2, kSecond);
    addSection(working, 1, 1, QStringLiteral("أ"));
    addSection(working, 1, 2, QStringLiteral("ب"));
    addSection(working, 2, 1, QStringLiteral("ج"));
    addTotal(working, QStringLiteral("خالد"), 28, kFirst, QStringLiteral("أ"));
    addTotal(working, QStringLiteral("سعد"), 10, kFirst, QStringLiteral("أ"));
    addTotal(working, QStringLiteral("فهد"), 19, kFirst, QStringLiteral("ب"));
    addTotal(working, QStringLiteral("ناصر"), 40, kSecond, QStringLiteral("ج"));
}

// Bundles a loaded reports window with its recording dialogs and sink, named like the window's
// object name.
struct Form2
{
    // The window is built from references to dialogs and sink, which are constructed first because
    // they are declared before it; destruction runs the other way, so the window goes before the
    // objects it refers to. load() runs here, so any dialog raised while loading is already
    // recorded before the test body starts.
    explicit Form2(const SchoolFixture &fx) : window(fx.locations(), dialogs, sink)
    {
        window.load();
    }
    // Template names the sink received, one per report the window handed over, in order.
    QStringList runs() const { return sink.templates(); }

    // Finds a child widget of the window by object name, which must be unique for the lookups
    // below to be unambiguous.
    template <typename T> T *find(const QString &name) const
    {
        return testsupport::child<T>(window, name);
    }
    ui::NumberEdit *text1() const { return find<ui::NumberEdit>(QStringLiteral("Text1")); }
    ui::NumberEdit *text2() const { return find<ui::NumberEdit>(QStringLiteral("Text2")); }
    QPushButton *command(const QString &name) const { return find<QPushButton>(name); }
    QComboBox *combo(int i) const { return find<QComboBox>(QStringLiteral("Combo%1").arg(i)); }
    QCheckBox *check(int i) const { return find<QCheckBox>(QStringLiteral("Check%1").arg(i)); }
    QLabel *label3(int i) const { return find<QLabel>(QStringLiteral("Label3(%1)").arg(i)); }

    // Keyboard, focus and mouse tests need a shown, active window; returns false if activation
    // does not arrive before QTest's wait times out, so callers wrap it in QVERIFY.
    bool showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window);
    }

    // Declaration order matters: these two must stay above window so they exist when its
    // constructor runs.
    ScriptedDialogs dialogs;
    testsupport::RecordingSink sink;
    reports::ReportsWindow window;
};

// Copies a combo box's item texts in display order, so whole lists can be compared in one
// QCOMPARE.
QStringList items(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

// Checks the state right after loading: both lists filled with the first item current, saved days
// shown in locked boxes, button captions, and that the study-day controls are laid out inside
// their frame and above the grade list.
void TestReportsWindow::loadsGradesSectionsAndDays()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    // Saved before the window opens, so load() has days to show.
    reports::saveStudyDays(working, {90, 95});
    Form2 f(fx);

    QCOMPARE(f.window.objectName(), QStringLiteral("Form2"));
    QCOMPARE(f.window.windowTitle(), QStringLiteral("تقارير الغياب"));
    QCOMPARE(items(f.combo(1)), (QStringList{kFirst, kSecond}));
    QCOMPARE(f.combo(1)->currentIndex(), 0);
    QCOMPARE(items(f.combo(2)), (QStringList{"أ", "ب"}));
    QCOMPARE(f.combo(2)->currentIndex(), 0);
    QCOMPARE(f.text1()->text(), QStringLiteral("90"));
    QCOMPARE(f.text2()->text(), QStringLiteral("95"));
    QVERIFY(!f.text1()->isEnabled());
    QVERIFY(!f.text2()->isEnabled());
    QCOMPARE(f.command(QStringLiteral("Command1"))->text(), QStringLiteral("تعديل"));
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("Frame1(0)"))->title(),
             QStringLiteral("    عدد أيام الدراسة   "));
    // One button per ratio report, each captioned by the same function the report uses for its
    // title.
    for (int i = 0; i < reports::kRatioReports; ++i)
        QCOMPARE(f.command(QStringLiteral("Command2(%1)").arg(i))->text(),
                 reports::ratioCaption(i));
    QCOMPARE(f.command(QStringLiteral("Command3"))->text(),
             QStringLiteral("تقرير عن غياب شهر محدد"));
    QCOMPARE(f.command(QStringLiteral("Command4"))->text(),
             QStringLiteral("سجل الغياب والتأخر السنوي"));
    QCOMPARE(f.command(QStringLiteral("Command5"))->text(),
             QStringLiteral("تقرير عن تأخير شهر محدد"));
    QCOMPARE(f.command(QStringLiteral("Command6"))->text(), QStringLiteral("خروج"));
    QVERIFY(f.dialogs.calls().isEmpty());
    QVERIFY(f.showActive());
    // The study-day boxes and their button stand inside the drawn frame,
    // below the line under its title.
    auto *frame = f.window.findChild<QGroupBox *>(QStringLiteral("Frame1(0)"));
    QVERIFY(frame);
    // A control counts as inside when its top lies below the frame's contents area top and its
    // bottom is above the frame's own bottom edge.
    for (const char *name : {"Text1", "Text2", "Command1", "Label1(0)", "Label1(1)"}) {
        auto *control = frame->findChild<QWidget *>(QLatin1String(name));
        QVERIFY2(control, name);
        QVERIFY2(control->y() > frame->contentsRect().top(), name);
        QVERIFY2(control->geometry().bottom() < frame->height(), name);
    }
    QVERIFY(frame->geometry().bottom() < f.window.findChild<QWidget *>("Combo1")->y());
    testsupport::saveScreenshot(&f.window, QStringLiteral("Form2"));
}

// A new working database has no study days: the boxes say nothing rather
// than a day count that was never saved.
void TestReportsWindow::emptyStudyDaysShowEmpty()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QCOMPARE(f.text1()->text(), QString());
    QCOMPARE(f.text2()->text(), QString());
    QCOMPARE(working.count(QStringLiteral("Ayam")), 0);
}

// A stored day count outside the range the window accepts is reported once while loading, and the
// boxes stay empty, yet grades still load.
void TestReportsWindow::damagedStudyDaysToldAndShowEmpty()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    // 4294967297 is 2^32 + 1, beyond any 32-bit int, while 90 is an ordinary count; both go into
    // the expected message text.
    working.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), qint64(4294967297)},
                                            {QStringLiteral("f2"), 90},
                                            {QStringLiteral("All_F"), 0}});
    Form2 f(fx);
    QCOMPARE(f.dialogs.calls().size(), 1);
    QCOMPARE(f.dialogs.last().text, reports::daysOutOfRangeMessage(4294967297, 90));
    QCOMPARE(f.text1()->text(), QString());
    QCOMPARE(f.text2()->text(), QString());
    QCOMPARE(items(f.combo(1)), (QStringList{kFirst, kSecond}));
}

// With no grades both lists stay empty, and even saved days are not shown.
void TestReportsWindow::noGradesLeavesListsAndDaysEmpty()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    reports::saveStudyDays(working, {90, 95});
    Form2 f(fx);
    QCOMPARE(f.combo(1)->count(), 0);
    QCOMPARE(f.combo(2)->count(), 0);
    QCOMPARE(f.text1()->text(), QString());
    QCOMPARE(f.text2()->text(), QString());
    QVERIFY(f.dialogs.calls().isEmpty());

    // Empty boxes are zero days: refused, and the saved days are kept.
    QVERIFY(f.showActive());
    // The first press opens the boxes for editing; the second tries to save their empty contents,
    // which count as zero days.
    QPushButton *command1 = f.command(QStringLiteral("Command1"));
    QTest::mouseClick(command1, Qt::LeftButton);
    command1->click();
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"غير مسموح أن يكون عدد الأيام صفر"});
    QCOMPARE(command1->text(), QStringLiteral("حفظ"));
    QCOMPARE(QApplication::focusWidget(), f.text1());
    QCOMPARE(column(working, QStringLiteral("SELECT f1 || ' ' || f2 FROM Ayam")),
             QStringList{"90 95"});
}

// Changing the grade reloads the section list from the working database and resets its choice to
// the first section.
void TestReportsWindow::choosingGradeReplacesSections()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    addGrade(working, 3, QStringLiteral("الثالث المتوسط")); // no sections
    Form2 f(fx);
    QVERIFY(f.showActive());
    // The section choice is moved off index 0 first, so the check below proves the reset rather
    // than an unchanged default.
    f.combo(2)->setCurrentIndex(1);
    f.combo(1)->setFocus();
    QTest::keyClick(f.combo(1), Qt::Key_Down);
    QCOMPARE(f.combo(1)->currentText(), kSecond);
    QCOMPARE(items(f.combo(2)), QStringList{"ج"});
    QCOMPARE(f.combo(2)->currentIndex(), 0);
    // The third grade has no sections: the list empties and the scope's section becomes an empty
    // string.
    QTest::keyClick(f.combo(1), Qt::Key_Down);
    QCOMPARE(f.combo(2)->count(), 0);
    QCOMPARE(f.window.scope().section, QString());
}

// Check1 widens the scope to the whole grade and Check2 to the whole school; each one disables the
// choices it makes irrelevant.
void TestReportsWindow::scopeCheckBoxes()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QVERIFY(f.showActive());
    // Order: grade list, its label, section list, its label, whole-grade box.
    const auto enabled = [&] {
        return QList<bool>{f.combo(1)->isEnabled(), f.label3(0)->isEnabled(),
                           f.combo(2)->isEnabled(), f.label3(1)->isEnabled(),
                           f.check(1)->isEnabled()};
    };

    QTest::mouseClick(f.check(1), Qt::LeftButton);
    QVERIFY(f.check(1)->isChecked());
    QCOMPARE(enabled(), (QList<bool>{true, true, false, false, true}));
    QVERIFY(f.window.scope().wholeGrade);

    // Whole school clears and disables whole grade along with both lists.
    QTest::mouseClick(f.check(2), Qt::LeftButton);
    QVERIFY(f.check(2)->isChecked());
    QVERIFY(!f.check(1)->isChecked());
    QCOMPARE(enabled(), (QList<bool>{false, false, false, false, false}));
    QVERIFY(f.window.scope().wholeSchool);
    QVERIFY(!f.window.scope().wholeGrade);

    // Unticking whole school brings every control back, with whole grade still unticked.
    QTest::mouseClick(f.check(2), Qt::LeftButton);
    QVERIFY(!f.check(2)->isChecked());
    QVERIFY(!f.check(1)->isChecked());
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true}));

    // Ticking and unticking whole grade returns to the all-enabled state.
    QTest::mouseClick(f.check(1), Qt::LeftButton);
    QTest::mouseClick(f.check(1), Qt::LeftButton);
    QCOMPARE(enabled(), (QList<bool>{true, true, true, true, true}));
}

// Pressing Command1 unlocks the boxes, changes its caption to save, focuses the first box and
// selects its text; the box then filters keys as checked below.
void TestReportsWindow::studyDayBoxKeys()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    reports::saveStudyDays(working, {95, 90});
    Form2 f(fx);
    QVERIFY(f.showActive());
    QTest::mouseClick(f.command(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(f.command(QStringLiteral("Command1"))->text(), QStringLiteral("حفظ"));
    QVERIFY(f.text1()->isEnabled());
    QVERIFY(f.text2()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.text1());
    QCOMPARE(f.text1()->selectedText(), QStringLiteral("95")); // selected on focus

    // Letters and a minus sign change nothing; backspace works.
    QTest::keyClick(f.text1(), Qt::Key_End);
    // None of these may enter a day count: no letters, sign or decimal point.
    for (Qt::Key key : {Qt::Key_A, Qt::Key_Minus, Qt::Key_Period})
        QTest::keyClick(f.text1(), key);
    QCOMPARE(f.text1()->text(), QStringLiteral("95"));
    QTest::keyClick(f.text1(), Qt::Key_Backspace);
    QCOMPARE(f.text1()->text(), QStringLiteral("9"));
    // Emptied: "1" at once.
    QTest::keyClick(f.text1(), Qt::Key_Backspace);
    QCOMPARE(f.text1()->text(), QStringLiteral("1"));
    // At most three digits.
    f.text1()->selectAll();
    // After selectAll the first keystroke replaces the text, and the fourth digit is dropped, so
    // "1234" becomes "123".
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
        QTest::keyClick(f.text1(), key);
    QCOMPARE(f.text1()->text(), QStringLiteral("123"));
    QVERIFY(f.dialogs.calls().isEmpty());
}

// A box holding zero refuses to give up focus: leaving it shows one OK-only message and focus goes
// back to the box.
void TestReportsWindow::zeroDaysMessageOnLeavingBox()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QVERIFY(f.showActive());
    QTest::mouseClick(f.command(QStringLiteral("Command1")), Qt::LeftButton);
    f.text1()->selectAll();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(f.text1(), Qt::Key_0);
    QCOMPARE(f.text1()->text(), QStringLiteral("000"));
    // Moving focus by the Tab reason triggers the same check as the user tabbing out.
    f.text2()->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"غير مسموح أن يكون عدد الأيام صفر"});
    QCOMPARE(f.dialogs.last().title, QStringLiteral("Tavrin"));
    QCOMPARE(f.dialogs.last().buttons, ui::Dialogs::Buttons::Ok);
    QCOMPARE(QApplication::focusWidget(), f.text1());

    // A number that is not zero leaves quietly.
    f.text1()->setText(QStringLiteral("007"));
    // Leading zeros are allowed: "007" reads as 7, which is not zero, so no second dialog is
    // raised.
    f.text2()->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), f.text2());
    QCOMPARE(f.dialogs.calls().size(), 1);
}

// Saving writes one row to Ayam, with All_F as the sum of both boxes: 90 + 95 = 185, then 100 + 80
// = 180, editing that same row rather than adding a second.
void TestReportsWindow::saveAddsThenEditsOneRow()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QVERIFY(f.showActive());
    QPushButton *command1 = f.command(QStringLiteral("Command1"));
    QTest::mouseClick(command1, Qt::LeftButton);
    f.text1()->setText(QStringLiteral("90"));
    f.text2()->setText(QStringLiteral("95"));
    QTest::mouseClick(command1, Qt::LeftButton);
    QCOMPARE(command1->text(), QStringLiteral("تعديل"));
    QVERIFY(!f.text1()->isEnabled());
    QVERIFY(!f.text2()->isEnabled());
    QCOMPARE(working.count(QStringLiteral("Ayam")), 1);
    QCOMPARE(column(working, QStringLiteral("SELECT All_F FROM Ayam")), QStringList{"185"});

    QTest::mouseClick(command1, Qt::LeftButton);
    f.text1()->setText(QStringLiteral("100"));
    // Stored as the number 80, not as the typed text "080".
    f.text2()->setText(QStringLiteral("080"));
    QTest::mouseClick(command1, Qt::LeftButton);
    QCOMPARE(working.count(QStringLiteral("Ayam")), 1);
    const data::Row row = working.select(QStringLiteral("SELECT f1, f2, All_F FROM Ayam")).first();
    QCOMPARE(row.value("f1").toInt(), 100);
    QCOMPARE(row.value("f2").toInt(), 80);
    QCOMPARE(row.value("All_F").toInt(), 180);
    QVERIFY(f.dialogs.calls().isEmpty());
}

// A zero in the second box blocks the save: the caption stays at save, focus lands on the
// offending box, and the stored 95 is kept.
void TestReportsWindow::saveRefusesZeroDays()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    reports::saveStudyDays(working, {90, 95});
    Form2 f(fx);
    QVERIFY(f.showActive());
    QPushButton *command1 = f.command(QStringLiteral("Command1"));
    QTest::mouseClick(command1, Qt::LeftButton);
    f.text2()->setText(QStringLiteral("0"));
    // click() here, unlike a mouse click, does not move focus first, so any focus change comes
    // from the window's own refusal.
    f.window.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(f.dialogs.messageTexts().contains(QStringLiteral("غير مسموح أن يكون عدد الأيام صفر")));
    QCOMPARE(command1->text(), QStringLiteral("حفظ"));
    QCOMPARE(QApplication::focusWidget(), f.text2());
    QCOMPARE(column(working, QStringLiteral("SELECT f2 FROM Ayam")), QStringList{"95"});
}

void TestReportsWindow::ratioButtonsUseUnsavedDays_data()
{
    // Each row gives a ratio button index and the names expected in Report1, ordered by TTT; only
    // the two section أ totals (28 and 10) are candidates under the default scope.
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("listed");
    // Shown (unsaved) days 90 + 95: bands 5-18, 18.5-28, 27.75-37.
    QTest::newRow("general") << 0 << QStringList{"خالد", "سعد"};
    QTest::newRow("5-10") << 1 << QStringList{"سعد"};
    QTest::newRow("10-15") << 2 << QStringList{"خالد"};
    QTest::newRow("15-20") << 3 << QStringList{"خالد"};
    QTest::newRow("25+") << 5 << QStringList{};
}

// Ratio reports use the days shown in the boxes, even unsaved ones, while the saved days (10 and
// 10 here) stay as they were in Ayam.
void TestReportsWindow::ratioButtonsUseUnsavedDays()
{
    QFETCH(int, index);
    QFETCH(QStringList, listed);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    reports::saveStudyDays(working, {10, 10});
    Form2 f(fx);
    QVERIFY(f.showActive());
    QTest::mouseClick(f.command(QStringLiteral("Command1")), Qt::LeftButton);
    f.text1()->setText(QStringLiteral("90"));
    f.text2()->setText(QStringLiteral("95"));

    QTest::mouseClick(f.command(QStringLiteral("Command2(%1)").arg(index)), Qt::LeftButton);
    // Every ratio button uses the same template; the button's caption goes into anwan as the
    // report title.
    QCOMPARE(f.runs(), QStringList{"repot1.rpt"});
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY TTT")), listed);
    QCOMPARE(column(working, QStringLiteral("SELECT AMM FROM anwan")),
             QStringList{reports::ratioCaption(index)});
    QCOMPARE(column(working, QStringLiteral("SELECT f1 FROM Ayam")), QStringList{"10"});
    QVERIFY(f.dialogs.calls().isEmpty());
}

// With no study days ever saved the boxes' "1" prints no ratio: the window
// asks for the days, opens the boxes, and runs the report once they are saved.
void TestReportsWindow::ratioRefusedUntilDaysSaved()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QVERIFY(f.showActive());
    QPushButton *command1 = f.command(QStringLiteral("Command1"));
    // Pressing a ratio button without saved days shows the prompt and opens the boxes for editing,
    // exactly as Command1 would.
    QTest::mouseClick(f.command(QStringLiteral("Command2(5)")), Qt::LeftButton);
    QCOMPARE(f.dialogs.messageTexts(), QStringList{reports::typeStudyDaysMessage()});
    QVERIFY(f.runs().isEmpty());
    QCOMPARE(working.count(QStringLiteral("Report1")), 0);
    QCOMPARE(command1->text(), QStringLiteral("حفظ"));
    QVERIFY(f.text1()->isEnabled());
    QVERIFY(f.text2()->isEnabled());
    QCOMPARE(QApplication::focusWidget(), f.text1());

    // Typed but not saved: still refused, the boxes stay open.
    f.text1()->setText(QStringLiteral("90"));
    f.text2()->setText(QStringLiteral("95"));
    QTest::mouseClick(f.command(QStringLiteral("Command2(5)")), Qt::LeftButton);
    QCOMPARE(f.dialogs.calls().size(), 2);
    QCOMPARE(command1->text(), QStringLiteral("حفظ"));
    QVERIFY(f.runs().isEmpty());

    // Saving 90 and 95 lets the report run without any further dialog; band index 2 lists only the
    // student with total 28.
    QTest::mouseClick(command1, Qt::LeftButton);
    QTest::mouseClick(f.command(QStringLiteral("Command2(2)")), Qt::LeftButton);
    QCOMPARE(f.runs(), QStringList{"repot1.rpt"});
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1 ORDER BY TTT")),
             QStringList{"خالد"});
    QCOMPARE(f.dialogs.calls().size(), 2);
}

// Report1 and anwan are seeded with marker rows so the test can prove a refused report leaves them
// untouched.
void TestReportsWindow::zeroTotalRefusedAndNothingEmptied()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    working.insert(
        QStringLiteral("Report1"),
        {{QStringLiteral("TTT"), 1}, {QStringLiteral("Full_Name"), QStringLiteral("السابق")}});
    working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("السابق")}});
    reports::saveStudyDays(working, {90, 95});
    Form2 f(fx);
    QVERIFY(f.showActive());
    QTest::mouseClick(f.command(QStringLiteral("Command1")), Qt::LeftButton);
    // "0" plus "00" gives a total of zero days, which is refused before any report table is
    // cleared.
    f.text1()->setText(QStringLiteral("0"));
    f.text2()->setText(QStringLiteral("00"));
    f.command(QStringLiteral("Command2(0)"))->click();
    QVERIFY(f.dialogs.messageTexts().contains(QStringLiteral("غير مسموح أن يكون عدد الأيام صفر")));
    QVERIFY(f.runs().isEmpty());
    QCOMPARE(column(working, QStringLiteral("SELECT Full_Name FROM Report1")),
             QStringList{"السابق"});
    QCOMPARE(column(working, QStringLiteral("SELECT AMM FROM anwan")), QStringList{"السابق"});
}

// A whole-school report shows a progress dialog while it builds; its maximum is read at delivery
// time, while the dialog still exists.
void TestReportsWindow::wholeSchoolReportShowsProgress()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    reports::saveStudyDays(working, {90, 95});
    Form2 f(fx);
    // Stays -1 if no progress dialog is found at delivery, which fails the comparison below.
    int progressMaximum = -1;
    f.sink.onDeliver([&](const testsupport::RecordingSink::Delivery &) {
        if (auto *p = f.window.findChild<QProgressDialog *>(QStringLiteral("reportProgress")))
            progressMaximum = p->maximum();
    });
    QVERIFY(f.showActive());
    QTest::mouseClick(f.check(2), Qt::LeftButton);
    QTest::mouseClick(f.command(QStringLiteral("Command2(0)")), Qt::LeftButton);
    // Four matches the four absence totals in fillSchool, and all four rows land in Report1.
    QCOMPARE(progressMaximum, 4);
    QCOMPARE(working.count(QStringLiteral("Report1")), 4);
    // The progress window is gone once the report is shown.
    QVERIFY(!f.window.findChild<QProgressDialog *>(QStringLiteral("reportProgress")));
}

void TestReportsWindow::sheetButtonsAnswer_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("absence sheet") << QStringLiteral("Command3");
    QTest::newRow("annual record") << QStringLiteral("Command4");
    QTest::newRow("lateness sheet") << QStringLiteral("Command5");
}

// Each sheet button must first go through the dialogs (at least one recorded call) and hand
// nothing to the sink, leaving the window open.
void TestReportsWindow::sheetButtonsAnswer()
{
    QFETCH(QString, button);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QVERIFY(f.showActive());
    // Whatever the sheet asks or says goes through the dialogs; nothing is shown yet.
    QTest::mouseClick(f.command(button), Qt::LeftButton);
    QVERIFY(!f.dialogs.calls().isEmpty());
    QVERIFY(f.runs().isEmpty());
    QVERIFY(f.window.isVisible());
}

// Uses the real preview sink instead of the recorder, so an actual modal preview window opens.
void TestReportsWindow::reportOpensInPreview()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    reports::saveStudyDays(working, {90, 95});
    // Installs the report templates into the work directory; the missing-template test below skips
    // this step.
    QVERIFY(data::installTemplates(fx.workDir()));
    ScriptedDialogs dialogs;
    reports::PreviewSink sink(dialogs);
    reports::ReportsWindow window(fx.locations(), dialogs, sink);
    window.load();
    window.show();
    QString seen;
    QString pages;
    // click() below blocks inside the preview's modal event loop; this zero-delay timer runs
    // inside that loop, records the modal window, saves a screenshot and closes it so click() can
    // return. If no modal window is up, seen stays empty and the test fails.
    QTimer::singleShot(0, &window, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        seen = modal->objectName();
        if (auto *label = modal->findChild<QLabel *>(QStringLiteral("pagesLabel")))
            pages = label->text();
        testsupport::saveScreenshot(modal, QStringLiteral("Form2-preview"));
        modal->close();
    });
    window.findChild<QPushButton *>(QStringLiteral("Command2(0)"))->click();
    QCOMPARE(seen, QStringLiteral("PreviewWindow"));
    QCOMPARE(pages, QStringLiteral("عدد الصفحات: 1"));
    QVERIFY(dialogs.calls().isEmpty());
}

// Without installed templates the preview sink reports one error naming the template file, after
// the report tables were already filled.
void TestReportsWindow::missingTemplateIsReported()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    reports::saveStudyDays(working, {90, 95});
    ScriptedDialogs dialogs;
    reports::PreviewSink sink(dialogs);
    reports::ReportsWindow window(fx.locations(), dialogs, sink);
    window.load();
    window.findChild<QPushButton *>(QStringLiteral("Command2(1)"))->click();
    QCOMPARE(dialogs.calls().size(), 1);
    QVERIFY(dialogs.last().text.startsWith(QStringLiteral("قالب التقرير غير موجود")));
    QVERIFY(dialogs.last().text.contains(QStringLiteral("repot1.rpt")));
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    // The report tables were filled all the same.
    QCOMPARE(working.count(QStringLiteral("anwan")), 1);
}

// No working database is created here, so opening the window through its factory reports one error
// naming the database file, and the grade list stays empty.
void TestReportsWindow::missingWorkingDatabaseIsReported()
{
    SchoolFixture fx;
    testsupport::FactoryWindow opened(testsupport::withRecordingSink<reports::createReportsWindow>,
                                      fx.locations());
    QCOMPARE(opened.window->objectName(), QStringLiteral("Form2"));
    QCOMPARE(opened.dialogs.calls().size(), 1);
    QVERIFY(opened.dialogs.last().text.contains(QStringLiteral("Tavrin.mdb")));
    QCOMPARE(opened.get<QComboBox>(QStringLiteral("Combo1"))->count(), 0);
}

// Escape in a study-day box must not close the window; only the exit button does.
void TestReportsWindow::exitCloses()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillSchool(working);
    Form2 f(fx);
    QVERIFY(f.showActive());
    // No cancel button: Escape, also in a study-day box, leaves the window open.
    QTest::mouseClick(f.command(QStringLiteral("Command1")), Qt::LeftButton);
    QTest::keyClick(f.text1(), Qt::Key_Escape);
    QVERIFY(f.window.isVisible());
    QTest::mouseClick(f.command(QStringLiteral("Command6")), Qt::LeftButton);
    QVERIFY(!f.window.isVisible());
}

// Q_OBJECT in a .cpp file needs the moc output included at its end, as done on the next line.
TAVRIN_TEST_MAIN(TestReportsWindow)
#include "tst_reportswindow.moc"
