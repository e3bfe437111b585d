/*
 * Drives the absence percentage window through real key presses, clicks and the clipboard.
 * Text1(0) holds the study days and Text1(1) the absence days; Label2 shows the result and
 * Command1 computes it. typeInto acts like a user tabbing into a field, which selects its text so
 * that typing replaces it. Window shows and activates the window first so that focus and key
 * events reach it. The tests pin the layout, the computed values, the zero-study-days message, and
 * the input rules: digits only, at most three, a lone zero replaced by the next digit, and paste
 * accepted only for whole numbers up to 999.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "tools/PercentageWindow.h"
#include "tools/ToolWindows.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using testsupport::ScriptedDialogs;

class TestPercentageWindow : public QObject
{
    Q_OBJECT
private slots:
    void layoutAndStart();
    void computes_data();
    void computes();
    void zeroStudyDaysKeepsTheResult();
    void backspaceLeavesZeroSelected();
    void typedZeroIsReplacedByTheNextDigit();
    void lettersAreDropped();
    void pasteTakesOnlyWholeNumbers_data();
    void pasteTakesOnlyWholeNumbers();
    void escapeCloses();
};

namespace {

QLineEdit *field(QWidget &w, int index)
{
    // Index 0 is the study-days field and 1 the absence-days field, as layoutAndStart shows by
    // typing 30 then 10 for 33.33.
    return w.findChild<QLineEdit *>(QStringLiteral("Text1(%1)").arg(index));
}

QString result(QWidget &w)
{
    return w.findChild<QLabel *>(QStringLiteral("Label2"))->text();
}

// Puts the focus into a field, which selects its text, and types over it.
void typeInto(QWidget &w, int index, const QString &digits)
{
    QLineEdit *edit = field(w, index);
    // Setting focus on a field that already has it brings no new focus-in, so the focus first
    // moves to the other field. 1 - index picks that field for indexes 0 and 1.
    if (edit->hasFocus())
        field(w, 1 - index)->setFocus(Qt::TabFocusReason);
    edit->setFocus(Qt::TabFocusReason);
    QVERIFY(edit->hasFocus());
    // Checks that focusing selected the whole text, so the typed digits replace it rather than add
    // to it.
    QCOMPARE(edit->selectedText(), edit->text());
    QTest::keyClicks(edit, digits);
}

struct Window
{
    ScriptedDialogs dialogs;
    tools::PercentageWindow w{dialogs};
    Window()
    {
        w.show();
        w.activateWindow();
        // Focus and keyboard events need the active window. A failed wait only warns, and the
        // focus checks in typeInto then catch it.
        if (!QTest::qWaitForWindowActive(&w))
            qWarning("window not active");
    }
};

} // namespace

void TestPercentageWindow::layoutAndStart()
{
    Window win;
    QWidget &w = win.w;
    QCOMPARE(w.objectName(), QStringLiteral("Form7"));
    QCOMPARE(w.windowTitle(), QStringLiteral("حساب نسبة الغياب"));
    QCOMPARE(w.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(field(w, 0)->text(), QStringLiteral("0"));
    QCOMPARE(field(w, 1)->text(), QStringLiteral("0"));
    QCOMPARE(result(w), QStringLiteral("0"));
    auto *compute = w.findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(compute->text(), QStringLiteral("أحسب"));
    // Being the default button is what lets Return in a field compute, which computes relies on.
    QVERIFY(compute->isDefault());
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Command2"))->text(),
             QStringLiteral("خروج"));
    QStringList captions;
    for (const QLabel *label : w.findChildren<QLabel *>())
        captions << label->text();
    for (const char *caption : {"عدد أيام الدراسة", "عدد أيام الغياب", "نسبة الغياب"})
        QVERIFY(captions.contains(QString::fromUtf8(caption)));

    typeInto(w, 0, QStringLiteral("30"));
    typeInto(w, 1, QStringLiteral("10"));
    QTest::mouseClick(compute, Qt::LeftButton);
    QCOMPARE(result(w), QStringLiteral("33.33"));
    testsupport::saveScreenshot(&w, QStringLiteral("Form7"));
}

void TestPercentageWindow::computes_data()
{
    QTest::addColumn<QString>("study");
    QTest::addColumn<QString>("absence");
    QTest::addColumn<QString>("shown");
    QTest::newRow("30/10") << "30"
                           << "10"
                           << "33.33";
    QTest::newRow("8/1") << "8"
                         << "1"
                         << "12.5";
    QTest::newRow("20/10") << "20"
                           << "10"
                           << "50";
    QTest::newRow("150/1") << "150"
                           << "1"
                           << "0.67";
    QTest::newRow("10/15") << "10"
                           << "15"
                           << "150";
    QTest::newRow("160/23") << "160"
                            << "23"
                            << "14.38";
    QTest::newRow("160/49") << "160"
                            << "49"
                            << "30.62";
    QTest::newRow("800/1") << "800"
                           << "1"
                           << "0.12";
}

// Typed and computed with Enter, which presses the default button.
void TestPercentageWindow::computes()
{
    QFETCH(QString, study);
    QFETCH(QString, absence);
    QFETCH(QString, shown);
    Window win;
    typeInto(win.w, 0, study);
    typeInto(win.w, 1, absence);
    QCOMPARE(field(win.w, 0)->text(), study);
    QCOMPARE(field(win.w, 1)->text(), absence);
    // Return in the absence field, with no button clicked.
    QTest::keyClick(field(win.w, 1), Qt::Key_Return);
    QCOMPARE(result(win.w), shown);
    // No dialog: valid input computes without a message.
    QVERIFY(win.dialogs.calls().isEmpty());
}

void TestPercentageWindow::zeroStudyDaysKeepsTheResult()
{
    Window win;
    QWidget &w = win.w;
    typeInto(w, 0, QStringLiteral("8"));
    typeInto(w, 1, QStringLiteral("1"));
    QTest::keyClick(field(w, 1), Qt::Key_Return);
    QCOMPARE(result(w), QStringLiteral("12.5"));

    // Zero study days with 5 absences must be refused.
    typeInto(w, 0, QStringLiteral("0"));
    typeInto(w, 1, QStringLiteral("5"));
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(win.dialogs.calls().size(), 1);
    QCOMPARE(win.dialogs.last().text,
             QStringLiteral("    لا يمكن أن يكون عدد أيام الدراسة صفر    "));
    QCOMPARE(win.dialogs.last().title, QStringLiteral("Tavrin"));
    QCOMPARE(win.dialogs.last().icon, ui::Dialogs::Icon::None);
    QCOMPARE(win.dialogs.last().buttons, ui::Dialogs::Buttons::Ok);
    // After the message the study field has focus with its 0 selected, ready to be typed over, and
    // the previous result 12.5 stays.
    QVERIFY(field(w, 0)->hasFocus());
    QCOMPARE(field(w, 0)->selectedText(), QStringLiteral("0"));
    QCOMPARE(result(w), QStringLiteral("12.5"));
}

void TestPercentageWindow::backspaceLeavesZeroSelected()
{
    Window win;
    QLineEdit *study = field(win.w, 0);
    typeInto(win.w, 0, QStringLiteral("7"));
    QTest::keyClick(study, Qt::Key_Backspace);
    // Deleting the only digit leaves 0, selected, so the next digit replaces it instead of making
    // 05.
    QCOMPARE(study->text(), QStringLiteral("0"));
    QCOMPARE(study->selectedText(), QStringLiteral("0"));
    QTest::keyClick(study, Qt::Key_5);
    QCOMPARE(study->text(), QStringLiteral("5"));
}

void TestPercentageWindow::typedZeroIsReplacedByTheNextDigit()
{
    Window win;
    QLineEdit *absence = field(win.w, 1);
    typeInto(win.w, 1, QStringLiteral("05"));
    // The leading 0 is replaced by 5; in 120 the zero that follows other digits stays.
    QCOMPARE(absence->text(), QStringLiteral("5"));
    typeInto(win.w, 1, QStringLiteral("120"));
    QCOMPARE(absence->text(), QStringLiteral("120"));
}

void TestPercentageWindow::lettersAreDropped()
{
    Window win;
    QLineEdit *study = field(win.w, 0);
    // The letter, the space and the minus are dropped, leaving 12.
    typeInto(win.w, 0, QStringLiteral("1a2 -"));
    // Key_unknown with text sends a character that no Qt key code names.
    QTest::sendKeyEvent(QTest::Click, study, Qt::Key_unknown, QStringLiteral("ب"), {});
    QCOMPARE(study->text(), QStringLiteral("12"));
    // The Arabic keyboard layout's ٣ is a 3.
    QTest::sendKeyEvent(QTest::Click, study, Qt::Key_unknown, QStringLiteral("٣"), {});
    QCOMPARE(study->text(), QStringLiteral("123"));
    QTest::keyClicks(study, QStringLiteral("4"));
    QCOMPARE(study->text(), QStringLiteral("123")); // three digits at most
}

void TestPercentageWindow::pasteTakesOnlyWholeNumbers_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("number") << "42"
                            << "42";
    // Any rejected paste leaves the 7 typed before it.
    QTest::newRow("letters") << "abc"
                             << "7";
    QTest::newRow("digits and letters") << "12a"
                                        << "7";
    QTest::newRow("decimal") << "1.5"
                             << "7";
    QTest::newRow("negative") << "-3"
                              << "7";
    // 1000 has four digits, one more than the field allows.
    QTest::newRow("over 999") << "1000"
                              << "7";
    // Arabic-Indic digits are kept as the plain digits they stand for.
    QTest::newRow("arabic-indic digits") << "٤٢"
                                         << "42";
}

void TestPercentageWindow::pasteTakesOnlyWholeNumbers()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    Window win;
    typeInto(win.w, 0, QStringLiteral("7"));
    // Selecting all makes the paste replace the 7 instead of inserting next to it.
    field(win.w, 0)->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(field(win.w, 0), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(field(win.w, 0)->text(), kept);
}

void TestPercentageWindow::escapeCloses()
{
    // Built through the window factory; empty Locations are enough for this window.
    testsupport::FactoryWindow opened(tools::createPercentageWindow, data::Locations{});
    QDialog *w = opened.window.get();
    w->show();
    QVERIFY(w->isVisible());
    QTest::keyClick(opened.get<QLineEdit>(QStringLiteral("Text1(0)")), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    // Escape rejects the dialog rather than only hiding it.
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

TAVRIN_TEST_MAIN(TestPercentageWindow)
#include "tst_percentagewindow.moc"
