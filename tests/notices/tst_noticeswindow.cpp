/*
 * Tests the notices window through its named widgets. Scripted dialogs answer file prompts and
 * record messages, and a recording sink captures the reports the window prints. Each test builds a
 * school database with fill, runs the entry, opens the window on it and checks the grid and the
 * program store's register. The window relists the notices due after each save or level change.
 * When the register file is damaged, the window moves it aside and keeps saying so on reopening.
 */
#include "Fixtures.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "data/Database.h"
#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"
#include "followup/StudentCardWindow.h"
#include "notices/Notices.h"
#include "notices/NoticesWindow.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "sync/EntrySync.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace followup;
using namespace notices;
using testsupport::child;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

namespace {

// A school of two sections whose working database the entry built: 1001 at
// 3 unexcused days, 1002 at 5, 1003 at 2, 1004 (section ب) at 10.
data::Locations fill(SchoolFixture &fx)
{
    // School 12 with sections أ and ب of grade 1. Under the default levels 1001 (3 days) is due a
    // first notice, 1002 (5) a second, 1003 (2) nothing and 1004 (10) the pledge.
    data::Database school = fx.createSchool();
    SchoolFixture::addGrade(school, 1, QStringLiteral("الأول المتوسط"));
    SchoolFixture::addSection(school, 1, 1, QStringLiteral("أ"));
    SchoolFixture::addSection(school, 1, 2, QStringLiteral("ب"));
    const QList<std::pair<QString, int>> students{{QStringLiteral("1001"), 3},
                                                  {QStringLiteral("1002"), 5},
                                                  {QStringLiteral("1003"), 2},
                                                  {QStringLiteral("1004"), 10}};
    // Absence serials run on across students, so each absence gets its own number from 1 to 20.
    int serial = 0;
    for (const auto &[number, days] : students) {
        SchoolFixture::addStudent(school, number,
                                  {QStringLiteral("عبدالله"), QStringLiteral("محمد"),
                                   QStringLiteral("سعد"), QStringLiteral("الغامدي")},
                                  1, number == QStringLiteral("1004") ? 2 : 1);
        for (int i = 0; i < days; ++i)
            SchoolFixture::addAbsence(school, number, ++serial, QStringLiteral("2"), 1);
    }
    data::Locations loc = fx.locations();
    loc.schoolCode = QStringLiteral("12");
    data::installTemplates(loc.workDir);
    entrysync::runEntry(loc.schoolDbPath, loc.workingDbPath());
    return loc;
}

qint64 registered(const data::Locations &loc)
{
    // Opens a new store on each call, so the count reflects what is on disk at that moment.
    return data::ProgramStore(loc.workDir).database().count(QStringLiteral("NoticeRegister"));
}

struct Window
{
    // The window is built from the dialogs and sink members. They are declared before `dialog`, so
    // they are constructed first and outlive the window when the struct is destroyed.
    explicit Window(const data::Locations &loc)
        : dialog(createNoticesWindow(loc, dialogs, sink, nullptr)),
          window(qobject_cast<NoticesWindow *>(dialog.get()))
    {}
    QTableWidget *grid() const { return child<QTableWidget>(*window, QStringLiteral("Grid1")); }
    void click(const QString &name) const
    {
        QTest::mouseClick(child<QPushButton>(*window, name), Qt::LeftButton);
    }

    ScriptedDialogs dialogs;
    testsupport::RecordingSink sink;
    std::unique_ptr<QDialog> dialog;
    NoticesWindow *window;
};

} // namespace

class TestNoticesWindow : public QObject
{
    Q_OBJECT

private slots:
    void dueListSavedAsOnePdf();
    void previewRecordsOnceWhenDelivered_data();
    void previewRecordsOnceWhenDelivered();
    void levelsKeptInTheirOrder();
    void registerOfTheTermAndTheCard();
    void damagedRegisterSaidAndRemembered();
};

void TestNoticesWindow::dueListSavedAsOnePdf()
{
    SchoolFixture fx;
    const data::Locations loc = fill(fx);
    Window w(loc);
    QVERIFY(w.dialogs.calls().isEmpty());
    QCOMPARE(w.window->objectName(), QStringLiteral("Form16"));
    // Three rows are due (1001, 1002 and 1004), in the order first, second, pledge.
    QCOMPARE(w.grid()->rowCount(), 3); // 1003 has not reached a level
    QCOMPARE(w.window->due().at(0).level, NoticeLevel::First);
    QCOMPARE(w.window->due().at(1).level, NoticeLevel::Second);
    QCOMPARE(w.window->due().at(2).level, NoticeLevel::Pledge);
    w.window->show();
    testsupport::saveScreenshot(w.window, QStringLiteral("notices-due"));

    // Leave the second out; save the others.
    w.grid()->item(1, 0)->setCheckState(Qt::Unchecked);
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("letters"));
    // The chosen name has no extension; the saved file is expected at that name plus ".pdf".
    w.dialogs.chooseNext(pdf);
    w.click(QStringLiteral("Command4"));
    QVERIFY(QFileInfo(pdf + QStringLiteral(".pdf")).size() > 0);
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Information);
    // Only the two notices still checked are recorded.
    QCOMPARE(registered(loc), 2);
    // Listed again: only the notice left out is still due.
    QCOMPARE(w.grid()->rowCount(), 1);
    QCOMPARE(w.window->due().first().number, QStringLiteral("1002"));

    // Nothing picked: told, nothing written.
    w.click(QStringLiteral("Command6"));
    w.dialogs.clear();
    w.click(QStringLiteral("Command4"));
    QCOMPARE(w.dialogs.calls().size(), 1);
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Warning);
    QCOMPARE(registered(loc), 2);
}

