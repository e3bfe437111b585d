/*
 * Checks that every window stays readable and consistent under a dark desktop palette.
 * initTestCase saves the application palette and installs a dark one for the whole test case, and
 * cleanupTestCase puts the saved palette back. Each window from the factory table opens on a
 * fixture school and is shown and grabbed as a picture. checkText measures the contrast of every
 * visible control that carries text. checkControls tests that fields, lists and buttons share the
 * window's overall lightness. The roll call grid and the main menu get their own cases.
 */
#include "Fixtures.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "app/EntryWindow.h"
#include "app/MainMenu.h"
#include "attendance/AttendanceWindows.h"
#include "data/Database.h"
#include "deletion/DeletionWindows.h"
#include "followup/FollowUpWindows.h"
#include "notices/NoticesWindow.h"
#include "recording/RecordingWindows.h"
#include "reports/ReportsWindows.h"
#include "rollcall/RollCallWindow.h"
#include "tools/ToolWindows.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <memory>

using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

// On a dark desktop theme every window stays readable: the text of each
// label, check box and button stands out from what is behind it.
class TestDarkTheme : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { QApplication::setPalette(m_light); }
    void textStandsOut_data();
    void textStandsOut();
    void mainMenuTextStandsOut();
    // Both checks run over the same table of windows.
    void controlsMatchTheirWindow_data() { textStandsOut_data(); }
    void controlsMatchTheirWindow();
    void rollCallMarksStandOut();

private:
    QPalette m_light;
};

// Registers the factory function pointer type with the meta-type system so it can be a QTest data
// column.
Q_DECLARE_METATYPE(testsupport::WindowFactory)

namespace {

// The sRGB relative luminance formula of the WCAG contrast rules: it linearises each channel, then
// weights red, green and blue. White gives 1.0 and black 0.0.
double luminance(QRgb c)
{
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast of the text in a picture of one control: its most frequent
// colour is the background, the colour farthest from it the text.
double textContrast(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    // The strict > keeps the first colour met among equal counts, and hash order decides which
    // colour that is.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    const double b = luminance(background);
    // Starts at 1, a colour's ratio with itself, so a picture of one colour scores 1 and fails the
    // 2.5 floor.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double t = luminance(it.key());
        // The ratio is (lighter + 0.05) / (darker + 0.05). For #eeeeee on #2b2b2b the luminances
        // are about 0.855 and 0.024, giving 0.905 / 0.074, about 12.2.
        best = std::max(best, (std::max(t, b) + 0.05) / (std::min(t, b) + 0.05));
    }
    return best;
}

QPalette darkPalette()
{
    QPalette p;
    const QColor text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::AlternateBase, QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, QColor(0x3d, 0x7a, 0xd6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x90, 0x90, 0x90));
    return p;
}

// Every label, check box, button and frame title of a shown window stands
// out from what is painted behind it. The failing case, the palette's light
// text on our light grey, measures about 1.2 : 1; the desktop style's own
// default button about 2.7 : 1.
void checkText(QWidget *window)
{
    // The grab happens only after the window is exposed, so the picture is the painted window.
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage picture = window->grab().toImage();
    // Widget geometry is in logical pixels and the picture is in device pixels. At a ratio of 2, a
    // control at (10, 20) sized 80 by 24 becomes the rectangle (20, 40) sized 160 by 48.
    const qreal scale = picture.devicePixelRatio();
    testsupport::saveScreenshot(window, QStringLiteral("dark-") + window->objectName());

    int checked = 0;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        QString text;
        // Labels, then any button (push buttons and check boxes among them), then group box titles
        // are read. Every other widget leaves the text empty and is skipped.
        if (auto *label = qobject_cast<QLabel *>(control))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(control))
            text = button->text();
        else if (auto *frame = qobject_cast<QGroupBox *>(control))
            text = frame->title();
        if (text.trimmed().isEmpty() || !control->isVisibleTo(window))
            continue;
        const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
        const QRect pixels(place.topLeft() * scale, place.size() * scale);
        const double contrast = textContrast(picture.copy(pixels));
        // On failure the message gives the control's object name, its text and the measured ratio.
        QVERIFY2(
            contrast >= 2.5,
            qPrintable(
                QStringLiteral("%1 \"%2\": %3").arg(control->objectName(), text).arg(contrast)));
        ++checked;
    }
    // Requires at least one control to be measured, so a window with no text cannot pass.
    QVERIFY(checked > 0);
}

// The colour most of a picture shows.
QRgb dominant(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    QRgb most = 0;
    int times = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > times) {
            times = it.value();
            most = it.key();
        }
    }
    return most;
}

bool isLight(QRgb colour)
{
    return luminance(colour) >= 0.18; // the middle grey's lightness
}

