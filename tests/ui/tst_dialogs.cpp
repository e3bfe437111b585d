#include "Fixtures.h"
#include "TestMain.h"

#include "ui/Dialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>

Q_DECLARE_METATYPE(ui::Dialogs::Buttons)

// The real error box: the sentence in its text, the technical words only
// behind its details button.
class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void errorBoxKeepsDetailsBehindItsButton();
    void errorBoxWithoutDetailsHasNoButton();
    void defaultButton_data();
    void defaultButton();
    void buttonsShowTheirWords();
    void inputBoxButtonsShowTheirWords();
    void choiceBoxAnswersWithTheButtonPressed_data();
    void choiceBoxAnswersWithTheButtonPressed();
    void fileDialogInArabicWithPathsLeftToRight();
};

namespace {

// Every button of a dialog's button box shows its whole word: no icon beside
// it and at least the text's width inside the frame.
void checkButtonsFit(QWidget *dialog)
{
    const QList<QDialogButtonBox *> boxes = dialog->findChildren<QDialogButtonBox *>();
    QVERIFY(!boxes.isEmpty());
    for (QDialogButtonBox *box : boxes) {
        for (QAbstractButton *b : box->buttons()) {
            QVERIFY2(b->icon().isNull(), qPrintable(b->text()));
            const int text = b->fontMetrics().horizontalAdvance(b->text());
            QVERIFY2(b->width() >= text + 16, qPrintable(b->text()));
        }
    }
}

} // namespace

void TestDialogs::errorBoxKeepsDetailsBehindItsButton()
{
    const QString sentence =
        QStringLiteral("الجدول st_missing غير موجود في قاعدة البيانات \u2066/tmp/maAREF.mdb\u2069");
    const QString details = QStringLiteral("no such table: st_missing [SELECT * FROM st_missing]");
    const auto box = ui::QtDialogs::errorBox(nullptr, sentence, details);
    QCOMPARE(box->windowTitle(), QStringLiteral("خطأ"));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), sentence);
    QCOMPARE(box->detailedText(), details);
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);

    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    auto *detailsView = box->findChild<QTextEdit *>();
    QVERIFY(detailsView);
    QVERIFY(!detailsView->isVisible());
    // The details button is the one that is not OK; Qt's Arabic words name it.
    QPushButton *toggle = nullptr;
    for (QPushButton *b : box->findChildren<QPushButton *>()) {
        if (b != box->button(QMessageBox::Ok))
            toggle = b;
    }
    QVERIFY(toggle);
    QVERIFY2(!toggle->text().contains(QStringLiteral("Details")), qPrintable(toggle->text()));
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(detailsView->isVisible());
    QCOMPARE(detailsView->toPlainText(), details);
    testsupport::saveScreenshot(box.get(), QStringLiteral("error-details"));
}

void TestDialogs::errorBoxWithoutDetailsHasNoButton()
{
    const auto box = ui::QtDialogs::errorBox(nullptr, QStringLiteral("تعذر الحفظ"), {});
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    QCOMPARE(box->findChildren<QPushButton *>().size(), 1);
    QVERIFY(!box->findChild<QTextEdit *>());
}

void TestDialogs::defaultButton_data()
{
    QTest::addColumn<ui::Dialogs::Buttons>("buttons");
    QTest::addColumn<QMessageBox::StandardButton>("defaultButton");
    QTest::newRow("question") << ui::Dialogs::Buttons::OkCancel << QMessageBox::Ok;
    // Before a deletion Enter keeps the data.
    QTest::newRow("deletion") << ui::Dialogs::Buttons::OkCancelSafe << QMessageBox::Cancel;
    QTest::newRow("yes or no") << ui::Dialogs::Buttons::YesNo << QMessageBox::Yes;
}

void TestDialogs::defaultButton()
{
    QFETCH(ui::Dialogs::Buttons, buttons);
    QFETCH(QMessageBox::StandardButton, defaultButton);
    const auto box =
        ui::QtDialogs::messageBox(nullptr, QStringLiteral("حذف؟"), QStringLiteral("تحذير"),
                                  ui::Dialogs::Icon::Question, buttons);
    QCOMPARE(box->standardButton(box->defaultButton()), defaultButton);
    QCOMPARE(box->layoutDirection(), Qt::RightToLeft);
}

