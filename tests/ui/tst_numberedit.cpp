/*
 * Tests the number box through keys and the clipboard, for values up to 99. Typed characters other
 * than digits are dropped, and a digit that would pass 99 is refused. An emptied box is refilled
 * with 0 and selected, and Backspace can be switched off. A paste is taken whole only when it is a
 * number that fits, with Arabic-Indic and Persian digits read as ASCII ones; otherwise it is
 * ignored.
 */
#include "TestMain.h"

#include "ui/NumberEdit.h"

#include <QClipboard>

class TestNumberEdit : public QObject
{
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void emptiedBoxIsRefilledAndSelected();
    void backspaceCanBeTurnedOff();
    void pasteOnlyFittingNumbers_data();
    void pasteOnlyFittingNumbers();
};

void TestNumberEdit::typing_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits") << "12"
                            << "12";
    QTest::newRow("letters dropped") << "1a-2"
                                     << "12";
    QTest::newRow("third digit over 99 refused") << "123"
                                                 << "12";
    QTest::newRow("blank dropped") << " 7"
                                   << "7";
}

void TestNumberEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    ui::NumberEdit edit;
    edit.setText(QStringLiteral("0"));
    edit.show();
    edit.setFocus();
    // Selecting the starting 0 lets the first key replace it, so "123" shows 12 only because the 3
    // would make 123.
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.text(), expected);
}

void TestNumberEdit::emptiedBoxIsRefilledAndSelected()
{
    ui::NumberEdit edit;
    edit.setText(QStringLiteral("5"));
    edit.show();
    edit.setFocus();
    // The cursor goes after the last digit without selecting, so Backspace removes the only digit
    // and empties the box.
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("0"));
    // The refilled 0 is selected so the next digit replaces it: pressing 5 gives 5, not 05.
    QCOMPARE(edit.selectedText(), QStringLiteral("0"));
    QTest::keyClick(&edit, Qt::Key_5);
    QCOMPARE(edit.text(), QStringLiteral("5"));
}

void TestNumberEdit::backspaceCanBeTurnedOff()
{
    ui::NumberEdit edit;
    edit.setBackspaceAllowed(false);
    edit.setText(QStringLiteral("25"));
    edit.show();
    edit.setFocus();
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QCOMPARE(edit.text(), QStringLiteral("25"));
}

void TestNumberEdit::pasteOnlyFittingNumbers_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "42"
                            << "42";
    QTest::newRow("too big") << "120"
                             << "7";
    QTest::newRow("text") << "abc"
                          << "7";
    QTest::newRow("mixed") << "4x"
                           << "7";
    QTest::newRow("arabic-indic digits") << "٤٢"
                                         << "42";
    QTest::newRow("persian digits") << "۴۲"
                                    << "42";
    QTest::newRow("arabic-indic too big") << "١٢٠"
                                          << "7";
}

void TestNumberEdit::pasteOnlyFittingNumbers()
{
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    ui::NumberEdit edit;
    edit.setText(QStringLiteral("7"));
    edit.show();
    edit.setFocus();
    // With all text selected, a paste replaces it; a refused paste leaves the 7 in place.
    edit.selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    edit.paste();
    QCOMPARE(edit.text(), expected);
}

TAVRIN_TEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
