#include "Fixtures.h"
#include "TestMain.h"

#include "ui/Dialogs.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTextEdit>

// The real error box: the sentence in its text, the technical words only
// behind its details button.
class TestDialogs : public QObject
{
    Q_OBJECT
private slots:
    void errorBoxKeepsDetailsBehindItsButton();
    void errorBoxWithoutDetailsHasNoButton();
};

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

TAVRIN_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
