#include "Fixtures.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "data/Database.h"
#include "data/DemoSchool.h"
#include "followup/ChartsWindow.h"
#include "followup/FollowUpWindows.h"
#include "followup/StudentCardWindow.h"
#include "recording/RecordingWindows.h"
#include "sync/EntrySync.h"
#include "ui/Geometry.h"

#include <QAbstractButton>
#include <QBarCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableWidget>
#include <QtMath>

#include <memory>

using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

// The daily windows on the screens of a school office: a 1366 x 768 laptop
// at 100 % and 150 %, and a 1920 x 1080 screen at 200 %, each with a panel
// of 40 pixels. The area a window gets is the screen's in logical pixels.
class TestScreenFit : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cardShowsItsRecords_data() { screens(); }
    void cardShowsItsRecords();
    void gridsScrollOnlyTheirRows_data() { screens(); }
    void gridsScrollOnlyTheirRows();
    void chartMonthNamesWhole_data() { screens(); }
    void chartMonthNamesWhole();

private:
    static void screens();
    static QRect area();

    SchoolFixture m_fx;
    data::Locations m_loc;
};

namespace {

constexpr int kPanel = 40;

// What the title bar and borders take before the window manager says.
const QMargins kFrame(2, 32, 2, 2);

QRect placed(const QWidget *window)
{
    return QRect(window->mapTo(window->window(), QPoint(0, 0)), window->size());
}

// Every visible control of a window lies whole inside it.
void checkInside(QWidget *window)
{
    for (QWidget *control : window->findChildren<QWidget *>()) {
        if (!control->isVisibleTo(window) || control->isWindow())
            continue;
        if (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QComboBox *>(control) &&
            !qobject_cast<QLineEdit *>(control) && !qobject_cast<QTableWidget *>(control))
            continue;
        // A cell's control may stand below the grid's visible rows.
        if (control->parentWidget() && control->parentWidget()->objectName().isEmpty() &&
            qobject_cast<QAbstractScrollArea *>(control->parentWidget()->parentWidget()))
            continue;
        QVERIFY2(window->rect().contains(placed(control)),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 outside %6x%7")
                                .arg(control->objectName())
                                .arg(placed(control).x())
                                .arg(placed(control).y())
                                .arg(control->width())
                                .arg(control->height())
                                .arg(window->width())
                                .arg(window->height())));
    }
}

} // namespace

void TestScreenFit::screens()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::newRow("1366 x 768 at 100 %") << QSize(1366, 768) << 1.0;
    QTest::newRow("1366 x 768 at 150 %") << QSize(1366, 768) << 1.5;
    QTest::newRow("1920 x 1080 at 200 %") << QSize(1920, 1080) << 2.0;
}

QRect TestScreenFit::area()
{
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    return QRect(0, 0, qFloor(screen.width() / scale), qFloor((screen.height() - kPanel) / scale));
}

void TestScreenFit::initTestCase()
{
    data::writeDemoFolder(m_fx.root());
    m_loc = m_fx.locations();
    entrysync::runEntrySequence(m_loc.schoolDbPath, m_loc.workingDbPath());
    data::Database working = data::Database::open(m_loc.workingDbPath());
    working.insert(
        QStringLiteral("Ayam"),
        {{QStringLiteral("f1"), 90}, {QStringLiteral("f2"), 95}, {QStringLiteral("All_F"), 185}});
}

