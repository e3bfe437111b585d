#include "Fixtures.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "data/ProgramStore.h"
#include "rollcall/RollCallWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>

using rollcall::RollCallWindow;
using testsupport::child;
using testsupport::FactoryWindow;
using testsupport::SchoolFixture;
using Answer = ui::Dialogs::Answer;

namespace {

// Monday 14 December 2026 is 5 Rajab 1448.
const QDate monday(2026, 12, 14);

void fill(SchoolFixture &fx)
{
    data::Database school = fx.createSchool();
    SchoolFixture::addGrade(school, 1, QStringLiteral("الأول"));
    SchoolFixture::addGrade(school, 2, QStringLiteral("الثاني"));
    SchoolFixture::addSection(school, 1, 1, QStringLiteral("أ"));
    SchoolFixture::addSection(school, 1, 2, QStringLiteral("ب"));
    SchoolFixture::addSection(school, 2, 1, QStringLiteral("أ"));
    SchoolFixture::addStudent(school, "101", {"زيد", "سعد", "علي", "الغامدي"}, 1, 1);
    SchoolFixture::addStudent(school, "102", {"أحمد", "سعد", "علي", "الغامدي"}, 1, 1);
    SchoolFixture::addStudent(school, "103", {"بكر", "خالد", "سالم", "الحربي"}, 1, 1);
    SchoolFixture::addStudent(school, "104", {"فهد", "خالد", "سالم", "الحربي"}, 1, 2);
    SchoolFixture::addStudent(school, "201", {"سعد", "ناصر", "عمر", "القحطاني"}, 2, 1);
    // 201 was already taken absent on the day, elsewhere.
    SchoolFixture::addAbsence(school, "201", 1, "2", 1, 5, 7, 1448, 1);
}

// The window opened through its factory, on the Monday.
struct Opened : FactoryWindow
{
    explicit Opened(const data::Locations &locations, const QDate &day = monday)
        : FactoryWindow(rollcall::createRollCallWindow, locations)
    {
        roll()->setToday(monday);
        roll()->setDate(day);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    RollCallWindow *roll() const { return static_cast<RollCallWindow *>(window.get()); }
    void key(const QString &name, Qt::Key k) { QTest::keyClick(get<QWidget>(name), k); }
    QStringList missing() const
    {
        QStringList out;
        auto *list = get<QListWidget>(QStringLiteral("ListMissing"));
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

QList<data::Row> records(SchoolFixture &fx)
{
    return data::Database::open(fx.locations().schoolDbPath)
        .select(QStringLiteral("SELECT numberh, othr, absent_dissent, remark, date1_d, date1_m, "
                               "date1_y, term FROM st_tavrin WHERE numberh LIKE '1%' ORDER BY "
                               "numberh"));
}

} // namespace

class TestRollCallWindow : public QObject
{
    Q_OBJECT
private slots:
    void keyboardMarksAndSaves();
    void confirmations_data();
    void confirmations();
    void missingSectionsList();
    void recordsOfTheDayShowMarked();
    void termFollowsTheStartOfTerm2();
    void termFromTheSchoolsRecords();
    void unknownTermIsAsked();
    void dayOfAnotherSchoolYearRefused();
    void damagedProgramFileSaid();
    void confirmationScreenshot();
    void gridFitsItsWidth_data();
    void gridFitsItsWidth();
    void spaceAtOnceMarksTheFirstStudent();
    void leavingUnsavedMarksAsks_data();
    void leavingUnsavedMarksAsks();
};

void TestRollCallWindow::keyboardMarksAndSaves()
{
    SchoolFixture fx;
    fill(fx);
    Opened w(fx.locations());
    QVERIFY(w.dialogs.calls().isEmpty());
    QVERIFY(w.get<QLabel>(QStringLiteral("LabelDate"))->text().contains(QStringLiteral("1448")));
    // Sorted by name: Ahmad (102), Bakr (103), Zaid (101).
    auto *first = w.get<QCheckBox>(QStringLiteral("Mark(0)"));
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Space);
    QVERIFY(first->isChecked());
    // Down to Bakr; marked, then Tab to his kind: unexcused by default, its list next.
    w.key(QStringLiteral("Mark(0)"), Qt::Key_Down);
    auto *second = w.get<QCheckBox>(QStringLiteral("Mark(1)"));
    QVERIFY(second->hasFocus());
    QTest::keyClick(second, Qt::Key_Space);
    QTest::keyClick(second, Qt::Key_Tab);
    auto *kind = w.get<QComboBox>(QStringLiteral("Kind(1)"));
    QVERIFY(kind->hasFocus());
    QTest::keyClick(kind, Qt::Key_PageUp); // بعذر
    QCOMPARE(kind->currentIndex(), 0);
    QTest::keyClick(kind, Qt::Key_Tab);
    auto *remark = w.get<QLineEdit>(QStringLiteral("Remark(1)"));
    QVERIFY(remark->hasFocus());
    for (const QChar c : QStringLiteral("مرض"))
        QTest::sendKeyEvent(QTest::Click, remark, Qt::Key_unknown, QString(c), {});
    QTest::keyClick(remark, Qt::Key_Space); // a blank in the reason, not an unmark
    QVERIFY(second->isChecked());
    // Enter down to the last row, then to the save button, which Enter presses.
    QTest::keyClick(remark, Qt::Key_Return);
    auto *last = w.get<QCheckBox>(QStringLiteral("Mark(2)"));
    QVERIFY(last->hasFocus());
    QCOMPARE(w.get<QLabel>(QStringLiteral("LabelCount"))->text(),
             QStringLiteral("عدد الطلاب: 3    المحددون: 2"));
    QTest::keyClick(last, Qt::Key_Return);
    auto *save = w.get<QPushButton>(QStringLiteral("Command1"));
    QVERIFY(save->hasFocus());
    QTest::keyClick(save, Qt::Key_Return);

    QCOMPARE(w.dialogs.calls().size(), 1);
    QCOMPARE(w.dialogs.last().text, QStringLiteral("تم حفظ التحضير: أضيف 2، وعدل 0، وحذف 0."));
    const QList<data::Row> saved = records(fx);
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(0).value("numberh").toString(), QStringLiteral("102"));
    QCOMPARE(saved.at(0).value("othr").toString(), QStringLiteral("2"));
    QCOMPARE(saved.at(1).value("othr").toString(), QStringLiteral("1"));
    QCOMPARE(saved.at(1).value("remark").toString(), QStringLiteral("مرض "));
    for (const data::Row &r : saved) {
        QCOMPARE(r.value("date1_d").toInt(), 5);
        QCOMPARE(r.value("date1_m").toInt(), 7);
        QCOMPARE(r.value("date1_y").toInt(), 1448);
        QCOMPARE(r.value("term").toInt(), 1);
    }
    // Reopened after the save: the same marks; a second save writes nothing.
    QVERIFY(w.get<QCheckBox>(QStringLiteral("Mark(1)"))->isChecked());
    testsupport::saveScreenshot(w.window.get(), QStringLiteral("rollcall-marks"));
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(w.dialogs.last().text, QStringLiteral("لا تغيير في التحضير، فلم يكتب شيء."));
    QCOMPARE(records(fx).size(), 2);

