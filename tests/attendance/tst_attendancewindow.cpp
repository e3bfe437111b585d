/*
 * Exercises the attendance window through QtTest. Each slot builds a fresh Window fixture, then
 * clicks and types as a user would. It then checks three things: widget state, the message boxes
 * recorded by ScriptedDialogs, and the statement column read back from the school database.
 * fillSchool seeds fixed absence records, so every statement the window writes has a known pair of
 * counts. The school is seeded before the window is created, and later reads reopen the database
 * file, so they see what the window wrote.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "attendance/AttendanceStatements.h"
#include "attendance/AttendanceWindows.h"
#include "ui/Geometry.h"

#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

// Private slots run in declaration order, one fresh window per slot; a slot with a matching _data
// slot runs once per data row.
class TestAttendanceWindow : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndStartState();
    void rangeSwitch();
    void dateFieldsTakeDigitsOnly();
    void focusSelectsWholeField();
    void leavingAFieldChecksIt_data();
    void leavingAFieldChecksIt();
    void severalOffendingFieldsGiveSeveralBoxes();
    void refusedFieldKeepsClicksFromActing();
    void writeTerms_data();
    void writeTerms();
    void writeRangeTypedInTheFields();
    void refusalsShowErrorBoxes_data();
    void refusalsShowErrorBoxes();
    void clearEmptiesEnrolledStatements();
    void engineErrorIsShown();
    void exitCloses();
    void centredOnScreenWhereverTheMenuIs();
};

namespace {

// Title expected on every refusal or failure box.
const QString errorTitle = QStringLiteral("خطأ");
// Title expected on the boxes that report a successful write or clear.
const QString doneTitle = QStringLiteral("تمام");

// A school with the term-case student S1 (2 excused records in term 1,
// 3 excused and 1 unexcused in term 2, all dated in 1430), a student
// without records and one who has left; every statement reads "old".
void fillSchool(data::Database &db)
{
    // The trailing numbers place each student; L1's extra argument is what makes it the student
    // who has left, whose statement the window must never touch.
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("S2"), {QStringLiteral("خالد")}, 1, 2);
    SchoolFixture::addStudent(db, QStringLiteral("L1"), {QStringLiteral("سالم")}, 1, 1, 1001);
    // Arguments after the student are the record id, the kind ("1" excused, "2" unexcused), the
    // term, and day, month, year; these two are S1's term 1 absences.
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 1, QStringLiteral("1"), 1, 3, 4, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 2, QStringLiteral("1"), 1, 4, 4, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 3, QStringLiteral("1"), 2, 1, 8, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 4, QStringLiteral("1"), 2, 2, 8, 1430);
    // Dated 31/8, which a range ending in month 8 does not count (see writeRangeTypedInTheFields).
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 5, QStringLiteral("1"), 2, 31, 8, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 6, QStringLiteral("2"), 2, 30, 8, 1430);
    // Without a condition the update sets every row, so any statement left as "old" afterwards was
    // not rewritten.
    db.update(QStringLiteral("st_student"), {{QStringLiteral("mwazab_1"), QStringLiteral("old")}});
}

// Reads a student's statement by number; a null column comes back as an empty QString, which the
// clear test relies on.
QString statementOf(const data::Database &db, const QString &numberh)
{
    return db.scalar(QStringLiteral("SELECT mwazab_1 FROM st_student WHERE numberh = ?"), {numberh})
        .toString();
}

// One window per test over its own fixture school; members are destroyed in reverse order, so the
// dialog goes before the ScriptedDialogs and fixture it was handed.
struct Window
{
    SchoolFixture fx;
    ScriptedDialogs dialogs;
    std::unique_ptr<QDialog> dialog;

    // With withSchool false no school file exists, which is how engineErrorIsShown makes every
    // database call fail.
    explicit Window(bool withSchool = true)
    {
        if (withSchool) {
            // The database handle lives only in this block, so seeding is finished before the
            // window opens the file.
            data::Database db = fx.createSchool();
            fillSchool(db);
        }
        dialog.reset(attendance::createAttendanceWindow(fx.locations(), dialogs, nullptr));
        dialog->show();
        // Key clicks and focus checks need the window active; failing that only warns, so the
        // later assertions report the real symptom.
        QApplication::setActiveWindow(dialog.get());
        if (!QTest::qWaitForWindowActive(dialog.get()))
            qWarning("attendance window did not become active");
    }

    template <typename T> T *get(const QString &name) const
    {
        return testsupport::child<T>(*dialog, name);
    }
    QCheckBox *check(int n) const { return get<QCheckBox>(QStringLiteral("Check%1").arg(n)); }
    QLineEdit *date(int i) const { return get<QLineEdit>(QStringLiteral("Text1(%1)").arg(i)); }
    QPushButton *command(int n) const
    {
        return get<QPushButton>(QStringLiteral("Command%1").arg(n));
    }
    void click(QWidget *w) const { QTest::mouseClick(w, Qt::LeftButton); }
    // Opens the file anew on each call, so reads reflect whatever the window has written by then.
    data::Database school() const { return data::Database::open(fx.locations().schoolDbPath); }

    // Ticks the range and types a date into each field, leaving by Tab.
    void typeRange(const QStringList &values)
    {
        // Clicking only when unticked matters because a second click would untick the range and
        // disable the fields again.
        if (!check(3)->isChecked())
            click(check(3));
        for (int i = 0; i < 6; ++i) {
            date(i)->setFocus();
            // values.value returns an empty string past the list's end, so a short list leaves the
            // remaining fields empty.
            QTest::keyClicks(date(i), values.value(i));
            // Tab is what triggers the leaving check, so each value is validated as it would be by
            // hand.
            QTest::keyClick(date(i), Qt::Key_Tab);
        }
    }
};

// Layout is specified in twips and passed through ui::twips, the same conversion the window uses,
// so geometry compares exactly.
QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(ui::twips(left), ui::twips(top), ui::twips(width), ui::twips(height));
}

} // namespace

void TestAttendanceWindow::layoutAndStartState()
{
    Window w;
    QDialog &d = *w.dialog;
    QCOMPARE(d.objectName(), QStringLiteral("Form10"));
    QCOMPARE(d.windowTitle(), QStringLiteral("تسجيل المواظبة"));
    // Fixed size, RTL direction and no maximize button are all part of the expected start state.
    QCOMPARE(d.size(), QSize(ui::twips(6975), ui::twips(4530)));
    QCOMPARE(d.layoutDirection(), Qt::RightToLeft);
    QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));

    QCOMPARE(w.get<QLabel>(QStringLiteral("Label1"))->text(),
             QStringLiteral("تسجيل المواظبة للصفوف الأولية"));
    QCOMPARE(w.get<QLabel>(QStringLiteral("Label1"))->geometry(), twipsRect(360, 120, 6255, 975));
    const QStringList checkCaptions{QStringLiteral("غياب الفصل الأول"),
                                    QStringLiteral("غياب الفصل الثاني"),
                                    QStringLiteral("تحديد فترة")};
    const QList<QRect> checkPlaces{twipsRect(4080, 1440, 2415, 375),
                                   twipsRect(4080, 1920, 2415, 495),
                                   twipsRect(4080, 2520, 2415, 495)};
    // At start all three ticks are free and unticked; only the range tick later disables the other
    // two.
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(w.check(n)->text(), checkCaptions.at(n - 1));
        QCOMPARE(w.check(n)->geometry(), checkPlaces.at(n - 1));
        QVERIFY(!w.check(n)->isChecked());
        QVERIFY(w.check(n)->isEnabled());
    }
    const QStringList commandCaptions{QStringLiteral("تسجيل المواظبة"),
                                      QStringLiteral("مسح المواظبة"), QStringLiteral("خروج")};
    for (int n = 1; n <= 3; ++n) {
        QCOMPARE(w.command(n)->text(), commandCaptions.at(n - 1));
        // Buttons stack 720 twips apart: button 1 at top 1200, button 2 at 1920, button 3 at 2640.
        QCOMPARE(w.command(n)->geometry(), twipsRect(360, 1200 + (n - 1) * 720, 3015, 615));
        // No button is autoDefault, which is why Return in a date field presses nothing.
        QVERIFY(!w.command(n)->autoDefault());
    }
    auto *panel = w.get<QFrame>(QStringLiteral("Picture1"));
    QCOMPARE(panel->geometry(), twipsRect(1560, 3600, 5175, 735));
    QCOMPARE(w.get<QLabel>(QStringLiteral("Label2(0)"))->text(), QStringLiteral("من"));
    QCOMPARE(w.get<QLabel>(QStringLiteral("Label2(1)"))->text(), QStringLiteral("إلى"));
    QCOMPARE(w.get<QLabel>(QStringLiteral("Label2(0)"))->geometry(),
             twipsRect(4320, 120, 615, 405));
    QCOMPARE(w.get<QLabel>(QStringLiteral("Label2(1)"))->geometry(),
             twipsRect(1920, 120, 615, 405));
    // Field i sits at lefts[i]; the order runs right to left, day, month, year for "from" (0–2),
    // then the same for "to" (3–5).
    const QList<int> lefts{3840, 3360, 2640, 1440, 960, 240};
    for (int i = 0; i < 6; ++i) {
        QLineEdit *f = w.date(i);
        QCOMPARE(f->parentWidget(), panel);
        // Every third field (i = 2, 5) is a year, wider and taking four characters; day and month
        // take two.
        QCOMPARE(f->geometry(), twipsRect(lefts.at(i), 120, i % 3 == 2 ? 735 : 495, 405));
        QCOMPARE(f->maxLength(), i % 3 == 2 ? 4 : 2);
        QVERIFY(f->text().isEmpty());
        // Until the range is ticked the date fields and their labels are disabled.
        QVERIFY(!f->isEnabled());
    }
    QVERIFY(!w.get<QLabel>(QStringLiteral("Label2(0)"))->isEnabled());
    QVERIFY(!w.get<QLabel>(QStringLiteral("Label2(1)"))->isEnabled());
    testsupport::saveScreenshot(&d, QStringLiteral("Form10"));
}

void TestAttendanceWindow::rangeSwitch()
{
    Window w;
    // Term ticks combine freely; both may be on at once.
    w.click(w.check(1));
    w.click(w.check(2));
    QVERIFY(w.check(1)->isChecked() && w.check(2)->isChecked());

    // Ticking the range clears and disables both term ticks, enables the date row, and puts focus
    // in field 0.
    w.click(w.check(3));
    QVERIFY(w.check(3)->isChecked());
    QVERIFY(!w.check(1)->isChecked() && !w.check(2)->isChecked());
    QVERIFY(!w.check(1)->isEnabled() && !w.check(2)->isEnabled());
    for (int i = 0; i < 6; ++i)
        QVERIFY(w.date(i)->isEnabled());
    QVERIFY(w.get<QLabel>(QStringLiteral("Label2(0)"))->isEnabled());
    QVERIFY(w.get<QLabel>(QStringLiteral("Label2(1)"))->isEnabled());
    QCOMPARE(QApplication::focusWidget(), w.date(0));

    w.typeRange({"5", "9", "1430", "3", "10", "1430"});
    testsupport::saveScreenshot(w.dialog.get(), QStringLiteral("Form10-range"));

    // Unticking restores the term ticks, still unticked, and disables the date row again.
    w.click(w.check(3));
    QVERIFY(!w.check(3)->isChecked());
    QVERIFY(w.check(1)->isEnabled() && w.check(2)->isEnabled());
    QVERIFY(!w.check(1)->isChecked() && !w.check(2)->isChecked());
    for (int i = 0; i < 6; ++i)
        QVERIFY(!w.date(i)->isEnabled());
    QVERIFY(!w.get<QLabel>(QStringLiteral("Label2(0)"))->isEnabled());
    QCOMPARE(w.date(2)->text(), QStringLiteral("1430")); // the fields keep their texts
    // Valid values throughout, so no box was raised.
    QVERIFY(w.dialogs.calls().isEmpty());
}

void TestAttendanceWindow::dateFieldsTakeDigitsOnly()
{
    Window w;
    w.click(w.check(3));
    QLineEdit *day = w.date(0);
    // Only the digit 1 is kept; the letter and the dash are dropped.
    QTest::keyClicks(day, QStringLiteral("a1-"));
    // The Arabic keyboard layout's ٢ is a 2.
    QTest::sendKeyEvent(QTest::Click, day, Qt::Key_unknown, QString(QChar(0x0662)), {});
    QTest::keyClicks(day, QStringLiteral(" 9"));
    // The space is refused, and 9 would make a third character, which maxLength 2 stops.
    QCOMPARE(day->text(), QStringLiteral("12"));

    QTest::keyClick(day, Qt::Key_Backspace);
    // Backspace is swallowed, leaving the text as it was.
    QCOMPARE(day->text(), QStringLiteral("12"));
    QTest::keyClick(day, Qt::Key_Home);
    QTest::keyClick(day, Qt::Key_Delete);
    // With the cursor at the start, Delete removes the 1 from "12".
    QCOMPARE(day->text(), QStringLiteral("2")); // Delete still corrects a field
    QTest::keyClick(day, Qt::Key_Return);       // presses no button
    QVERIFY(w.dialogs.calls().isEmpty());

    QLineEdit *year = w.date(2);
    year->setFocus();
    QTest::keyClicks(year, QStringLiteral("143012"));
    // Six typed digits stop at the year field's four.
    QCOMPARE(year->text(), QStringLiteral("1430"));
}

void TestAttendanceWindow::focusSelectsWholeField()
{
    Window w;
    w.click(w.check(3));
    w.date(1)->setText(QStringLiteral("11"));
    w.date(4)->setText(QStringLiteral("7"));
    // Ticking the range left focus in field 0, so Tab moves to field 1.
    QTest::keyClick(w.date(0), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), w.date(1));
    // Entering a field by Tab selects its whole text, so typing replaces it.
    QCOMPARE(w.date(1)->selectedText(), QStringLiteral("11"));
    w.click(w.date(4));
    QCOMPARE(QApplication::focusWidget(), w.date(4));
    // Entering by mouse also selects the whole text, not just placing the cursor.
    QCOMPARE(w.date(4)->selectedText(), QStringLiteral("7"));
}

void TestAttendanceWindow::leavingAFieldChecksIt_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    // The rows fix the accepted ranges as day 1–30, month 1–12 and year 1400–1500, with the same
    // limits on the "to" fields.
    QTest::addColumn<QString>("expected"); // empty: passes
    using namespace attendance;
    QTest::newRow("day 0") << 0 << "0" << texts::dayOutOfRange;
    QTest::newRow("day 31") << 0 << "31" << texts::dayOutOfRange;
    QTest::newRow("day 30") << 0 << "30" << QString();
    QTest::newRow("month 13") << 1 << "13" << texts::monthOutOfRange;
    QTest::newRow("month 0") << 1 << "0" << texts::monthOutOfRange;
    QTest::newRow("month 12") << 1 << "12" << QString();
    QTest::newRow("year 1399") << 2 << "1399" << texts::yearOutOfRange;
    QTest::newRow("year 1400") << 2 << "1400" << QString();
    QTest::newRow("to-day 31") << 3 << "31" << texts::dayOutOfRange;
    QTest::newRow("to-month 13") << 4 << "13" << texts::monthOutOfRange;
    QTest::newRow("to-year 1500") << 5 << "1500" << QString();
    QTest::newRow("to-year 1501") << 5 << "1501" << texts::yearOutOfRange;
}

void TestAttendanceWindow::leavingAFieldChecksIt()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    Window w;
    w.click(w.check(3));
    QLineEdit *f = w.date(field);
    f->setFocus();
    QTest::keyClicks(f, value);
    QTest::keyClick(f, Qt::Key_Tab);

    if (expected.isEmpty()) {
        QVERIFY(w.dialogs.calls().isEmpty());
        // A passing value lets Tab move focus on.
        QVERIFY(QApplication::focusWidget() != f);
        return;
    }
    // A refused value gives exactly one critical OK box, then returns focus to the field with its
    // text selected for retyping.
    QCOMPARE(w.dialogs.messageTexts(), QStringList{expected});
    QCOMPARE(w.dialogs.last().title, errorTitle);
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Critical);
    QCOMPARE(w.dialogs.last().buttons, ui::Dialogs::Buttons::Ok);
    QCOMPARE(QApplication::focusWidget(), f);
    QCOMPARE(f->selectedText(), value);
}

void TestAttendanceWindow::severalOffendingFieldsGiveSeveralBoxes()
{
    Window w;
    w.click(w.check(3));
    // setText raises no leaving check, so these two bad values wait unchecked.
    w.date(5)->setText(QStringLiteral("1501"));
    w.date(1)->setText(QStringLiteral("13"));
    w.date(0)->setFocus();
    QTest::keyClicks(w.date(0), QStringLiteral("31"));
    // Leaving field 0 checks the whole row: one box per offending field in field order, field 0
    // first, then 1, then 5.
    QTest::keyClick(w.date(0), Qt::Key_Tab);
    using namespace attendance;
    QCOMPARE(w.dialogs.messageTexts(),
             QStringList({texts::dayOutOfRange, texts::monthOutOfRange, texts::yearOutOfRange}));
    QCOMPARE(QApplication::focusWidget(), w.date(0));
    // Focus returns to the field being left, while the year field's text ends selected.
    QCOMPARE(w.date(5)->selectedText(), QStringLiteral("1501"));
}

void TestAttendanceWindow::refusedFieldKeepsClicksFromActing()
{
    Window w;
    w.typeRange({"5", "9", "1430", "3", "10", "1430"});
    w.date(0)->setFocus();
    // Typing "45" makes the day invalid while focus is still inside the field.
    QTest::keyClicks(w.date(0), QStringLiteral("45"));

    // The button click first makes focus leave field 0, so the refusal happens and the write never
    // runs.
    w.click(w.command(1));
    QCOMPARE(w.dialogs.messageTexts(), QStringList{attendance::texts::dayOutOfRange});
    QCOMPARE(QApplication::focusWidget(), w.date(0));
    QCOMPARE(statementOf(w.school(), QStringLiteral("S1")), QStringLiteral("old"));

    // The range tick does not act either: it stays checked, focus stays in field 0, and the second
    // box is another refusal.
    w.click(w.check(3));
    QVERIFY(w.check(3)->isChecked());
    QCOMPARE(QApplication::focusWidget(), w.date(0));
    QCOMPARE(w.dialogs.calls().size(), 2);

    // Corrected, the next click works.
    QTest::keyClicks(w.date(0), QStringLiteral("25"));
    w.click(w.command(1));
    QCOMPARE(w.dialogs.messageTexts().last(), attendance::texts::written);
}

void TestAttendanceWindow::writeTerms_data()
{
    QTest::addColumn<bool>("term1");
    QTest::addColumn<bool>("term2");
    QTest::addColumn<QString>("expected");
    // From the seed data: term 1 holds 2 excused and 0 unexcused; both terms give 2+3 excused and
    // 1 unexcused; term 2 alone gives 3 and 1.
    QTest::newRow("Check1 alone") << true << false << attendance::statementText(2, 0);
    QTest::newRow("both") << true << true << attendance::statementText(5, 1);
    QTest::newRow("Check2 alone") << false << true << attendance::statementText(3, 1);
}

void TestAttendanceWindow::writeTerms()
{
    QFETCH(bool, term1);
    QFETCH(bool, term2);
    QFETCH(QString, expected);
    Window w;
    if (term1)
        w.click(w.check(1));
    if (term2)
        w.click(w.check(2));
    w.click(w.command(1));

    QCOMPARE(w.dialogs.messageTexts(), QStringList{attendance::texts::written});
    QCOMPARE(w.dialogs.last().title, doneTitle);
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::None);
    const data::Database db = w.school();
    QCOMPARE(statementOf(db, QStringLiteral("S1")), expected);
    // S2 has no records, so it gets a statement of zero counts rather than staying "old".
    QCOMPARE(statementOf(db, QStringLiteral("S2")), attendance::statementText(0, 0));
    // L1 has left, so it keeps "old" whichever terms are ticked.
    QCOMPARE(statementOf(db, QStringLiteral("L1")), QStringLiteral("old"));
}

void TestAttendanceWindow::writeRangeTypedInTheFields()
{
    Window w;
    // 30/8 is the last date visited in month 8; the record on 31/8 is not counted.
    w.typeRange({"1", "8", "1430", "5", "9", "1430"});
    w.click(w.command(1));
    QCOMPARE(w.dialogs.messageTexts(), QStringList{attendance::texts::written});
    // The range includes 1/8 and 2/8 (excused) and 30/8 (unexcused), giving 2 and 1.
    QCOMPARE(statementOf(w.school(), QStringLiteral("S1")), attendance::statementText(2, 1));
}

void TestAttendanceWindow::refusalsShowErrorBoxes_data()
{
    // A range row is typed through typeRange before clicking write; the rows pin which refusal
    // text each kind of bad range gets.
    QTest::addColumn<QStringList>("range"); // empty: nothing ticked
    QTest::addColumn<QString>("expected");
    using namespace attendance;
    QTest::newRow("nothing ticked") << QStringList() << texts::noTermChosen;
    QTest::newRow("a field empty")
        << QStringList({"1", "3", "1430", "", "3", "1430"}) << texts::datesIncomplete;
    QTest::newRow("exactly one year")
        << QStringList({"1", "3", "1430", "1", "3", "1431"}) << texts::datesWrong;
    QTest::newRow("more than a year")
        << QStringList({"1", "3", "1430", "5", "3", "1432"}) << texts::datesWrong;
}

void TestAttendanceWindow::refusalsShowErrorBoxes()
{
    QFETCH(QStringList, range);
    QFETCH(QString, expected);
    Window w;
    if (!range.isEmpty())
        w.typeRange(range);
    // The bad ranges pass each field's own check; refusal comes only on clicking write.
    QVERIFY(w.dialogs.calls().isEmpty());
    w.click(w.command(1));
    QCOMPARE(w.dialogs.messageTexts(), QStringList{expected});
    QCOMPARE(w.dialogs.last().title, errorTitle);
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Critical);
    // A refused write leaves every statement as seeded.
    QCOMPARE(statementOf(w.school(), QStringLiteral("S1")), QStringLiteral("old"));
    QCOMPARE(statementOf(w.school(), QStringLiteral("S2")), QStringLiteral("old"));
}

void TestAttendanceWindow::clearEmptiesEnrolledStatements()
{
    Window w;
    w.click(w.command(2));
    QCOMPARE(w.dialogs.messageTexts(), QStringList{attendance::texts::cleared});
    QCOMPARE(w.dialogs.last().title, doneTitle);
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::None);
    const data::Database db = w.school();
    // Clearing empties every enrolled student's statement; L1, who has left, still reads "old".
    QCOMPARE(statementOf(db, QStringLiteral("S1")), QString());
    QCOMPARE(statementOf(db, QStringLiteral("S2")), QString());
    QCOMPARE(statementOf(db, QStringLiteral("L1")), QStringLiteral("old"));
}

void TestAttendanceWindow::engineErrorIsShown()
{
    Window w(false); // no school database at all
    w.click(w.check(1));
    w.click(w.command(1));
    // Each command is tried after the previous failure to show the window still acts after an
    // error.
    w.click(w.command(2));
    QCOMPARE(w.dialogs.calls().size(), 2);
    for (const ScriptedDialogs::Call &call : w.dialogs.calls()) {
        QCOMPARE(call.title, errorTitle);
        QCOMPARE(call.icon, ui::Dialogs::Icon::Critical);
        // Each failure box must mention maAREF.mdb.
        QVERIFY(call.text.contains(QStringLiteral("maAREF.mdb")));
    }
    QVERIFY(w.dialogs.calls().at(0).text.startsWith(attendance::texts::writeFailed));
    QVERIFY(w.dialogs.calls().at(1).text.startsWith(attendance::texts::clearFailed));
    // A database failure leaves the window open.
    QVERIFY(w.dialog->isVisible());
}

void TestAttendanceWindow::exitCloses()
{
    Window w;
    w.click(w.command(3));
    // Exit hides the window without any box.
    QVERIFY(!w.dialog->isVisible());
    QVERIFY(w.dialogs.calls().isEmpty());
}

void TestAttendanceWindow::centredOnScreenWhereverTheMenuIs()
{
    SchoolFixture fx;
    ScriptedDialogs dialogs;
    // The parent is a small widget at the screen's top-left; the window must still centre on the
    // screen, not on this parent.
    QWidget menu;
    menu.setGeometry(0, 0, 200, 150);
    menu.show();
    std::unique_ptr<QDialog> d(attendance::createAttendanceWindow(fx.locations(), dialogs, &menu));
    d->show();
    const QRect screen = d->screen()->availableGeometry();
    // Within the few pixels of the window frame.
    QVERIFY((d->frameGeometry().center() - screen.center()).manhattanLength() <= 6);
}

TAVRIN_TEST_MAIN(TestAttendanceWindow)
#include "tst_attendancewindow.moc"