// The card placed on the screen shows at least six of the student's records;
// the notices below give up their room first.
void TestScreenFit::cardShowsItsRecords()
{
    const QRect screen = area();
    ScriptedDialogs dialogs;
    testsupport::RecordingSink sink;
    std::unique_ptr<QDialog> card(followup::createStudentCardWindow(m_loc, dialogs, sink, nullptr));
    ui::keepWithin(card.get(), screen);
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card.get()));
    QVERIFY(card->height() + kFrame.top() + kFrame.bottom() <= screen.height());
    QVERIFY(card->width() + kFrame.left() + kFrame.right() <= screen.width());

    // The student with the most records.
    const QString busiest =
        data::Database::open(m_loc.schoolDbPath)
            .scalar(QStringLiteral("SELECT numberh FROM st_tavrin WHERE numberh IS NOT NULL "
                                   "GROUP BY numberh ORDER BY COUNT(*) DESC LIMIT 1"))
            .toString();
    auto *search = card->findChild<QLineEdit *>(QStringLiteral("Text1"));
    search->setText(busiest);
    card->findChild<QListWidget *>(QStringLiteral("List1"))->setCurrentRow(0);
    QCoreApplication::processEvents();
    auto *records = card->findChild<QTableWidget *>(QStringLiteral("Grid1"));
    QVERIFY(records->rowCount() >= 6);
    const int shown = records->viewport()->height() / records->verticalHeader()->sectionSize(0);
    QVERIFY2(shown >= 6, qPrintable(QString::number(shown)));

    // The summary's header above its three rows, every row label whole.
    auto *totals = card->findChild<QTableWidget *>(QStringLiteral("Grid2"));
    const QHeaderView *top = totals->horizontalHeader();
    const QHeaderView *side = totals->verticalHeader();
    QVERIFY(top->geometry().bottom() < side->geometry().top());
    QVERIFY(top->height() >= top->sizeHint().height());
    QVERIFY(totals->viewport()->height() >= side->length());
    for (int r = 0; r < 3; ++r)
        QVERIFY(side->sectionSize(r) >= side->fontMetrics().height());
    // Its eight columns side by side in view, none scrolled away, each
    // caption whole in the header's lines.
    QVERIFY2(
        top->length() <= totals->viewport()->width(),
        qPrintable(QStringLiteral("%1 > %2").arg(top->length()).arg(totals->viewport()->width())));
    QCOMPARE(top->offset(), 0);
    const QFontMetrics captions(top->font());
    for (int c = 0; c < totals->columnCount(); ++c) {
        const QString caption = totals->horizontalHeaderItem(c)->text();
        // Where the style draws a caption in its section.
        QStyleOptionHeader option;
        option.initFrom(top);
        option.rect = QRect(0, 0, top->sectionSize(c), 1000);
        const QRect room = top->style()->subElementRect(QStyle::SE_HeaderLabel, &option, top);
        const QRect needs = captions.boundingRect(room, Qt::TextWordWrap, caption);
        QVERIFY2(needs.width() <= room.width() && needs.height() <= top->height(),
                 qPrintable(QStringLiteral("%1: %2 px wide, %3 high in %4 x %5")
                                .arg(caption)
                                .arg(needs.width())
                                .arg(needs.height())
                                .arg(room.width())
                                .arg(top->height())));
    }
    checkInside(card.get());
    testsupport::saveScreenshot(
        card.get(), QStringLiteral("card-%1x%2").arg(screen.width()).arg(screen.height()));
}

// A recording grid placed on the screen scrolls its rows with its own bar
// only: the window is not put in a scroll area, and every column and list is
// whole.
void TestScreenFit::gridsScrollOnlyTheirRows()
{
    const QRect screen = area();
    for (const testsupport::WindowFactory factory :
         {&recording::createAbsenceWindow, &recording::createLatenessWindow}) {
        testsupport::FactoryWindow w(factory, m_loc);
        QDialog *window = w.window.get();
        ui::keepWithin(window, screen);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->findChild<QScrollArea *>(QStringLiteral("windowScroll")));
        QVERIFY(window->height() + kFrame.top() + kFrame.bottom() <= screen.height());
        QVERIFY(window->width() + kFrame.left() + kFrame.right() <= screen.width());
        auto *bar = w.get<QScrollBar>(QStringLiteral("VScroll1"));
        QVERIFY(window->rect().contains(placed(bar)));
        QVERIFY(window->rect().contains(placed(w.get<QWidget>(QStringLiteral("Picture1")))));
        QVERIFY(window->rect().contains(placed(w.get<QWidget>(QStringLiteral("Label5(5)")))));
        checkInside(window);
        testsupport::saveScreenshot(window, QStringLiteral("%1-%2x%3")
                                                .arg(window->objectName())
                                                .arg(screen.width())
                                                .arg(screen.height()));
    }
}

// On the demo school the months chart names every month whole: each line of
// a label is as wide as its category at most, and none is cut with "…".
void TestScreenFit::chartMonthNamesWhole()
{
    const QRect screen = area();
    ScriptedDialogs dialogs;
    std::unique_ptr<QDialog> window(followup::createChartsWindow(m_loc, dialogs, nullptr));
    ui::keepWithin(window.get(), screen);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCoreApplication::processEvents();
    QChart *chart = static_cast<followup::ChartsWindow *>(window.get())->chart();
    QBarCategoryAxis *axis = nullptr;
    for (QAbstractAxis *a : chart->axes(Qt::Horizontal))
        axis = axis ? axis : qobject_cast<QBarCategoryAxis *>(a);
    QVERIFY(axis);
    const QStringList categories = axis->categories();
    QVERIFY(categories.size() >= 6);
    const double room = chart->plotArea().width() / categories.size();
    const QFontMetricsF metrics(axis->labelsFont());
    for (const QString &category : categories) {
        for (const QString &line : category.split(QStringLiteral("<br>"))) {
            QVERIFY2(metrics.horizontalAdvance(line) <= room,
                     qPrintable(QStringLiteral("%1: %2 > %3")
                                    .arg(line)
                                    .arg(metrics.horizontalAdvance(line))
                                    .arg(room)));
        }
    }
    // What the chart drew: every label whole.
    int labels = 0;
    for (QGraphicsItem *item : chart->scene()->items()) {
        auto *text = dynamic_cast<QGraphicsTextItem *>(item);
        if (!text || !text->isVisible())
            continue;
        const QString shown = text->toPlainText();
        QVERIFY2(!shown.contains(QChar(0x2026)), qPrintable(shown));
        ++labels;
    }
    QVERIFY(labels >= categories.size());
    testsupport::saveScreenshot(
        window.get(), QStringLiteral("charts-%1x%2").arg(screen.width()).arg(screen.height()));
}

TAVRIN_TEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"