// A desktop style that puts icons on dialog buttons pushes the Arabic word
// out of the button when laid out right to left: the facade takes them off.
void TestDialogs::buttonsShowTheirWords()
{
    QMessageBox box;
    box.setLayoutDirection(Qt::RightToLeft);
    box.setText(QStringLiteral("هل تريد الحفظ؟"));
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Save | QMessageBox::Cancel);
    for (QAbstractButton *b : box.buttons())
        b->setIcon(box.style()->standardIcon(QStyle::SP_DialogOkButton));
    ui::fitDialogButtons(&box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    checkButtonsFit(&box);
    for (QAbstractButton *b : box.buttons())
        QVERIFY2(!b->text().contains(QLatin1String("OK")), qPrintable(b->text())); // Arabic words

    const auto real = ui::QtDialogs::messageBox(nullptr, QStringLiteral("تم الحفظ"), {},
                                                ui::Dialogs::Icon::Information,
                                                ui::Dialogs::Buttons::OkCancelSafe);
    real->show();
    QVERIFY(QTest::qWaitForWindowExposed(real.get()));
    checkButtonsFit(real.get());
    testsupport::saveScreenshot(real.get(), QStringLiteral("message-box"));
}

void TestDialogs::inputBoxButtonsShowTheirWords()
{
    ui::QtDialogs dialogs;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog)
            return;
        checkButtonsFit(dialog);
        checked = !QTest::currentTestFailed();
        testsupport::saveScreenshot(dialog, QStringLiteral("input-box"));
        static_cast<QDialog *>(dialog)->reject(); // closed whatever the checks found
    });
    QVERIFY(!dialogs.input(nullptr, QStringLiteral("رقم الشهر"), QStringLiteral("الشهر"), {}));
    QVERIFY(checked);
}

void TestDialogs::choiceBoxAnswersWithTheButtonPressed_data()
{
    QTest::addColumn<int>("press"); // a button's index; -1 presses Escape, -2 Enter
    QTest::addColumn<int>("answer");
    QTest::newRow("the first") << 0 << 0;
    QTest::newRow("the second") << 1 << 1;
    QTest::newRow("Escape leaves by the last") << -1 << 2;
    QTest::newRow("Enter takes the default") << -2 << 1;
}

// The box of several named choices: each button shows its whole words, and
// the answer is the index of the one pressed.
void TestDialogs::choiceBoxAnswersWithTheButtonPressed()
{
    QFETCH(int, press);
    QFETCH(int, answer);
    const QStringList choices{QStringLiteral("اختيار مجلد المدارس…"),
                              QStringLiteral("فتح مدرسة العرض"), QStringLiteral("خروج")};
    ui::QtDialogs dialogs;
    bool checked = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        checkButtonsFit(box);
        QCOMPARE(box->buttons().size(), 3);
        testsupport::saveScreenshot(box, QStringLiteral("choice-box"));
        checked = !QTest::currentTestFailed();
        if (press >= 0) {
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == choices.at(press))
                    b->click();
            }
        } else {
            QTest::keyClick(box, press == -1 ? Qt::Key_Escape : Qt::Key_Return);
        }
        if (box->isVisible())
            box->reject(); // closed whatever the checks found
    });
    QCOMPARE(dialogs.choose(nullptr, QStringLiteral("هذا الملف غير موجود"),
                            QStringLiteral("Tavrin"), ui::Dialogs::Icon::Warning, choices, 1),
             answer);
    QVERIFY(checked);
}

// Qt's own file dialog speaks Arabic, the kinds of entry its translation
// lacks included, and shows file and folder names left to right.
void TestDialogs::fileDialogInArabicWithPathsLeftToRight()
{
    QCOMPARE(
        QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
        QStringLiteral("مجلد"));
    // A word Qt's translation has stays Qt's.
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:").isEmpty(), false);
    QVERIFY(QCoreApplication::translate("QFileDialog", "Look in:") != QStringLiteral("Look in:"));
    QFileDialog dialog(nullptr, QStringLiteral("حفظ"), QDir::tempPath());
    ui::setUpFileDialog(dialog);
    QCOMPARE(dialog.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->layoutDirection(),
             Qt::LeftToRight);
    QCOMPARE(dialog.findChild<QComboBox *>(QStringLiteral("lookInCombo"))->layoutDirection(),
             Qt::LeftToRight);
}

TAVRIN_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