void TestNoticesWindow::previewRecordsOnceWhenDelivered_data()
{
    // Each delivery a file, or a printer as "printer:NAME".
    QTest::addColumn<QStringList>("deliveries");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<bool>("fileRefused"); // the file, once recorded, is not written over
    QTest::newRow("printed, then saved")
        << QStringList{QStringLiteral("printer:Office"), QStringLiteral("/x/letters.pdf")}
        << notices::printerDestination(QStringLiteral("Office")) << false;
    QTest::newRow("saved, then printed")
        << QStringList{QStringLiteral("/x/letters.pdf"), QStringLiteral("printer:Office")}
        << QStringLiteral("/x/letters.pdf") << true;
    QTest::newRow("closed without printing") << QStringList{} << QString() << false;
}

void TestNoticesWindow::previewRecordsOnceWhenDelivered()
{
    QFETCH(QStringList, deliveries);
    QFETCH(QString, destination);
    QFETCH(bool, fileRefused);
    SchoolFixture fx;
    const data::Locations loc = fill(fx);
    Window w(loc);
    // The whole grade's section ب only.
    w.window->findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(false);
    w.window->findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentIndex(1);
    w.click(QStringLiteral("Command1"));
    QCOMPARE(w.grid()->rowCount(), 1);

    int pages = 0;
    QString text;
    QString refusal;
    // Stands in for the preview. It reports the deliveries of the case, a "printer:" entry being
    // sent as a printer name after its eight-character prefix, then asks whether /x/letters.pdf
    // may still be used as a destination.
    w.sink.onLetters([&](const reports::ReportDocument &doc, const reports::LetterHooks &hooks) {
        pages = doc.pages();
        text = doc.toPlainText();
        for (const QString &d : deliveries) {
            if (d.startsWith(QStringLiteral("printer:")))
                hooks.delivered({}, d.mid(8));
            else
                hooks.delivered(d, {});
        }
        refusal = hooks.checkDestination(QStringLiteral("/x/letters.pdf"));
    });
    // Command3 opens the preview on the notice template only.
    w.click(QStringLiteral("Command3"));
    QCOMPARE(w.sink.templates(), QStringList{QStringLiteral("notice.rpt")});
    // The path is refused only once it was recorded as the delivery. Printed first, the printer is
    // recorded, so the later file does not count and the path stays allowed.
    QCOMPARE(!refusal.isEmpty(), fileRefused);
    QCOMPARE(pages, 1);
    QVERIFY(text.contains(QStringLiteral("عبدالله محمد سعد الغامدي")));
    QVERIFY(text.contains(noticeLevelTitle(NoticeLevel::Pledge)));
    const QList<IssuedNotice> reg =
        termRegister(data::ProgramStore(loc.workDir), loc.schoolCode,
                     data::schoolYear(data::Database::open(loc.workingDbPath())), 1);
    // Two deliveries still give a single register row, holding the first destination; with none,
    // nothing is recorded and 1004 stays due.
    QCOMPARE(reg.size(), deliveries.isEmpty() ? 0 : 1);
    if (!reg.isEmpty()) {
        QCOMPARE(reg.first().destination, destination);
        QCOMPARE(reg.first().level, NoticeLevel::Pledge);
        QCOMPARE(reg.first().unexcused, 10);
        QCOMPARE(w.grid()->rowCount(), 0);
    }
}

void TestNoticesWindow::levelsKeptInTheirOrder()
{
    SchoolFixture fx;
    const data::Locations loc = fill(fx);
    Window w(loc);
    auto *first = child<ui::NumberEdit>(*w.window, QStringLiteral("Text1"));
    auto *second = child<ui::NumberEdit>(*w.window, QStringLiteral("Text2"));
    // The level fields open with the stored defaults, 3 and 5.
    QCOMPARE(first->text(), QStringLiteral("3"));
    QCOMPARE(second->text(), QStringLiteral("5"));

    // A second level equal to the first is out of order: Command5 warns and leaves the stored
    // levels as they were.
    second->setText(QStringLiteral("3"));
    w.click(QStringLiteral("Command5"));
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Warning);
    QCOMPARE(readNoticeLevels(data::ProgramStore(loc.workDir), loc.schoolCode), NoticeLevels{});

    first->setText(QStringLiteral("2"));
    w.click(QStringLiteral("Command5"));
    // With {2, 3, 10, 3} saved, 1003 at 2 days reaches the first level and 1001 at 3 days the
    // second, so four rows are due and the first row, 1001, is at the second level.
    QCOMPARE(readNoticeLevels(data::ProgramStore(loc.workDir), loc.schoolCode),
             (NoticeLevels{2, 3, 10, 3}));
    // 1003 at 2 days is due now, 1001 at 3 for the second notice.
    QCOMPARE(w.grid()->rowCount(), 4);
    QCOMPARE(w.window->due().at(0).level, NoticeLevel::Second);
}