    // Unmarked and saved: that record goes.
    auto *unmark = w.get<QCheckBox>(QStringLiteral("Mark(0)"));
    unmark->setFocus();
    QTest::keyClick(unmark, Qt::Key_Space);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(w.dialogs.last().text, QStringLiteral("تم حفظ التحضير: أضيف 0، وعدل 0، وحذف 1."));
    QCOMPARE(records(fx).size(), 1);
}

void TestRollCallWindow::confirmations_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("asked");
    QTest::newRow("Friday") << QDate(2026, 12, 11) << "عطلة نهاية الأسبوع";
    QTest::newRow("Saturday") << QDate(2026, 12, 12) << "عطلة نهاية الأسبوع";
    QTest::newRow("tomorrow") << QDate(2026, 12, 15) << "لم يأت بعد";
}

void TestRollCallWindow::confirmations()
{
    QFETCH(QDate, day);
    QFETCH(QString, asked);
    SchoolFixture fx;
    fill(fx);
    Opened w(fx.locations(), day);
    w.get<QCheckBox>(QStringLiteral("Mark(0)"))->setChecked(true);
    auto *save = w.get<QPushButton>(QStringLiteral("Command1"));

    w.dialogs.answerNext(Answer::Cancel);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(w.dialogs.calls().size(), 1);
    QVERIFY2(w.dialogs.last().text.contains(asked), qPrintable(w.dialogs.last().text));
    QCOMPARE(w.dialogs.last().buttons, ui::Dialogs::Buttons::OkCancel);
    QVERIFY(records(fx).isEmpty());

    w.dialogs.answerNext(Answer::Ok);
    // Tomorrow lies past every dated record: the term is asked, term 1 chosen.
    w.dialogs.pickNext(0);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(records(fx).size(), 1);
    QVERIFY(w.dialogs.last().text.startsWith(QStringLiteral("تم حفظ التحضير")));
}