// A window either follows the dark palette in full or keeps its own light
// colours in full: every field, list and button is light on a light window
// and dark on a dark one.
void checkControls(QWidget *window)
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QImage picture = window->grab().toImage();
    const qreal scale = picture.devicePixelRatio();
    // The whole window counts as light or dark according to its most frequent colour.
    const bool light = isLight(dominant(picture));
    int checked = 0;
    for (QWidget *control : window->findChildren<QWidget *>()) {
        const bool field =
            qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control) ||
            qobject_cast<QAbstractItemView *>(control) || qobject_cast<QPushButton *>(control);
        if (!field || !control->isVisibleTo(window) || control->width() < 8 ||
            control->height() < 8)
            continue;
        const QRect place(control->mapTo(window, QPoint(0, 0)), control->size());
        // A control that reaches outside the window, for instance scrolled partly out of view, is
        // skipped so the copy stays within the picture.
        if (!window->rect().contains(place))
            continue;
        const QRect pixels(place.topLeft() * scale, place.size() * scale);
        // Trims 2 device pixels from each side to drop the border, so the dominant colour is the
        // control's fill.
        const QRgb ground = dominant(picture.copy(pixels.adjusted(2, 2, -2, -2)));
        QVERIFY2(
            isLight(ground) == light,
            qPrintable(QStringLiteral("%1 (%2) is %3 on a %4 window")
                           .arg(control->objectName(), control->metaObject()->className(),
                                isLight(ground) ? QStringLiteral("light") : QStringLiteral("dark"),
                                light ? QStringLiteral("light") : QStringLiteral("dark"))));
        ++checked;
    }
    QVERIFY(checked > 0);
}

QDialog *entryWindow(const data::SchoolSession &session, ui::Dialogs &dialogs, QWidget *)
{
    // The locations are held in a static that each call overwrites.
    static data::Locations kept;
    kept = session.locations();
    return new app::EntryWindow(kept, dialogs);
}

// The registry, a school and its working database: what every window of
// the table opens on.
void createFiles(SchoolFixture &fx)
{
    fx.createRegistry();
    fx.createSchool();
    fx.createWorking();
}

} // namespace

void TestDarkTheme::initTestCase()
{
    // The light palette is saved before the dark one replaces it, for cleanupTestCase to restore.
    m_light = QApplication::palette();
    QApplication::setPalette(darkPalette());
}

void TestDarkTheme::textStandsOut_data()
{
    QTest::addColumn<testsupport::WindowFactory>("factory");
    QTest::newRow("Form1") << &entryWindow;
    QTest::newRow("Form4") << &recording::createAbsenceWindow;
    QTest::newRow("Form11") << &recording::createLatenessWindow;
    QTest::newRow("Form6") << &deletion::createAbsenceDeletionWindow;
    QTest::newRow("Form8") << &tools::createNoticeRepairWindow;
    QTest::newRow("Form7") << &tools::createPercentageWindow;
    QTest::newRow("Form2") << &testsupport::withRecordingSink<reports::createReportsWindow>;
    QTest::newRow("Form10") << &attendance::createAttendanceWindow;
    QTest::newRow("card") << &testsupport::withRecordingSink<followup::createStudentCardWindow>;
    QTest::newRow("warnings") << &testsupport::withRecordingSink<followup::createWarningsWindow>;
    QTest::newRow("charts") << &followup::createChartsWindow;
    QTest::newRow("notices") << &testsupport::withRecordingSink<notices::createNoticesWindow>;
    QTest::newRow("Form15") << &rollcall::createRollCallWindow;
}

void TestDarkTheme::textStandsOut()
{
    QFETCH(testsupport::WindowFactory, factory);
    SchoolFixture fx;
    createFiles(fx);
    testsupport::FactoryWindow w(factory, fx.locations());
    QVERIFY(w.window);
    checkText(w.window.get());
}

void TestDarkTheme::controlsMatchTheirWindow()
{
    QFETCH(testsupport::WindowFactory, factory);
    SchoolFixture fx;
    createFiles(fx);
    testsupport::FactoryWindow w(factory, fx.locations());
    QVERIFY(w.window);
    checkControls(w.window.get());
}

// The roll call's marks, in the grid's cells, stand out from the cells: the
// failing case was the window's dark text on the palette's dark cells.
void TestDarkTheme::rollCallMarksStandOut()
{
    SchoolFixture fx;
    data::Database school = fx.createSchool();
    // One grade, one section and two students give the roll call a grid of rows. Checking Mark(0)
    // makes at least one mark cell show its mark before both checks run.
    fx.addGrade(school, 1, QStringLiteral("الأول"));
    fx.addSection(school, 1, 1, QStringLiteral("أ"));
    fx.addStudent(school, "101", {"أحمد", "سعد", "علي", "الغامدي"}, 1, 1);
    fx.addStudent(school, "102", {"خالد", "سعد", "علي", "الغامدي"}, 1, 1);
    testsupport::FactoryWindow w(&rollcall::createRollCallWindow, fx.locations());
    auto *mark = w.window->findChild<QCheckBox *>(QStringLiteral("Mark(0)"));
    QVERIFY(mark);
    mark->setChecked(true);
    checkText(w.window.get());
    checkControls(w.window.get());
}

void TestDarkTheme::mainMenuTextStandsOut()
{
    SchoolFixture fx;
    ScriptedDialogs dialogs;
    // Only the text check runs on the main menu.
    app::MainMenu menu(fx.locations(), dialogs);
    checkText(&menu);
}

TAVRIN_TEST_MAIN(TestDarkTheme)
#include "tst_darktheme.moc"
