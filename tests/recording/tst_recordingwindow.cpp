/*
 * Drives RecordingWindow through its named child widgets, in both absence and lateness mode, with
 * dialogs scripted by ScriptedDialogs. It checks what the window shows and what it writes to
 * st_tavrin or st_takhir. School builds a fixture database with two grades, three sections and
 * generated students; Opened builds the window on it, shows it and makes it active; records and
 * rowNames read back stored rows and displayed names. Most tests press display (Command3) first,
 * because the grid holds students only after that, then type into per-row cells such as "Text1(3)"
 * and press save (Command1). The cells are Text1 excused days, Text3 its reason text, Text2
 * unexcused days, Combo5 its reason list, Text5 the name, and Check1(i) the column check boxes.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "recording/RecordingWindow.h"
#include "ui/NumberEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlQuery>

using recording::RecordingWindow;
using recording::RecordKind;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

namespace {

// Builds a per-row object name; for example, cell("Text1", 3) gives "Text1(3)".
QString cell(const QString &name, int row)
{
    return QStringLiteral("%1(%2)").arg(name).arg(row);
}

using testsupport::child;

// A school whose first grade has the sections "أ" (1) and "ب" (2).
struct School
{
    SchoolFixture fx;
    // fx is declared first so that it already exists when createSchool runs in db's initializer,
    // because members are built in declaration order.
    data::Database db = fx.createSchool();

    School()
    {
        SchoolFixture::addGrade(db, 10, QStringLiteral("الأول المتوسط"));
        SchoolFixture::addGrade(db, 20, QStringLiteral("الثاني المتوسط"));
        SchoolFixture::addSection(db, 10, 1, QStringLiteral("أ"));
        SchoolFixture::addSection(db, 10, 2, QStringLiteral("ب"));
        SchoolFixture::addSection(db, 20, 1, QStringLiteral("ج"));
    }

    // With one section of `students` students.
    explicit School(int students) : School() { addClass(students); }

    // n students of grade 10 in `section`, numbered from `first`.
    void addClass(int n, int section = 1, int first = 1)
    {
        // Each student takes three given names by index, so neighbouring numbers get different
        // names. Student 1 uses entries 1, 0 and 0, and student 3 uses entries 3, 1 and 0. The
        // family name is the same for all.
        static const QStringList names{
            QStringLiteral("محمد"),    QStringLiteral("عبدالله"), QStringLiteral("خالد"),
            QStringLiteral("سعد"),     QStringLiteral("فهد"),     QStringLiteral("ناصر"),
            QStringLiteral("إبراهيم"), QStringLiteral("يوسف"),    QStringLiteral("تركي")};
        // One transaction covers the whole class, so its inserts commit together.
        db.transaction([&] {
            for (int i = first; i < first + n; ++i)
                SchoolFixture::addStudent(
                    db, QString::number(i),
                    {names.at(i % names.size()), names.at((i / 3) % names.size()),
                     names.at((i / 7) % names.size()), QStringLiteral("العتيبي")},
                    10, section);
        });
    }

    qint64 count(const QString &table, const QString &where = {}, const QVariantList &values = {})
    {
        return db.count(table, where, values);
    }
};

// A window opened on the school, shown and active.
struct Opened
{
    // dialogs is declared before window because window is built with a reference to it.
    ScriptedDialogs dialogs;
    RecordingWindow window;

    // Showing and activating the window lets the focus, key and scroll tests act on it.
    Opened(RecordKind kind, const SchoolFixture &fx) : window(kind, fx.locations(), dialogs)
    {
        window.show();
        QApplication::setActiveWindow(&window);
    }

    template <typename T> T *get(const QString &name) { return child<T>(window, name); }
    ui::NumberEdit *days(const QString &name, int row)
    {
        return get<ui::NumberEdit>(cell(name, row));
    }
    void display()
    {
        QTest::mouseClick(get<QPushButton>(QStringLiteral("Command3")), Qt::LeftButton);
    }
    void save() { QTest::mouseClick(get<QPushButton>(QStringLiteral("Command1")), Qt::LeftButton); }
    // Waits until the window is active, then shows the section's list.
    bool showList()
    {
        // Returns false instead of displaying when the window never becomes active, so the
        // caller's QVERIFY fails early.
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        display();
        return true;
    }
};

// Holds one stored row in a form shared by both tables. kind, reason and remark stay QVariant so
// that tests can check for null and for the stored type.
struct Record
{
    QString number;
    int serial;
    QVariant kind;
    int term;
    QVariant reason;
    QVariant remark;
    // dated is true when any of the three date columns is set.
    bool dated;
};

// The records of a table in stored order.
QList<Record> records(const data::Database &db, RecordKind kind)
{
    // The same positions map to different columns per kind: kind is othr or is_accept, reason is
    // absent_dissent or late_reson, and remark is remark or alsabab.
    const QString sql =
        kind == RecordKind::Absence
            ? QStringLiteral("SELECT numberh, mosalsal, othr, term, absent_dissent, remark, "
                             "date1_d IS NOT NULL OR date1_m IS NOT NULL OR date1_y IS NOT NULL "
                             "FROM st_tavrin ORDER BY rowid")
            : QStringLiteral("SELECT numberh, mosalsal, is_accept, term, late_reson, alsabab, "
                             "date1_d IS NOT NULL OR date1_m IS NOT NULL OR date1_y IS NOT NULL "
                             "FROM st_takhir ORDER BY rowid");
    QList<Record> list;
    db.forEach(sql, {}, [&list](const QSqlQuery &q) {
        list.append({q.value(0).toString(), q.value(1).toInt(), q.value(2), q.value(3).toInt(),
                     q.value(4), q.value(5), q.value(6).toBool()});
    });
    return list;
}

QStringList rowNames(RecordingWindow &w)
{
    QStringList names;
    // Reads the name cell of every current row, in grid order.
    for (int r = 0; r < w.rowCount(); ++r)
        names << child<QLineEdit>(w, cell(QStringLiteral("Text5"), r))->text();
    return names;
}

} // namespace

class TestRecordingWindow : public QObject
{
    Q_OBJECT
private slots:
    void openSelectsFirstGradeSectionAndTerm_data();
    void openSelectsFirstGradeSectionAndTerm();
    void gradeChoiceFillsSections();
    void emptyGradeTableLeavesListsEmpty();
    void missingSchoolDatabaseIsReported();
    void displayShowsNamesSortedWhateverTheTableOrder();
    void nullNamePartLeavesNoGap();
    void longNameElidedWithTooltip();
    void fortyThenFiveLeavesFiveRows();
    void emptySectionLeavesOneRowForNoStudent();
    void displayResetsEveryRow();
    void anySectionSizeShowsAndScrolls();
    void scrollBarStepsOneRow();
    void focusOnRow14ScrollsAndStopsAtTheEnd();
    void columnChecksHideCellsButHiddenDaysAreSaved();
    void dayCellKeys();
    void arabicIndicDigitsInDayCell();
    void dayCellEnablesItsReason();
    void pasteIntoDayCell_data();
    void pasteIntoDayCell();
    void escapeDoesNotCloseTheWindow();
    void enterOutsideTheEntryCellsDoesNothing_data();
    void enterOutsideTheEntryCellsDoesNothing();
    void enterMovement_data();
    void enterMovement();
    void enterAtTheLastRowStays();
    void enterInReasonListWithOnlyThatColumnShown();

    void absenceSaveSerialsCodesAndRemark();
    void latenessSaveSerialsCodesAndReasonText();
    void unexcusedWithoutReasonSavesEmptyEntry();
    void absenceAndLatenessSerialsAreIndependent();
    void termIsReadAtSaveTime();
    void equalDisplayNamesKeepTheirOwnRecords();
    void rowZeroBeforeDisplaySavesNothing();
    void saveReportsCountsAndClearsSavedDays();
    void saveResetsTheSavedRowsReasons();
    void engineErrorSavesNothing();

    void screenshots_data();
    void screenshots();
};

// The two modes differ here only in object name, caption and save button text.
void TestRecordingWindow::openSelectsFirstGradeSectionAndTerm_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("save");
    QTest::newRow("absence") << RecordKind::Absence << "Form4"
                             << "تسجيل الغياب"
                             << "إضافة الغياب";
    QTest::newRow("lateness") << RecordKind::Lateness << "Form11"
                              << "تسجيل التأخير"
                              << "إضافة التأخير";
}

void TestRecordingWindow::openSelectsFirstGradeSectionAndTerm()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, form);
    QFETCH(QString, caption);
    QFETCH(QString, save);
    School school;
    Opened w(kind, school.fx);
    QCOMPARE(w.window.objectName(), form);
    QCOMPARE(w.window.windowTitle(), caption);
    QCOMPARE(w.get<QPushButton>(QStringLiteral("Command1"))->text(), save);
    QCOMPARE(w.get<QPushButton>(QStringLiteral("Command3"))->text(), QStringLiteral("عرض"));
    QCOMPARE(w.get<QPushButton>(QStringLiteral("Command2"))->text(), QStringLiteral("خروج"));

    auto *grades = w.get<QComboBox>(QStringLiteral("Combo1"));
    QCOMPARE(grades->count(), 2);
    QCOMPARE(grades->itemText(1), QStringLiteral("الثاني المتوسط"));
    QCOMPARE(grades->currentText(), QStringLiteral("الأول المتوسط"));
    auto *sections = w.get<QComboBox>(QStringLiteral("Combo2"));
    QCOMPARE(sections->count(), 2);
    QCOMPARE(sections->currentText(), QStringLiteral("أ"));
    auto *terms = w.get<QComboBox>(QStringLiteral("Combo4"));
    QCOMPARE(terms->count(), 2);
    QCOMPARE(terms->itemText(1), QStringLiteral("2"));
    QCOMPARE(terms->currentText(), QStringLiteral("1"));

    // The single empty row 0, listing the absence reasons without the empty entry.
    QCOMPARE(w.window.rowCount(), 1);
    QVERIFY(w.get<QLineEdit>(QStringLiteral("Text5(0)"))->text().isEmpty());
    QCOMPARE(w.days(QStringLiteral("Text1"), 0)->text(), QStringLiteral("0"));
    QCOMPARE(w.days(QStringLiteral("Text2"), 0)->text(), QStringLiteral("0"));
    QVERIFY(!w.get<QLineEdit>(QStringLiteral("Text3(0)"))->isEnabled());
    auto *reasons = w.get<QComboBox>(QStringLiteral("Combo5(0)"));
    QVERIFY(!reasons->isEnabled());
    // Before any display the list has 5 entries. A display adds the empty entry, as
    // displayShowsNamesSortedWhateverTheTableOrder checks.
    QCOMPARE(reasons->count(), 5);
    QCOMPARE(reasons->itemText(0), QStringLiteral("تكرر الغياب"));
    QCOMPARE(reasons->currentIndex(), -1);
    // All four column check boxes start checked.
    for (int i = 0; i < 4; ++i)
        QVERIFY(w.get<QCheckBox>(cell(QStringLiteral("Check1"), i))->isChecked());
    QVERIFY(w.dialogs.calls().isEmpty());
}

// Grade 30 has no sections. Picking grade index 1 after section index 1 refills the section list
// with grade 20's single section and selects it. Picking the sectionless grade then leaves that
// list as it was.
void TestRecordingWindow::gradeChoiceFillsSections()
{
    School school;
    SchoolFixture::addGrade(school.db, 30, QStringLiteral("الثالث المتوسط")); // no sections
    Opened w(RecordKind::Absence, school.fx);
    auto *grades = w.get<QComboBox>(QStringLiteral("Combo1"));
    auto *sections = w.get<QComboBox>(QStringLiteral("Combo2"));
    sections->setCurrentIndex(1);
    grades->setCurrentIndex(1);
    QCOMPARE(sections->count(), 1);
    QCOMPARE(sections->currentText(), QStringLiteral("ج"));
    grades->setCurrentIndex(2);
    QCOMPARE(sections->count(), 1);
    QCOMPARE(sections->currentText(), QStringLiteral("ج"));
}

// With no grade rows, all three lists stay empty. Display still leaves the single blank row, and
// days typed there save nothing.
void TestRecordingWindow::emptyGradeTableLeavesListsEmpty()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addStudent(db, QStringLiteral("1"), {QStringLiteral("سعد")}, 10, 1);
    Opened w(RecordKind::Absence, fx);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo1"))->count(), 0);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo2"))->count(), 0);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo4"))->count(), 0);
    w.display();
    QCOMPARE(w.window.rowCount(), 1);
    QVERIFY(w.get<QLineEdit>(QStringLiteral("Text5(0)"))->text().isEmpty());
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("2"));
    w.save();
    QCOMPARE(db.count(QStringLiteral("st_tavrin")), 0);
}

// There is no createSchool here, so the school database is missing. Opening reports it once in an
// error dialog naming the file, and later display and save presses show no further dialog and keep
// one row.
void TestRecordingWindow::missingSchoolDatabaseIsReported()
{
    SchoolFixture fx;
    Opened w(RecordKind::Lateness, fx);
    QCOMPARE(w.dialogs.calls().size(), 1);
    QCOMPARE(w.dialogs.last().title, QStringLiteral("خطأ"));
    QVERIFY(w.dialogs.last().text.contains(QStringLiteral("maAREF.mdb")));
    w.display();
    w.save();
    QCOMPARE(w.window.rowCount(), 1);
    QCOMPARE(w.dialogs.calls().size(), 1);
}

// Students go in as 3, 1, 2 but appear sorted by name. Three rows of 315 give a scroll range of 0
// to 630, the top of the last row, and both steps are one row.
void TestRecordingWindow::displayShowsNamesSortedWhateverTheTableOrder()
{
    School school;
    SchoolFixture::addStudent(school.db, QStringLiteral("3"),
                              {QStringLiteral("يوسف"), QStringLiteral("علي")}, 10, 1);
    SchoolFixture::addStudent(school.db, QStringLiteral("1"),
                              {QStringLiteral("أحمد"), QStringLiteral("علي")}, 10, 1);
    SchoolFixture::addStudent(school.db, QStringLiteral("2"),
                              {QStringLiteral("خالد"), QStringLiteral("علي")}, 10, 1);
    // Not listed: another section, another grade, a student who has left.
    SchoolFixture::addStudent(school.db, QStringLiteral("4"), {QStringLiteral("بدر")}, 10, 2);
    SchoolFixture::addStudent(school.db, QStringLiteral("5"), {QStringLiteral("بدر")}, 20, 1);
    SchoolFixture::addStudent(school.db, QStringLiteral("6"), {QStringLiteral("بدر")}, 10, 1, 1001);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    QCOMPARE(rowNames(w.window),
             (QStringList{QStringLiteral("أحمد علي"), QStringLiteral("خالد علي"),
                          QStringLiteral("يوسف علي")}));
    auto *scroll = w.get<QScrollBar>(QStringLiteral("VScroll1"));
    QCOMPARE(scroll->minimum(), 0);
    QCOMPARE(scroll->maximum(), 630);
    QCOMPARE(scroll->singleStep(), 315);
    QCOMPARE(scroll->pageStep(), 315);
    auto *reasons = w.get<QComboBox>(QStringLiteral("Combo5(2)"));
    // After display, each reason list gains an empty entry at index 0, so the absence list has 6
    // entries.
    QCOMPARE(reasons->count(), 6);
    QVERIFY(reasons->itemText(0).isEmpty());
    QCOMPARE(reasons->itemText(5), QStringLiteral("تغيب عن حصة"));
    QCOMPARE(reasons->currentIndex(), -1);
    QCOMPARE(w.get<QComboBox>(QStringLiteral("Combo5(0)"))->count(), 6);
}

// A null middle name part is skipped when the parts are joined, so no double space appears.
void TestRecordingWindow::nullNamePartLeavesNoGap()
{
    School school;
    SchoolFixture::addStudent(
        school.db, QStringLiteral("1"),
        {QStringLiteral("سعد"), QStringLiteral("محمد"), QString(), QStringLiteral("الشهري")}, 10,
        1);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    QCOMPARE(rowNames(w.window), QStringList{QStringLiteral("سعد محمد الشهري")});
}

// A name longer than its cell ends in "…" and shows whole in the tooltip.
void TestRecordingWindow::longNameElidedWithTooltip()
{
    School school;
    const QStringList parts{
        QStringLiteral("عبدالرحمن بن عبدالمحسن"), QStringLiteral("عبدالعزيز بن عبدالكريم"),
        QStringLiteral("عبدالمطلب بن عبدالرزاق"), QStringLiteral("آل عبدالكريم الفلاني")};
    SchoolFixture::addStudent(school.db, QStringLiteral("1"), parts, 10, 1);
    SchoolFixture::addStudent(school.db, QStringLiteral("2"),
                              {QStringLiteral("سعد"), QStringLiteral("محمد"), QStringLiteral("علي"),
                               QStringLiteral("الشهري")},
                              10, 1);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    QLineEdit *shortName = w.get<QLineEdit>(QStringLiteral("Text5(0)"));
    QLineEdit *longName = w.get<QLineEdit>(QStringLiteral("Text5(1)"));
    QCOMPARE(shortName->text(), QStringLiteral("سعد محمد علي الشهري"));
    QVERIFY(shortName->toolTip().isEmpty());
    QCOMPARE(longName->toolTip(), parts.join(QLatin1Char(' ')));
    // Qt writes "..." (joined to the letter before) when the font has no "…".
    QString kept = longName->text();
    QVERIFY2(kept.endsWith(QChar(0x2026)) || kept.endsWith(QLatin1String("...")), qPrintable(kept));
    // Removing both ellipsis forms and any zero-width joiner leaves the part of the name that was
    // kept. That part must be a non-empty prefix of the full name.
    kept.remove(QChar(0x2026)).remove(QLatin1String("...")).remove(QChar(0x200D));
    QVERIFY(!kept.isEmpty());
    QVERIFY(parts.join(QLatin1Char(' ')).startsWith(kept));
    // The elided text must fit inside the cell's contents width.
    QVERIFY(longName->fontMetrics().horizontalAdvance(longName->text()) <
            longName->contentsRect().width());
}

// Displaying a smaller section removes the extra rows' widgets rather than hiding them. 5 rows of
// 5 cells (Text1, Text2, Text3, Text5, Combo5) leave 25 matches, there is no Text5(5), and the
// range is 4 rows.
void TestRecordingWindow::fortyThenFiveLeavesFiveRows()
{
    School school;
    school.addClass(40, 1);
    school.addClass(5, 2, 100);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    QCOMPARE(w.window.rowCount(), 40);
    w.get<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(1);
    w.display();
    QCOMPARE(w.window.rowCount(), 5);
    const QRegularExpression anyCell(QStringLiteral("^(Text[1235]|Combo5)\\(\\d+\\)$"));
    QCOMPARE(w.window.findChildren<QWidget *>(anyCell).size(), 25);
    QVERIFY(w.get<QLineEdit>(QStringLiteral("Text5(4)")));
    QVERIFY(!w.window.findChild<QLineEdit *>(QStringLiteral("Text5(5)")));
    QCOMPARE(w.get<QScrollBar>(QStringLiteral("VScroll1"))->maximum(), 4 * 315);
}

// A section without students leaves one row with no student, a zero scroll range, and nothing to
// save.
void TestRecordingWindow::emptySectionLeavesOneRowForNoStudent()
{
    School school;
    school.addClass(3, 1);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    w.get<QComboBox>(QStringLiteral("Combo2"))->setCurrentIndex(1);
    w.display();
    QCOMPARE(w.window.rowCount(), 1);
    QVERIFY(w.get<QLineEdit>(QStringLiteral("Text5(0)"))->text().isEmpty());
    QCOMPARE(w.get<QScrollBar>(QStringLiteral("VScroll1"))->maximum(), 0);
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("4"));
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 0);
}

// Display resets every row: days to "0", reason text emptied and disabled, and reason lists back
// at -1 and disabled. This includes what was typed before any display, and a save afterwards
// writes nothing.
void TestRecordingWindow::displayResetsEveryRow()
{
    School school;
    school.addClass(3);
    Opened w(RecordKind::Absence, school.fx);
    auto fillRow = [&w](int r) {
        w.days(QStringLiteral("Text1"), r)->setText(QStringLiteral("3"));
        w.get<QLineEdit>(cell(QStringLiteral("Text3"), r))->setText(QStringLiteral("مريض"));
        w.days(QStringLiteral("Text2"), r)->setText(QStringLiteral("2"));
        w.get<QComboBox>(cell(QStringLiteral("Combo5"), r))->setCurrentIndex(2);
    };
    auto allReset = [&w] {
        for (int r = 0; r < w.window.rowCount(); ++r) {
            auto *text3 = w.get<QLineEdit>(cell(QStringLiteral("Text3"), r));
            auto *combo = w.get<QComboBox>(cell(QStringLiteral("Combo5"), r));
            if (w.days(QStringLiteral("Text1"), r)->text() != QStringLiteral("0") ||
                w.days(QStringLiteral("Text2"), r)->text() != QStringLiteral("0") ||
                !text3->text().isEmpty() || text3->isEnabled() || combo->isEnabled() ||
                combo->currentIndex() != -1)
                return false;
        }
        return true;
    };
    fillRow(0); // typed before any display
    w.display();
    QCOMPARE(w.window.rowCount(), 3);
    QVERIFY(allReset());
    fillRow(0);
    fillRow(2);
    QVERIFY(!allReset());
    w.display();
    QVERIFY(allReset());
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 0);
}

// With 150 rows the range is 149 × 315. At the maximum, the last row's name cell sits at the top
// of the grid, and its day still saves one record.
void TestRecordingWindow::anySectionSizeShowsAndScrolls()
{
    School school;
    school.addClass(150);
    Opened w(RecordKind::Lateness, school.fx);
    w.display();
    QCOMPARE(w.window.rowCount(), 150);
    auto *scroll = w.get<QScrollBar>(QStringLiteral("VScroll1"));
    QCOMPARE(scroll->maximum(), 149 * 315);
    scroll->setValue(scroll->maximum());
    auto *grid = w.get<QWidget>(QStringLiteral("Picture1"));
    auto *last = w.get<QLineEdit>(QStringLiteral("Text5(149)"));
    QCOMPARE(last->mapTo(grid, QPoint(0, 0)).y(), 0);
    w.days(QStringLiteral("Text1"), 149)->setText(QStringLiteral("1"));
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_takhir")), 1);
}

// Row tops in pixels follow 315 twips per row at 15 twips per pixel, so row 3 lies 945 twips, or
// 63 px, down.
void TestRecordingWindow::scrollBarStepsOneRow()
{
    School school;
    school.addClass(20);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    auto *scroll = w.get<QScrollBar>(QStringLiteral("VScroll1"));
    auto *grid = w.get<QWidget>(QStringLiteral("Picture1"));
    auto top = [&](const QString &name, int r) {
        return w.get<QWidget>(cell(name, r))->mapTo(grid, QPoint(0, 0)).y();
    };
    QCOMPARE(top(QStringLiteral("Text5"), 0), 0);
    QCOMPARE(top(QStringLiteral("Text5"), 3), 63); // 3 rows of 315 twips
    scroll->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(scroll->value(), 315);
    QCOMPARE(top(QStringLiteral("Text5"), 1), 0);
    scroll->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(scroll->value(), 630);
    QCOMPARE(top(QStringLiteral("Text5"), 2), 0);
    QCOMPARE(top(QStringLiteral("Combo5"), 2), 0);
    // After one single step and one page step the value is 630, so row 2 is at the top and row 0
    // sits 630 / 15 = 42 px above it.
    QCOMPARE(top(QStringLiteral("Text1"), 0), -42);
}

// With sixteen rows, arriving in a day cell of row 13 keeps the value at 0, but in row 14 each
// arrival scrolls one row.
void TestRecordingWindow::focusOnRow14ScrollsAndStopsAtTheEnd()
{
    School school(16);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    auto *scroll = w.get<QScrollBar>(QStringLiteral("VScroll1"));
    w.days(QStringLiteral("Text1"), 13)->setFocus();
    QCOMPARE(scroll->value(), 0);
    // The excused and then the unexcused days of row 14: two rows.
    w.days(QStringLiteral("Text1"), 14)->setFocus();
    w.days(QStringLiteral("Text2"), 14)->setFocus();
    QCOMPARE(scroll->value(), 630);
    // A click into a day cell is an arrival too.
    QTest::mouseClick(w.days(QStringLiteral("Text1"), 15), Qt::LeftButton);
    // The click adds a third row (945). The 14 arrivals that follow would reach 17 rows, yet the
    // value stops at the maximum of 15 rows.
    QCOMPARE(scroll->value(), 945);
    // Further arrivals stop at the end of the range, 15 rows down.
    for (int i = 0; i < 14; ++i)
        w.days(i % 2 ? QStringLiteral("Text1") : QStringLiteral("Text2"), 15)->setFocus();
    QCOMPARE(scroll->maximum(), 15 * 315);
    QCOMPARE(scroll->value(), scroll->maximum());
    // The reason cells do not scroll.
    scroll->setValue(0);
    // Row 14 needs days before its reason text is enabled and can take the focus.
    w.days(QStringLiteral("Text1"), 14)->setText(QStringLiteral("1"));
    w.get<QLineEdit>(QStringLiteral("Text3(14)"))->setFocus();
    QCOMPARE(scroll->value(), 0);
}

// Unchecking Check1(0) and Check1(2) hides the excused and unexcused day cells in every row, while
// reasons, names and the label stay shown. The hidden cells keep their values, and save writes 2
// excused records and 1 unexcused record.
void TestRecordingWindow::columnChecksHideCellsButHiddenDaysAreSaved()
{
    School school;
    school.addClass(3);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    w.days(QStringLiteral("Text1"), 1)->setText(QStringLiteral("2"));
    w.days(QStringLiteral("Text2"), 2)->setText(QStringLiteral("1"));
    QTest::mouseClick(w.get<QCheckBox>(QStringLiteral("Check1(0)")), Qt::LeftButton);
    QTest::mouseClick(w.get<QCheckBox>(QStringLiteral("Check1(2)")), Qt::LeftButton);
    for (int r = 0; r < 3; ++r) {
        QVERIFY(w.days(QStringLiteral("Text1"), r)->isHidden());
        QVERIFY(!w.get<QLineEdit>(cell(QStringLiteral("Text3"), r))->isHidden());
        QVERIFY(w.days(QStringLiteral("Text2"), r)->isHidden());
        QVERIFY(!w.get<QComboBox>(cell(QStringLiteral("Combo5"), r))->isHidden());
        QVERIFY(w.get<QLineEdit>(cell(QStringLiteral("Text5"), r))->isVisible());
    }
    QVERIFY(w.get<QLabel>(QStringLiteral("Label5(1)"))->isVisible());
    QCOMPARE(w.days(QStringLiteral("Text1"), 1)->text(), QStringLiteral("2"));
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_tavrin"), QStringLiteral("othr = ?"),
                          {QStringLiteral("1")}),
             2);
    QCOMPARE(school.count(QStringLiteral("st_tavrin"), QStringLiteral("othr = ?"),
                          {QStringLiteral("2")}),
             1);
    // A display keeps the columns as the check boxes say.
    w.display();
    QVERIFY(w.days(QStringLiteral("Text1"), 2)->isHidden());
    QVERIFY(!w.get<QLineEdit>(QStringLiteral("Text3(2)"))->isHidden());
}

// On focus the day cell selects its "0". Letters, space, minus and Escape change nothing, and
// typed digits replace the selection, keeping at most two: "123" leaves "12".
void TestRecordingWindow::dayCellKeys()
{
    School school(2);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    auto *days = w.days(QStringLiteral("Text1"), 0);
    days->setFocus();
    QCOMPARE(days->selectedText(), QStringLiteral("0"));
    QTest::keyClick(days, Qt::Key_A);
    QTest::keyClick(days, Qt::Key_Space);
    QTest::keyClick(days, Qt::Key_Minus);
    QTest::keyClick(days, Qt::Key_Escape);
    QCOMPARE(days->text(), QStringLiteral("0"));
    QTest::keyClicks(days, QStringLiteral("123"));
    QCOMPARE(days->text(), QStringLiteral("12"));
    QVERIFY(w.window.isVisible());
}

// Arabic-Indic and Persian digits are stored as ASCII digits and count as a value that enables the
// reason list.
void TestRecordingWindow::arabicIndicDigitsInDayCell()
{
    School school(2);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    auto *days = w.days(QStringLiteral("Text2"), 1);
    days->setFocus();
    // What the Arabic keyboard layout types for 1 and 2: "١٢" is 12.
    for (const QChar c : QStringLiteral("١٢"))
        QTest::sendKeyEvent(QTest::Click, days, Qt::Key_unknown, QString(c), {});
    QCOMPARE(days->text(), QStringLiteral("12"));
    QCOMPARE(days->value(), 12);
    QVERIFY(w.get<QComboBox>(cell(QStringLiteral("Combo5"), 1))->isEnabled());
    // The Persian forms of the same digits too; the box still holds at most two.
    days->selectAll();
    for (const QChar c : QStringLiteral("۷۸۹"))
        QTest::sendKeyEvent(QTest::Click, days, Qt::Key_unknown, QString(c), {});
    // After select all, the third Persian digit is dropped, so save writes 78 unexcused records.
    QCOMPARE(days->text(), QStringLiteral("78"));
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 78);
}

// For each pair, a nonzero value enables the reason cell and "0" disables it, whether the value
// comes from keys or from setText. Backspace shows "0" selected, and typed zeros keep the reason
// disabled.
void TestRecordingWindow::dayCellEnablesItsReason()
{
    School school(2);
    Opened w(RecordKind::Lateness, school.fx);
    QVERIFY(w.showList());
    struct Pair
    {
        QString days;
        QString reason;
    };
    for (const Pair &pair : {Pair{QStringLiteral("Text1"), QStringLiteral("Text3(1)")},
                             Pair{QStringLiteral("Text2"), QStringLiteral("Combo5(1)")}}) {
        auto *days = w.days(pair.days, 1);
        auto *reason = w.get<QWidget>(pair.reason);
        days->setFocus();
        QTest::keyClick(days, Qt::Key_7);
        QCOMPARE(days->text(), QStringLiteral("7"));
        QVERIFY(reason->isEnabled());
        QTest::keyClick(days, Qt::Key_Backspace);
        QCOMPARE(days->text(), QStringLiteral("0"));
        QCOMPARE(days->selectedText(), QStringLiteral("0"));
        QVERIFY(!reason->isEnabled());
        QTest::keyClicks(days, QStringLiteral("00"));
        QVERIFY(!reason->isEnabled());
        days->setText(QStringLiteral("5"));
        QVERIFY(reason->isEnabled());
    }
    // A disabled reason cell keeps what it holds.
    auto *text3 = w.get<QLineEdit>(QStringLiteral("Text3(1)"));
    text3->setText(QStringLiteral("موعد"));
    w.days(QStringLiteral("Text1"), 1)->setText(QStringLiteral("0"));
    QVERIFY(!text3->isEnabled());
    QCOMPARE(text3->text(), QStringLiteral("موعد"));
}

// A paste that is not a whole number of at most two digits leaves the cell at its earlier "3". A
// single Arabic-Indic digit becomes its ASCII form.
void TestRecordingWindow::pasteIntoDayCell_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    QTest::newRow("number") << "12"
                            << "12";
    QTest::newRow("three digits") << "100"
                                  << "3";
    QTest::newRow("text") << "غياب"
                          << "3";
    QTest::newRow("number and text") << "4 أيام"
                                     << "3";
    QTest::newRow("negative") << "-1"
                              << "3";
    QTest::newRow("arabic-indic digit") << "٥"
                                        << "5";
}

void TestRecordingWindow::pasteIntoDayCell()
{
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    School school(1);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    auto *days = w.days(QStringLiteral("Text2"), 0);
    // The cell starts at 3 so that a refused paste is visible. Either way the value is nonzero,
    // and the reason list stays enabled.
    days->setText(QStringLiteral("3"));
    days->setFocus();
    days->selectAll();
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(days, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(days->text(), expected);
    QVERIFY(w.get<QComboBox>(QStringLiteral("Combo5(0)"))->isEnabled());
}

// Escape leaves the window open; only the exit button (Command2) closes it.
void TestRecordingWindow::escapeDoesNotCloseTheWindow()
{
    School school;
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(QTest::qWaitForWindowActive(&w.window));
    QTest::keyClick(w.get<QComboBox>(QStringLiteral("Combo1")), Qt::Key_Escape);
    QVERIFY(w.window.isVisible());
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(!w.window.isVisible());
}

void TestRecordingWindow::enterOutsideTheEntryCellsDoesNothing_data()
{
    QTest::addColumn<QString>("from");
    QTest::newRow("name cell") << "Text5(1)";
    QTest::newRow("grade list") << "Combo1";
    QTest::newRow("term list") << "Combo4";
    QTest::newRow("column check box") << "Check1(1)";
}

// Only the entry cells act on Enter: elsewhere it neither displays anew
// (which would drop what was typed) nor saves.
void TestRecordingWindow::enterOutsideTheEntryCellsDoesNothing()
{
    QFETCH(QString, from);
    School school(3);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    w.days(QStringLiteral("Text1"), 1)->setText(QStringLiteral("2"));
    // Both Return and the keypad Enter are tried from the same widget.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *widget = w.get<QWidget>(from);
        widget->setFocus();
        QTest::keyClick(widget, key);
    }
    QCOMPARE(w.days(QStringLiteral("Text1"), 1)->text(), QStringLiteral("2"));
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 0);
    QVERIFY(w.dialogs.calls().isEmpty());
    QVERIFY(w.window.isVisible());
}

// The unchecked indexes name columns in check box order: 0 is excused days, 1 excused reason, 2
// unexcused days. The days typed beforehand decide which reason cells are enabled, and so where
// Enter may go.
void TestRecordingWindow::enterMovement_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QStringList>("typed");    // "cell=days" set before
    QTest::addColumn<QList<int>>("unchecked"); // column check boxes turned off
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("chosenReason"); // reason list text after the move

    const QList<int> none;
    QTest::newRow("excused days to its reason")
        << RecordKind::Absence << "Text1(1)" << QStringList{"Text1(1)=2"} << none << "Text3(1)"
        << "";
    QTest::newRow("excused days 0 to unexcused days")
        << RecordKind::Absence << "Text1(1)" << QStringList{} << none << "Text2(1)"
        << "";
    QTest::newRow("excused days, reason hidden, to unexcused days")
        << RecordKind::Absence << "Text1(1)" << QStringList{"Text1(1)=2"} << QList<int>{1}
        << "Text2(1)"
        << "";
    QTest::newRow("excused days, unexcused hidden, to next row")
        << RecordKind::Absence << "Text1(1)" << QStringList{} << QList<int>{2} << "Text1(2)"
        << "";
    QTest::newRow("excused reason to unexcused days")
        << RecordKind::Absence << "Text3(1)" << QStringList{"Text1(1)=1"} << none << "Text2(1)"
        << "";
    QTest::newRow("excused reason, unexcused hidden, to next excused days")
        << RecordKind::Absence << "Text3(1)" << QStringList{"Text1(1)=1"} << QList<int>{2}
        << "Text1(2)"
        << "";
    QTest::newRow("excused reason alone to next reason")
        << RecordKind::Absence << "Text3(1)" << QStringList{"Text1(1)=1", "Text1(2)=1"}
        << QList<int>{0, 2} << "Text3(2)"
        << "";
    // Entry 1 is the first real reason, after the empty entry at index 0.
    QTest::newRow("unexcused days to its list, absence entry 1")
        << RecordKind::Absence << "Text2(2)" << QStringList{"Text2(2)=3"} << none << "Combo5(2)"
        << "تكرر الغياب";
    QTest::newRow("unexcused days to its list, lateness entry 1")
        << RecordKind::Lateness << "Text2(2)" << QStringList{"Text2(2)=3"} << none << "Combo5(2)"
        << "تأخر عن التمارين الصباحية";
    QTest::newRow("unexcused days 0 to next excused days")
        << RecordKind::Absence << "Text2(2)" << QStringList{} << none << "Text1(3)"
        << "";
    QTest::newRow("unexcused days, excused hidden, to next unexcused days")
        << RecordKind::Absence << "Text2(2)" << QStringList{} << QList<int>{0} << "Text2(3)"
        << "";
    QTest::newRow("reason list to next excused days")
        << RecordKind::Absence << "Combo5(2)" << QStringList{"Text2(2)=1"} << none << "Text1(3)"
        << "";
    QTest::newRow("reason list, excused hidden, to next unexcused days")
        << RecordKind::Lateness << "Combo5(2)" << QStringList{"Text2(2)=1"} << QList<int>{0}
        << "Text2(3)"
        << "";
}

void TestRecordingWindow::enterMovement()
{
    QFETCH(RecordKind, kind);
    QFETCH(QString, from);
    QFETCH(QStringList, typed);
    QFETCH(QList<int>, unchecked);
    QFETCH(QString, to);
    QFETCH(QString, chosenReason);
    School school(5);
    Opened w(kind, school.fx);
    QVERIFY(w.showList());
    // An entry such as "Text1(1)=2" sets cell Text1(1) to "2".
    for (const QString &t : typed)
        w.get<QLineEdit>(t.section(QLatin1Char('='), 0, 0))
            ->setText(t.section(QLatin1Char('='), 1));
    for (int i : unchecked)
        w.get<QCheckBox>(cell(QStringLiteral("Check1"), i))->setChecked(false);
    QWidget *start = w.get<QWidget>(from);
    start->setFocus();
    // The start widget must really hold the focus, or the key would go to some other widget.
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Return);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
    if (!chosenReason.isEmpty())
        QCOMPARE(w.get<QComboBox>(to)->currentText(), chosenReason);
}

void TestRecordingWindow::enterAtTheLastRowStays()
{
    School school(3);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    // Enter in the unexcused days of the last row picks the first reason; Enter
    // in the list then wants row 3, which is not there.
    auto *days = w.days(QStringLiteral("Text2"), 2);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_2);
    QTest::keyClick(days, Qt::Key_Return);
    auto *list = w.get<QComboBox>(QStringLiteral("Combo5(2)"));
    QCOMPARE(QApplication::focusWidget(), list);
    // Index 1 is the first reason after the empty entry.
    QCOMPARE(list->currentIndex(), 1);
    QTest::keyClick(list, Qt::Key_Enter);
    QCOMPARE(QApplication::focusWidget(), list);
    // Enter chooses entry 1 again, replacing an earlier choice.
    list->setCurrentIndex(4);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_Return);
    QCOMPARE(list->currentIndex(), 1);
    // Enter in the last row's excused days with nothing to its left stays.
    w.get<QCheckBox>(QStringLiteral("Check1(2)"))->setChecked(false);
    auto *excused = w.days(QStringLiteral("Text1"), 2);
    excused->setFocus();
    QTest::keyClick(excused, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), excused);
    QVERIFY(w.window.isVisible());
}

// With the three other columns off, Enter in a reason list moves to the next row's list only while
// that list is enabled. Row 2's list stays disabled because its unexcused days are 0.
void TestRecordingWindow::enterInReasonListWithOnlyThatColumnShown()
{
    School school(3);
    Opened w(RecordKind::Absence, school.fx);
    QVERIFY(w.showList());
    w.days(QStringLiteral("Text2"), 0)->setText(QStringLiteral("1"));
    w.days(QStringLiteral("Text2"), 1)->setText(QStringLiteral("1"));
    for (int i = 0; i < 3; ++i)
        w.get<QCheckBox>(cell(QStringLiteral("Check1"), i))->setChecked(false);
    auto *list0 = w.get<QComboBox>(QStringLiteral("Combo5(0)"));
    auto *list1 = w.get<QComboBox>(QStringLiteral("Combo5(1)"));
    list0->setFocus();
    QTest::keyClick(list0, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), list1);
    QTest::keyClick(list1, Qt::Key_Return); // row 2's list is disabled
    QCOMPARE(QApplication::focusWidget(), list1);
}

// Student "1" already has 4 absence records across both kinds and terms, so new serials start at
// 5. The 3 excused records get 5 to 7 and the 2 unexcused ones get 8 and 9. Sorting by name puts
// this student in row 1.
void TestRecordingWindow::absenceSaveSerialsCodesAndRemark()
{
    School school;
    SchoolFixture::addStudent(school.db, QStringLiteral("1"),
                              {QStringLiteral("محمد"), QStringLiteral("سعد")}, 10, 1);
    SchoolFixture::addStudent(school.db, QStringLiteral("2"),
                              {QStringLiteral("أحمد"), QStringLiteral("سعد")}, 10, 1);
    // Four records of both terms and kinds.
    for (int i = 1; i <= 4; ++i)
        SchoolFixture::addAbsence(school.db, QStringLiteral("1"), i, QString::number(1 + i % 2),
                                  1 + i / 3, 1, 2, 1446);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    QCOMPARE(w.get<QLineEdit>(QStringLiteral("Text5(1)"))->text(), QStringLiteral("محمد سعد"));
    w.days(QStringLiteral("Text1"), 1)->setText(QStringLiteral("3"));
    w.get<QLineEdit>(QStringLiteral("Text3(1)"))->setText(QStringLiteral("مراجعة طبية"));
    w.days(QStringLiteral("Text2"), 1)->setText(QStringLiteral("2"));
    w.get<QComboBox>(QStringLiteral("Combo5(1)"))->setCurrentText(QStringLiteral("تغيب عن حصة"));
    w.save();

    const QList<Record> all = records(school.db, RecordKind::Absence);
    QCOMPARE(all.size(), 9);
    // Indexes 4 to 6 are the excused records. They keep code 0 and the remark, while the unexcused
    // ones take list index 5 and a null remark.
    for (int i = 4; i < 9; ++i) {
        const Record &rec = all.at(i);
        const bool excused = i < 7;
        QCOMPARE(rec.number, QStringLiteral("1"));
        QCOMPARE(rec.serial, i + 1);
        QCOMPARE(rec.kind.typeId(), int(QMetaType::QString));
        QCOMPARE(rec.kind.toString(), excused ? QStringLiteral("1") : QStringLiteral("2"));
        QCOMPARE(rec.term, 1);
        QCOMPARE(rec.reason.toInt(), excused ? 0 : 5);
        QCOMPARE(rec.remark.isNull(), !excused);
        if (excused)
            QCOMPARE(rec.remark.toString(), QStringLiteral("مراجعة طبية"));
        QVERIFY(!rec.dated);
    }
}

// The lateness list has the empty entry plus two reasons, and choosing the second gives code 2.
// is_accept is stored as an integer. The excused record carries an empty reason text and no code,
// while the unexcused ones carry code 2 and no text.
void TestRecordingWindow::latenessSaveSerialsCodesAndReasonText()
{
    School school;
    school.addClass(1);
    Opened w(RecordKind::Lateness, school.fx);
    w.display();
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("1"));
    w.days(QStringLiteral("Text2"), 0)->setText(QStringLiteral("2"));
    auto *list = w.get<QComboBox>(QStringLiteral("Combo5(0)"));
    QCOMPARE(list->count(), 3);
    list->setCurrentText(QStringLiteral("تأخر عن الحصة الدراسية"));
    w.save();

    const QList<Record> all = records(school.db, RecordKind::Lateness);
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).serial, 1);
    QCOMPARE(all.at(0).kind.toInt(), 1);
    QVERIFY(all.at(0).reason.isNull());
    QVERIFY(!all.at(0).remark.isNull());
    QCOMPARE(all.at(0).remark.toString(), QString());
    for (int i = 1; i < 3; ++i) {
        QCOMPARE(all.at(i).serial, i + 1);
        QCOMPARE(all.at(i).kind.typeId(), int(QMetaType::LongLong));
        QCOMPARE(all.at(i).kind.toInt(), 2);
        QCOMPARE(all.at(i).reason.toInt(), 2);
        QVERIFY(all.at(i).remark.isNull());
    }
    for (const Record &rec : all)
        QVERIFY(!rec.dated);
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 0);
}

// A save still happens with no reason typed or chosen: the remark is stored as empty text and the
// code as 0, and the list stays at -1 afterwards.
void TestRecordingWindow::unexcusedWithoutReasonSavesEmptyEntry()
{
    School school;
    school.addClass(1);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("1")); // empty reason text
    w.days(QStringLiteral("Text2"), 0)->setText(QStringLiteral("1"));
    auto *list = w.get<QComboBox>(QStringLiteral("Combo5(0)"));
    QCOMPARE(list->currentIndex(), -1);
    w.save();
    // Saved with the empty entry; the saved row then starts afresh.
    QCOMPARE(list->currentIndex(), -1);
    const QList<Record> all = records(school.db, RecordKind::Absence);
    QCOMPARE(all.size(), 2);
    QVERIFY(!all.at(0).remark.isNull());
    QCOMPARE(all.at(0).remark.toString(), QString());
    QVERIFY(!all.at(1).reason.isNull());
    QCOMPARE(all.at(1).reason.toInt(), 0);
}

// Serials are counted per table and per student. Student "1" has 2 absence records and 1 lateness
// record, so its new records get 3 and 2, and student "2"'s absence record does not count for
// student "1".
void TestRecordingWindow::absenceAndLatenessSerialsAreIndependent()
{
    School school;
    school.addClass(1);
    SchoolFixture::addAbsence(school.db, QStringLiteral("1"), 1, QStringLiteral("1"), 1);
    SchoolFixture::addAbsence(school.db, QStringLiteral("1"), 2, QStringLiteral("2"), 2);
    SchoolFixture::addLateness(school.db, QStringLiteral("1"), 1, 1, 2);
    SchoolFixture::addAbsence(school.db, QStringLiteral("2"), 1, QStringLiteral("1"), 1);
    for (RecordKind kind : {RecordKind::Absence, RecordKind::Lateness}) {
        Opened w(kind, school.fx);
        w.display();
        w.days(QStringLiteral("Text2"), 0)->setText(QStringLiteral("1"));
        w.save();
    }
    QCOMPARE(records(school.db, RecordKind::Absence).last().serial, 3);
    QCOMPARE(records(school.db, RecordKind::Lateness).last().serial, 2);
}

// The term changes after display, and all three records take the term selected at save.
void TestRecordingWindow::termIsReadAtSaveTime()
{
    School school;
    school.addClass(2);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("1"));
    w.days(QStringLiteral("Text2"), 1)->setText(QStringLiteral("2"));
    w.get<QComboBox>(QStringLiteral("Combo4"))->setCurrentIndex(1);
    w.save();
    const QList<Record> all = records(school.db, RecordKind::Absence);
    QCOMPARE(all.size(), 3);
    for (const Record &rec : all)
        QCOMPARE(rec.term, 2);
}

// Two students share one display name, and records follow each row's own student number. Which row
// sorts first is not fixed, so the split is checked through sum 3 and product 2.
void TestRecordingWindow::equalDisplayNamesKeepTheirOwnRecords()
{
    School school;
    const QStringList same{QStringLiteral("سعد"), QStringLiteral("علي"), QStringLiteral("سعد"),
                           QStringLiteral("القحطاني")};
    SchoolFixture::addStudent(school.db, QStringLiteral("501"), same, 10, 1);
    SchoolFixture::addStudent(school.db, QStringLiteral("502"), same, 10, 1);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    const QString name = same.join(QLatin1Char(' '));
    QCOMPARE(rowNames(w.window), (QStringList{name, name}));
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("1"));
    w.days(QStringLiteral("Text1"), 1)->setText(QStringLiteral("2"));
    w.save();
    const QString where = QStringLiteral("numberh = ?");
    const qint64 first = school.count(QStringLiteral("st_tavrin"), where, {QStringLiteral("501")});
    const qint64 second = school.count(QStringLiteral("st_tavrin"), where, {QStringLiteral("502")});
    QCOMPARE(first + second, 3);
    QCOMPARE(first * second, 2); // one has 1 record, the other 2
}

// Before display, row 0 has no student, so save writes nothing and leaves the typed days.
void TestRecordingWindow::rowZeroBeforeDisplaySavesNothing()
{
    School school;
    school.addClass(2);
    Opened w(RecordKind::Lateness, school.fx);
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("4"));
    w.days(QStringLiteral("Text2"), 0)->setText(QStringLiteral("4"));
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_takhir")), 0);
    QCOMPARE(w.days(QStringLiteral("Text1"), 0)->text(), QStringLiteral("4"));
}

// Row 0 adds 2 excused and 1 unexcused record, and row 2 adds 3 unexcused records. The message
// therefore reports 2 and 4, and the table gets 6 rows.
void TestRecordingWindow::saveReportsCountsAndClearsSavedDays()
{
    School school;
    school.addClass(3);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("2"));
    w.get<QLineEdit>(QStringLiteral("Text3(0)"))->setText(QStringLiteral("مريض"));
    w.days(QStringLiteral("Text2"), 0)->setText(QStringLiteral("1"));
    w.days(QStringLiteral("Text2"), 2)->setText(QStringLiteral("3"));
    w.save();
    QCOMPARE(w.dialogs.calls().size(), 1);
    QCOMPARE(w.dialogs.last().text, QStringLiteral("تمت إضافة سجلات الغياب\nبعذر: 2\nبدون عذر: 4"));
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Information);
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(w.days(QStringLiteral("Text1"), r)->text(), QStringLiteral("0"));
        QCOMPARE(w.days(QStringLiteral("Text2"), r)->text(), QStringLiteral("0"));
        QVERIFY(!w.get<QComboBox>(cell(QStringLiteral("Combo5"), r))->isEnabled());
    }
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 6);
    // A second press adds nothing: the days were saved already.
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 6);
    QCOMPARE(w.dialogs.last().text, QStringLiteral("تمت إضافة سجلات الغياب\nبعذر: 0\nبدون عذر: 0"));
    // Days typed again continue the student's serials.
    w.days(QStringLiteral("Text2"), 2)->setText(QStringLiteral("1"));
    w.save();
    QCOMPARE(records(school.db, RecordKind::Absence).last().serial, 4);
    QCOMPARE(w.dialogs.last().text, QStringLiteral("تمت إضافة سجلات الغياب\nبعذر: 0\nبدون عذر: 1"));
}

// Saved rows get their reason text cleared and their list reset to -1, and both are disabled. New
// days enable the list again without bringing back index 3.
void TestRecordingWindow::saveResetsTheSavedRowsReasons()
{
    School school;
    school.addClass(3);
    Opened w(RecordKind::Absence, school.fx);
    w.display();
    w.days(QStringLiteral("Text1"), 0)->setText(QStringLiteral("2"));
    w.get<QLineEdit>(QStringLiteral("Text3(0)"))->setText(QStringLiteral("مريض"));
    w.days(QStringLiteral("Text2"), 1)->setText(QStringLiteral("1"));
    w.get<QComboBox>(cell(QStringLiteral("Combo5"), 1))->setCurrentIndex(3);
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_tavrin")), 3);
    for (int r = 0; r < 2; ++r) {
        auto *text = w.get<QLineEdit>(cell(QStringLiteral("Text3"), r));
        auto *list = w.get<QComboBox>(cell(QStringLiteral("Combo5"), r));
        QCOMPARE(text->text(), QString());
        QVERIFY(!text->isEnabled());
        QCOMPARE(list->currentIndex(), -1);
        QVERIFY(!list->isEnabled());
    }
    // New days in the same row start without the old reason.
    w.days(QStringLiteral("Text2"), 1)->setText(QStringLiteral("1"));
    QVERIFY(w.get<QComboBox>(cell(QStringLiteral("Combo5"), 1))->isEnabled());
    QCOMPARE(w.get<QComboBox>(cell(QStringLiteral("Combo5"), 1))->currentIndex(), -1);
}

// The trigger refuses the student shown in row 2, found by joining the four name parts. With 2
// excused days in every row, the first two rows' records would go in before the refusal.
void TestRecordingWindow::engineErrorSavesNothing()
{
    School school;
    school.addClass(3);
    Opened w(RecordKind::Lateness, school.fx);
    w.display();
    // The table refuses the records of the last row; the records of the rows
    // before it must not stay behind.
    const QString refused =
        school.db
            .scalar(QStringLiteral("SELECT numberh FROM st_student WHERE name1 || ' ' || name2 || "
                                   "' ' || name3 || ' ' || name4 = ?"),
                    {w.get<QLineEdit>(QStringLiteral("Text5(2)"))->text()})
            .toString();
    QVERIFY(!refused.isEmpty());
    school.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON st_takhir WHEN "
                                  "NEW.numberh = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(refused));
    for (int r = 0; r < 3; ++r)
        w.days(QStringLiteral("Text1"), r)->setText(QStringLiteral("2"));
    w.save();
    // Nothing stays in st_takhir, a critical error dialog appears, and the typed days remain for
    // another try.
    QCOMPARE(school.count(QStringLiteral("st_takhir")), 0);
    QCOMPARE(w.dialogs.calls().size(), 1);
    QCOMPARE(w.dialogs.last().title, QStringLiteral("خطأ"));
    QCOMPARE(w.dialogs.last().icon, ui::Dialogs::Icon::Critical);
    // The engine's words behind the details button, not in the sentence.
    QVERIFY(!w.dialogs.last().text.contains(QStringLiteral("refused")));
    QVERIFY(w.dialogs.last().details.contains(QStringLiteral("refused")));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(w.days(QStringLiteral("Text1"), r)->text(), QStringLiteral("2"));
    // Once the table takes records again, the same press saves them all.
    school.db.exec(QStringLiteral("DROP TRIGGER refuse"));
    // With the trigger dropped, the same days save 3 × 2 = 6 records.
    w.save();
    QCOMPARE(school.count(QStringLiteral("st_takhir")), 6);
}

void TestRecordingWindow::screenshots_data()
{
    QTest::addColumn<RecordKind>("kind");
    QTest::newRow("absence") << RecordKind::Absence;
    QTest::newRow("lateness") << RecordKind::Lateness;
}

// Saves a picture of each mode with sample entries in rows 1 and 2, labelled by the window's
// object name.
void TestRecordingWindow::screenshots()
{
    QFETCH(RecordKind, kind);
    School school(20);
    Opened w(kind, school.fx);
    QVERIFY(w.showList());
    QCOMPARE(w.window.rowCount(), 20);
    w.days(QStringLiteral("Text1"), 1)->setText(QStringLiteral("3"));
    w.get<QLineEdit>(QStringLiteral("Text3(1)"))->setText(QStringLiteral("مراجعة المستشفى"));
    w.days(QStringLiteral("Text2"), 2)->setText(QStringLiteral("2"));
    w.get<QComboBox>(QStringLiteral("Combo5(2)"))->setCurrentIndex(1);
    QVERIFY(w.get<QLineEdit>(QStringLiteral("Text3(1)"))->isEnabled());
    testsupport::saveScreenshot(&w.window, w.window.objectName());
}

TAVRIN_TEST_MAIN(TestRecordingWindow)
#include "tst_recordingwindow.moc"