void TestRollCallWindow::missingSectionsList()
{
    SchoolFixture fx;
    fill(fx);
    Opened w(fx.locations());
    // 2/أ has its record of the day; 1/أ and 1/ب have none yet.
    QCOMPARE(w.missing(), (QStringList{"الأول / أ", "الأول / ب"}));
    w.get<QCheckBox>(QStringLiteral("Mark(2)"))->setChecked(true);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(w.missing(), QStringList{"الأول / ب"});
    testsupport::saveScreenshot(w.window.get(), QStringLiteral("rollcall-missing"));

    // Lateness has its own list; the day before has everything missing.
    w.get<QComboBox>(QStringLiteral("ComboKind"))->setCurrentIndex(1);
    QCOMPARE(w.missing(), (QStringList{"الأول / أ", "الأول / ب", "الثاني / أ"}));
    w.get<QComboBox>(QStringLiteral("ComboKind"))->setCurrentIndex(0);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    QCOMPARE(w.roll()->date(), monday.addDays(-1));
    QCOMPARE(w.missing().size(), 3);

    // Enter on a section of the list opens its roll.
    auto *list = w.get<QListWidget>(QStringLiteral("ListMissing"));
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo2"))->currentText(), QStringLiteral("ب"));
    QCOMPARE(w.roll()->marks().size(), 1);
    QVERIFY(w.dialogs.calls().size() == 1);
}

void TestRollCallWindow::recordsOfTheDayShowMarked()
{
    SchoolFixture fx;
    fill(fx);
    Opened w(fx.locations());
    w.get<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);
    QCOMPARE(w.roll()->markedCount(), 1);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Reason(0)"))->currentIndex(), 1);
    // Leaving a changed roll asks first; Cancel keeps it and its day.
    w.get<QCheckBox>(QStringLiteral("Mark(0)"))->setChecked(false);
    w.dialogs.pickNext(2); // إلغاء
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandNext")), Qt::LeftButton);
    QCOMPARE(w.roll()->date(), monday);
    QVERIFY(!w.get<QCheckBox>(QStringLiteral("Mark(0)"))->isChecked());
    QCOMPARE(w.dialogs.calls().size(), 1);
}

