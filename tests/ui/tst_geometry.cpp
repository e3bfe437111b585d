/*
 * Tests that windows end up inside the available area of a screen. placeWithin is checked as a
 * pure function on table rows, each a client size, an available rectangle and a direction, against
 * the expected client rectangle for a frame of 2, 32, 2, 2. The other tests run keepOnScreen on
 * real dialogs larger than the primary screen: a fixed-size one must gain a scroll area holding
 * its unchanged layout, and a resizable one must simply shrink.
 */
#include "TestMain.h"

#include "ui/Geometry.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

// Windows stay inside the available area of their screen, whatever its size
// and the scale.
class TestGeometry : public QObject
{
    Q_OBJECT
private slots:
    void placeWithin_data();
    void placeWithin();
    void largeFixedWindowScrolls();
    void largeResizableWindowShrinks();
};

void TestGeometry::placeWithin_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::addColumn<QRect>("expected");
    const QRect laptop(0, 0, 1366, 728); // 1366 x 768 with a 40 pixel panel
    // Frame of 2, 32, 2, 2: a window of 400 x 300 takes 404 x 334.
    QTest::newRow("fits: centred")
        << QSize(400, 300) << laptop << Qt::RightToLeft << QRect(481 + 2, 197 + 32, 400, 300);
    // The frame height of 934 exceeds 728, so the height becomes 728 - 34 = 694 with the frame at
    // the top, while x stays centred at (1366 - 604) / 2 = 381.
    QTest::newRow("too tall: from the top")
        << QSize(600, 900) << laptop << Qt::RightToLeft << QRect(381 + 2, 32, 600, 694);
    QTest::newRow("too wide, right to left: against the right edge")
        << QSize(1500, 500) << laptop << Qt::RightToLeft << QRect(2, 97 + 32, 1362, 500);
    // On a screen starting at 1920, 40 the cut window sits at that area's own corner, not at 0, 0.
    QTest::newRow("too large, left to right: the top-left corner")
        << QSize(1500, 900) << QRect(1920, 40, 1366, 728) << Qt::LeftToRight
        << QRect(1920 + 2, 40 + 32, 1362, 694);
    // Scale 2 on 1366 x 768: 683 x 364 left for windows.
    QTest::newRow("scale 2, right to left") << QSize(642, 480) << QRect(0, 0, 683, 364)
                                            << Qt::RightToLeft << QRect(18 + 2, 32, 642, 330);
}

void TestGeometry::placeWithin()
{
    QFETCH(QSize, size);
    QFETCH(QRect, available);
    QFETCH(Qt::LayoutDirection, direction);
    QFETCH(QRect, expected);
    const QMargins frame(2, 32, 2, 2);
    const QRect place = ui::placeWithin(size, frame, available, direction);
    // In the scale row, 642 x 480 gives a frame of 646 x 514: the height is cut to 330, and x is
    // (683 - 646) / 2 = 18, the half pixel dropped.
    QCOMPARE(place, expected);
    // Whatever the row, the window with its frame added must lie inside the available rectangle.
    QVERIFY(available.contains(place.marginsAdded(frame)));
}

// A fixed window larger than the screen keeps its layout in a scroll area,
// its controls found and working as before.
void TestGeometry::largeFixedWindowScrolls()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog window;
    window.setObjectName(QStringLiteral("Form99"));
    window.setLayoutDirection(Qt::RightToLeft);
    window.setFixedSize(area.width() + 200, area.height() + 300);
    auto *button = new QPushButton(QStringLiteral("خروج"), &window);
    button->setObjectName(QStringLiteral("Command2"));
    button->setGeometry(20, area.height() + 200, 120, 30);
    auto *hidden = new QLabel(QStringLiteral("مخفي"), &window);
    hidden->setObjectName(QStringLiteral("List1"));
    hidden->hide();
    connect(button, &QPushButton::clicked, &window, &QDialog::reject);

    // Child names, geometry, visibility and the clicked connection must all survive the move into
    // the scroll area named windowScroll.
    ui::keepOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(area.contains(window.frameGeometry()) || area.contains(window.geometry()));
    auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("windowScroll"));
    QVERIFY(scroll);
    QCOMPARE(scroll->widget()->size(), QSize(area.width() + 200, area.height() + 300));
    QCOMPARE(window.findChild<QPushButton *>(QStringLiteral("Command2")), button);
    QCOMPARE(button->geometry(), QRect(20, area.height() + 200, 120, 30));
    QVERIFY(button->isVisibleTo(scroll->widget()));
    QVERIFY(hidden->isHidden());
    // The button lies 200 pixels below the screen's height, so the area scrolls to it before the
    // click.
    scroll->ensureWidgetVisible(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QVERIFY(!window.isVisible());
}

void TestGeometry::largeResizableWindowShrinks()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog window;
    window.resize(area.width() + 400, area.height() + 100);
    // A resizable window is shrunk to fit, with no scroll area added.
    ui::keepOnScreen(&window);
    QVERIFY(window.width() <= area.width());
    QVERIFY(window.height() <= area.height());
    QVERIFY(!window.findChild<QScrollArea *>());
}

TAVRIN_TEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