void TestNoticesWindow::registerOfTheTermAndTheCard()
{
    SchoolFixture fx;
    const data::Locations loc = fill(fx);
    Window w(loc);
    // Saves all three due notices to a.pdf.
    w.dialogs.chooseNext(QDir(fx.workDir()).filePath(QStringLiteral("a.pdf")));
    w.click(QStringLiteral("Command4"));
    QCOMPARE(registered(loc), 3);

    // Command7 prints the term register; the test renders the same template itself to read its
    // cells.
    w.click(QStringLiteral("Command7"));
    QCOMPARE(w.sink.templates(), QStringList{QStringLiteral("noticereg.rpt")});
    const auto doc = reports::ReportEngine(loc.workingDbPath())
                         .render(loc.templatePath(QStringLiteral("noticereg.rpt")));
    QCOMPARE(doc->layout().rowCount(), 3);
    // Row 2 is 1004's pledge; column 9 shows the delivery as a PDF file by name only, without its
    // folder.
    QCOMPARE(doc->layout().cellText(2, 5), noticeLevelTitle(NoticeLevel::Pledge));
    QCOMPARE(doc->layout().cellText(0, 9), QStringLiteral("ملف PDF: a.pdf"));

    // The card lists the notices the student was sent.
    ScriptedDialogs dialogs;
    // The student card is opened with its own scripted dialogs but shares the window's sink.
    std::unique_ptr<QDialog> card(createStudentCardWindow(loc, dialogs, w.sink, nullptr));
    auto *cardWindow = qobject_cast<StudentCardWindow *>(card.get());
    cardWindow->showStudent({QStringLiteral("1004"), QStringLiteral("عبدالله محمد سعد الغامدي"),
                             QStringLiteral("الأول المتوسط"), QStringLiteral("ب")});
    auto *notices = child<QTableWidget>(*card, QStringLiteral("Grid3"));
    QCOMPARE(notices->rowCount(), 1);
    QCOMPARE(notices->item(0, 0)->text(), noticeLevelTitle(NoticeLevel::Pledge));
    // 1003 was never due, so its notice table empties when shown.
    cardWindow->showStudent({QStringLiteral("1003"), QStringLiteral("عبدالله محمد سعد الغامدي"),
                             QStringLiteral("الأول المتوسط"), QStringLiteral("أ")});
    QCOMPARE(notices->rowCount(), 0);
}

// A damaged register is kept aside: the window says so first, by name, and
// from then on (reopened too) the list of notices due says the register was
// lost, as the notices listed may have been sent already.
void TestNoticesWindow::damagedRegisterSaidAndRemembered()
{
    SchoolFixture fx;
    const data::Locations loc = fill(fx);
    {
        Window w(loc);
        // Checks the first row before saving; all three notices are recorded and the lost-register
        // label stays hidden.
        w.grid()->item(0, 0)->setCheckState(Qt::Checked);
        const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("sent.pdf"));
        w.dialogs.chooseNext(pdf);
        w.click(QStringLiteral("Command4"));
        QCOMPARE(registered(loc), 3);
        QVERIFY(!child<QLabel>(*w.window, QStringLiteral("LabelLost"))->isVisibleTo(w.window));
    }
    // Truncating the program store file to zero bytes makes it damaged for the next window.
    QVERIFY(QFile::resize(data::ProgramStore::pathIn(loc.workDir), 0));

    Window w(loc);
    const QStringList kept =
        QDir(loc.workDir).entryList({QStringLiteral("TavrinProgram.db.*.damaged")});
    QCOMPARE(kept.size(), 1);
    QVERIFY(!w.dialogs.calls().isEmpty());
    const QString first = w.dialogs.calls().first().text.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.contains(QStringLiteral("حُفظ جانباً باسم")), qPrintable(first));
    QVERIFY2(first.contains(kept.first()), qPrintable(first));
    // The new register is empty, so the three notices sent before are listed as due again; the
    // label warns that they may already have been sent.
    QCOMPARE(w.grid()->rowCount(), 3); // due again: the register is new
    const auto *lost = child<QLabel>(*w.window, QStringLiteral("LabelLost"));
    QVERIFY(lost->isVisibleTo(w.window));
    QVERIFY2(lost->text().contains(QStringLiteral("سجل الإشعارات السابق تالف")),
             qPrintable(lost->text()));
    QVERIFY(lost->text().contains(kept.first()));

    // A third window finds the new file sound and shows no message, yet the label is still shown,
    // so the loss is remembered across openings.
    Window again(loc);
    QVERIFY(again.dialogs.calls().isEmpty()); // the new file is sound
    QVERIFY(child<QLabel>(*again.window, QStringLiteral("LabelLost"))->isVisibleTo(again.window));
}

TAVRIN_TEST_MAIN(TestNoticesWindow)
#include "tst_noticeswindow.moc"