void TestRollCallWindow::termFollowsTheStartOfTerm2()
{
    SchoolFixture fx;
    fill(fx);
    {
        Opened w(fx.locations());
        auto *term = w.get<QComboBox>(QStringLiteral("Combo4"));
        QCOMPARE(term->currentText(), QStringLiteral("1"));
        auto *start = w.get<QLineEdit>(QStringLiteral("TextTerm2"));
        // Jumada II 1448 has 29 days: its 30th is refused.
        start->setText(QStringLiteral("30/6/1448"));
        QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandTerm2")), Qt::LeftButton);
        QCOMPARE(w.dialogs.last().title, QStringLiteral("خطأ"));
        start->setText(QStringLiteral("5/7/1448"));
        QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandTerm2")), Qt::LeftButton);
        QCOMPARE(term->currentText(), QStringLiteral("2"));
        QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
        QCOMPARE(term->currentText(), QStringLiteral("1"));
    }
    // Remembered for the school: the next opening knows it.
    Opened again(fx.locations());
    QCOMPARE(again.get<QLineEdit>(QStringLiteral("TextTerm2"))->text(), QStringLiteral("5/7/1448"));
    QCOMPARE(again.get<QComboBox>(QStringLiteral("Combo4"))->currentText(), QStringLiteral("2"));
    again.get<QCheckBox>(QStringLiteral("Mark(0)"))->setChecked(true);
    QTest::mouseClick(again.get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(records(fx).first().value("term").toInt(), 2);
}

// No start saved: the records' first term-2 day gives the term, the window
// says so and offers that day as the start.
void TestRollCallWindow::termFromTheSchoolsRecords()
{
    SchoolFixture fx;
    fill(fx);
    {
        data::Database school = data::Database::open(fx.locations().schoolDbPath);
        SchoolFixture::addAbsence(school, "104", 1, "2", 2, 1, 7, 1448, 1);
    }
    Opened w(fx.locations());
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo4"))->currentText(), QStringLiteral("2"));
    const QString source = w.get<QLabel>(QStringLiteral("LabelTermSource"))->text();
    QVERIFY2(source.contains(QStringLiteral("سجلات المدرسة")) &&
                 source.contains(QStringLiteral("1/7/1448")),
             qPrintable(source));
    QCOMPARE(w.get<QLineEdit>(QStringLiteral("TextTerm2"))->text(), QStringLiteral("1/7/1448"));
    w.get<QCheckBox>(QStringLiteral("Mark(0)"))->setChecked(true);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(records(fx).first().value("term").toInt(), 2);
    // The day before falls in term 1.
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo4"))->currentText(), QStringLiteral("1"));
}

// Neither a saved start nor a dated record: the window asks at saving.
void TestRollCallWindow::unknownTermIsAsked()
{
    SchoolFixture fx;
    fill(fx);
    data::Database::open(fx.locations().schoolDbPath).exec(QStringLiteral("DELETE FROM st_tavrin"));
    Opened w(fx.locations());
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo4"))->currentIndex(), -1);
    QVERIFY(w.get<QLabel>(QStringLiteral("LabelTermSource"))
                ->text()
                .contains(QStringLiteral("غير معروف")));
    w.get<QCheckBox>(QStringLiteral("Mark(0)"))->setChecked(true);
    // Closed without an answer: nothing saved.
    w.dialogs.pickNext(-1);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(w.dialogs.last().title, QStringLiteral("الفصل الدراسي"));
    QVERIFY(records(fx).isEmpty());
    w.dialogs.pickNext(1);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(records(fx).size(), 1);
    QCOMPARE(records(fx).first().value("term").toInt(), 2);
}

// The school year is 1447: 5 Rajab 1448 belongs to the next one.
void TestRollCallWindow::dayOfAnotherSchoolYearRefused()
{
    SchoolFixture fx;
    fill(fx);
    fx.createWorking().exec(QStringLiteral("INSERT INTO mudeer (aamd) VALUES ('1447')"));
    Opened w(fx.locations());
    w.get<QCheckBox>(QStringLiteral("Mark(0)"))->setChecked(true);
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(w.dialogs.last().title, QStringLiteral("خطأ"));
    QVERIFY2(w.dialogs.last().text.contains(QStringLiteral("ليس من العام الدراسي 1447")),
             qPrintable(w.dialogs.last().text));
    QVERIFY(records(fx).isEmpty());
}

// The program's own file, where the start of term 2 is kept, found damaged:
// the window says first that it was kept aside, and under which name.
void TestRollCallWindow::damagedProgramFileSaid()
{
    SchoolFixture fx;
    fill(fx);
    const QString program = data::ProgramStore::pathIn(fx.locations().workDir);
    {
        QFile empty(program);
        QVERIFY(empty.open(QIODevice::WriteOnly));
    }
    Opened w(fx.locations());
    const QStringList kept =
        QDir(fx.locations().workDir).entryList({QStringLiteral("TavrinProgram.db.*.damaged")});
    QCOMPARE(kept.size(), 1);
    QVERIFY(!w.dialogs.calls().isEmpty());
    const QString first = w.dialogs.calls().first().text.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.contains(QStringLiteral("حُفظ جانباً باسم")), qPrintable(first));
    QVERIFY2(first.contains(kept.first()), qPrintable(first));
}

// The confirmation as the clerk sees it, through the real boxes.
void TestRollCallWindow::confirmationScreenshot()
{
    SchoolFixture fx;
    fill(fx);
    ui::QtDialogs dialogs;
    std::unique_ptr<QDialog> window(
        rollcall::createRollCallWindow(fx.locations(), dialogs, nullptr));
    auto *roll = static_cast<RollCallWindow *>(window.get());
    roll->setToday(monday);
    roll->setDate(QDate(2026, 12, 11));
    window->show();
    child<QCheckBox>(*window, QStringLiteral("Mark(0)"))->setChecked(true);
    QString text;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (box) {
            text = box->text();
            testsupport::saveScreenshot(box, QStringLiteral("rollcall-confirm"));
        }
        if (QWidget *w = QApplication::activeModalWidget())
            w->close();
    });
    QTest::mouseClick(child<QPushButton>(*window, QStringLiteral("Command1")), Qt::LeftButton);
    QVERIFY(text.contains(QStringLiteral("عطلة نهاية الأسبوع")));
    QVERIFY(records(fx).isEmpty());
}

void TestRollCallWindow::gridFitsItsWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("1366 x 768") << 1180;       // the window's own size
    QTest::newRow("1366 x 768 at 1.5") << 910; // what such a screen has at 150 %
    QTest::newRow("800 x 600") << 796;
}

// Every column stands in the grid's width: no sideways scrolling that would
// hide the serial and the names. A name longer than its column is cut with
// "…" and shows whole in its tooltip.
void TestRollCallWindow::gridFitsItsWidth()
{
    QFETCH(int, width);
    SchoolFixture fx;
    fill(fx);
    const QString longName =
        QStringLiteral("عبدالرحمن عبدالعزيز بن عبدالله بن محمد بن سليمان بن عبدالرحمن آل عبدالرحمن "
                       "الشهراني القحطاني");
    {
        data::Database school = data::Database::open(fx.locations().schoolDbPath);
        SchoolFixture::addStudent(school, "105",
                                  {"عبدالرحمن", "عبدالعزيز بن عبدالله",
                                   "بن محمد بن سليمان بن عبدالرحمن",
                                   "آل عبدالرحمن الشهراني القحطاني"},
                                  1, 1);
    }
    Opened w(fx.locations());
    w.window->resize(width, 640);
    QCoreApplication::processEvents();
    auto *grid = w.get<QTableWidget>(QStringLiteral("Grid1"));
    QHeaderView *header = grid->horizontalHeader();
    QVERIFY2(
        header->length() <= grid->viewport()->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(header->length()).arg(grid->viewport()->width())));
    QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
    const QFontMetrics fm = grid->fontMetrics();
    // The serial as wide as its numbers, the names as wide as a usual name,
    // the free reason as wide as a few words.
    QVERIFY(header->sectionSize(0) <= fm.horizontalAdvance(QStringLiteral("000")) + 24);
    QVERIFY(header->sectionSize(1) >= fm.horizontalAdvance(QStringLiteral("أحمد سعد علي الغامدي")));
    QVERIFY(header->sectionSize(4) >= fm.horizontalAdvance(QStringLiteral("مراجعة المستشفى")));
    QVERIFY(header->sectionSize(4) < header->sectionSize(1) || width < 1000);

    // The long name is cut and shows whole in its tooltip; a short one has none.
    const auto tipOf = [grid](int row) {
        const QRect cell = grid->visualRect(grid->model()->index(row, 1));
        QHelpEvent help(QEvent::ToolTip, cell.center(),
                        grid->viewport()->mapToGlobal(cell.center()));
        QCoreApplication::sendEvent(grid->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    int longRow = -1;
    for (int r = 0; r < grid->rowCount(); ++r) {
        if (grid->item(r, 1)->text() == longName)
            longRow = r;
    }
    QVERIFY(longRow >= 0);
    QVERIFY(fm.horizontalAdvance(longName) > header->sectionSize(1));
    QCOMPARE(tipOf(longRow == 0 ? 1 : 0), QString());
    QCOMPARE(tipOf(longRow), longName);
    testsupport::saveScreenshot(w.window.get(), QStringLiteral("rollcall-%1").arg(width));
}

// The window opens on the first student's mark: Space marks him, Enter
// goes down the list, and neither moves the roll to another day.
void TestRollCallWindow::spaceAtOnceMarksTheFirstStudent()
{
    SchoolFixture fx;
    fill(fx);
    Opened w(fx.locations());
    auto *first = w.get<QCheckBox>(QStringLiteral("Mark(0)"));
    QCOMPARE(QApplication::focusWidget(), first);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(first->isChecked());
    QCOMPARE(w.roll()->date(), monday);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.get<QCheckBox>(QStringLiteral("Mark(1)")));
    QCOMPARE(w.roll()->date(), monday);
    // The row being marked is drawn as the current one.
    auto *grid = w.get<QTableWidget>(QStringLiteral("Grid1"));
    QCOMPARE(grid->currentRow(), 1);
    const QModelIndexList selected = grid->selectionModel()->selectedIndexes();
    QVERIFY(!selected.isEmpty());
    for (const QModelIndex &index : selected)
        QCOMPARE(index.row(), 1);
    // The day buttons take no focus and press no default.
    for (const char *name : {"CommandPrev", "CommandNext"}) {
        auto *button = w.get<QPushButton>(QLatin1String(name));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        QVERIFY(!button->autoDefault());
    }
    QVERIFY(w.dialogs.calls().isEmpty());
}

// Another day, kind or grade with marks not yet saved asks: save, leave them
// or stay. Staying keeps the day, the lists and the marks.
void TestRollCallWindow::leavingUnsavedMarksAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer"); // 0 حفظ, 1 تجاهل, 2 إلغاء
    for (const char *change : {"day", "kind", "grade"}) {
        QTest::addRow("%s, saved", change) << QString::fromLatin1(change) << 0;
        QTest::addRow("%s, left", change) << QString::fromLatin1(change) << 1;
        QTest::addRow("%s, stayed", change) << QString::fromLatin1(change) << 2;
    }
}

void TestRollCallWindow::leavingUnsavedMarksAsks()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    SchoolFixture fx;
    fill(fx);
    Opened w(fx.locations());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(w.roll()->markedCount(), 1);
    w.dialogs.pickNext(answer);
    if (change == QStringLiteral("day"))
        QTest::mouseClick(w.get<QPushButton>(QStringLiteral("CommandPrev")), Qt::LeftButton);
    else if (change == QStringLiteral("kind"))
        w.get<QComboBox>(QStringLiteral("ComboKind"))->setCurrentIndex(1);
    else
        w.get<QComboBox>(QStringLiteral("Combo1"))->setCurrentIndex(1);

    QList<testsupport::ScriptedDialogs::Call> asked;
    for (const auto &call : w.dialogs.calls()) {
        if (call.kind == testsupport::ScriptedDialogs::Call::Kind::Choice)
            asked << call;
    }
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first().choices, (QStringList{QStringLiteral("حفظ"), QStringLiteral("تجاهل"),
                                                 QStringLiteral("إلغاء")}));
    // Saved on Monday, the day shown, whatever day the clerk was going to.
    QCOMPARE(records(fx).size(), answer == 0 ? 1 : 0);
    if (answer == 0)
        QCOMPARE(records(fx).first().value("date1_d").toInt(), 5);
    if (answer == 2) {
        QCOMPARE(w.roll()->date(), monday);
        QCOMPARE(w.get<QComboBox>(QStringLiteral("ComboKind"))->currentIndex(), 0);
        QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo1"))->currentIndex(), 0);
        QCOMPARE(w.roll()->markedCount(), 1);
    } else {
        // The roll gone to: only 201 of the second grade has a record that day.
        QCOMPARE(w.roll()->markedCount(), change == QStringLiteral("grade") ? 1 : 0);
        QVERIFY(change != QStringLiteral("day") || w.roll()->date() == monday.addDays(-1));
    }
}

TAVRIN_TEST_MAIN(TestRollCallWindow)
#include "tst_rollcallwindow.moc"
