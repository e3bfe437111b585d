/*
 * GUI tests of the follow-up windows (student card, warning list, charts, roll call and notices)
 * and of the main menu that opens them. fill builds a school database and a working database that
 * match it; each window is made by its create function with the locations, scripted dialogs and,
 * where taken, a recording report sink. Tests drive windows through named child widgets with
 * simulated typing and clicks, then read grids, chart bar sets, the sink's deliveries and the
 * working database's tables. Modal windows opened from the menu are caught by zero-delay timers
 * that poll the active modal widget until the wanted window appears, then read it and close it.
 */
#include "Fixtures.h"
#include "FollowUpFixture.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "app/MainMenu.h"
#include "data/DemoSchool.h"
#include "followup/ChartsWindow.h"
#include "followup/StudentCardWindow.h"
#include "followup/WarningsWindow.h"
#include "notices/NoticesWindow.h"
#include "reports/ReportsData.h"
#include "rollcall/RollCall.h"
#include "rollcall/RollCallWindow.h"
#include "sync/EntrySync.h"

#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QTimer>
#include <QtMath>
#include <QtTest>

using namespace followup;
using namespace notices;
using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

class TestFollowUpWindows : public QObject
{
    Q_OBJECT

private:
    // A school database with three students and a working database as the
    // entry leaves it, for the same students.
    static void fill(SchoolFixture &fx)
    {
        data::Database school = fx.createSchool();
        fx.addGrade(school, 1, QStringLiteral("الأول"));
        fx.addGrade(school, 2, QStringLiteral("الثاني"));
        fx.addSection(school, 1, 1, QStringLiteral("أ"));
        fx.addSection(school, 2, 1, QStringLiteral("أ"));
        fx.addStudent(school, "101", {"أحمد", "سعد", "علي", "الغامدي"}, 1, 1);
        fx.addStudent(school, "102", {"فاطمة", "سعد", "علي", "الغامدي"}, 1, 1);
        fx.addStudent(school, "201", {"إبراهيم", "خالد", "سالم", "الحربي"}, 2, 1);
        // 101 gets unexcused absences on 1/3 and 2/3 and an excused one on 3/3 in term 1, plus an
        // unexcused one on 5/7 in term 2. 102's only absence is excused, on 10/3.
        fx.addAbsence(school, "101", 1, "2", 1, 1, 3, 1446, 1);
        fx.addAbsence(school, "101", 2, "2", 1, 2, 3, 1446, 1);
        fx.addAbsence(school, "101", 3, "1", 1, 3, 3, 1446);
        fx.addAbsence(school, "101", 4, "2", 2, 5, 7, 1446, 2);
        fx.addAbsence(school, "102", 1, "1", 1, 10, 3, 1446);
        fx.addLateness(school, "101", 1, 2, 1, 9, 3, 1446);

        using namespace followuptest;
        data::Database working = fx.createWorking();
        addGrade(working, 1, QStringLiteral("الأول"));
        addGrade(working, 2, QStringLiteral("الثاني"));
        addSection(working, 1, 1, QStringLiteral("أ"));
        addSection(working, 2, 1, QStringLiteral("أ"));
        addStudent(working, "101", QStringLiteral("أحمد سعد علي الغامدي "), 1, 1);
        addStudent(working, "102", QStringLiteral("فاطمة سعد علي الغامدي "), 1, 1);
        addStudent(working, "201", QStringLiteral("إبراهيم خالد سالم الحربي "), 2, 1);
        // The working records are copied from the school's st_tavrin rows, so both databases
        // describe the same absences.
        for (const auto &r : school.select(QStringLiteral(
                 "SELECT numberh, othr, term, date1_d, date1_m, date1_y FROM st_tavrin")))
            addRecord(working, r.value("numberh").toString(), r.value("othr").toString(),
                      r.value("term").toInt(), r.value("date1_d"), r.value("date1_m"),
                      r.value("date1_y"));
        // 201's excused absence on 2/3/1446 is added to the working database only.
        addRecord(working, "201", "1", 1, 2, 3, 1446);
        // 90 + 90 study days give the 180 that the card's 2.222% and the chart's ratios divide by.
        working.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 90},
                                                {QStringLiteral("f2"), 90},
                                                {QStringLiteral("All_F"), 180}});
    }

    // Sends one key event per character, so the line edit's per-keystroke search runs as it would
    // for a user. setText would deliver the whole text at once instead.
    static void typeArabic(QWidget *w, const QString &text)
    {
        for (QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), {});
    }

    // Closes the modal window `name` once it is up; other modal windows on
    // the way (the refresh's progress) are left to finish.
    static void closeWhenOpen(const QString &name, QString *opened, int tries = 100000)
    {
        // A modal window blocks in its own event loop, and this zero-delay timer fires inside that
        // loop. If the active modal widget is not the wanted one (the refresh's progress, say),
        // the timer re-posts itself until tries run out, so the test cannot hang forever.
        QTimer::singleShot(0, [name, opened, tries] {
            QWidget *w = QApplication::activeModalWidget();
            if (w && w->objectName() == name) {
                *opened = name;
                w->close();
            } else if (tries > 0) {
                closeWhenOpen(name, opened, tries - 1);
            }
        });
    }

private slots:
    void cardSearchAsYouTypeAndShow()
    {
        SchoolFixture fx;
        fill(fx);
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;
        std::unique_ptr<QDialog> dialog(
            createStudentCardWindow(fx.locations(), dialogs, sink, nullptr));
        auto *window = qobject_cast<StudentCardWindow *>(dialog.get());
        QVERIFY(window);
        window->show();
        QCOMPARE(window->objectName(), QStringLiteral("Form12"));
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        auto *list1 = window->findChild<QListWidget *>(QStringLiteral("List1"));
        text1->setFocus();
        // Part of the shared family name matches both 101 and 102.
        typeArabic(text1, QStringLiteral("الغامد"));
        QCOMPARE(list1->count(), 2);
        text1->clear();
        typeArabic(text1, QStringLiteral("فاطمه")); // haa typed for taa marbuta
        QCOMPARE(list1->count(), 1);
        text1->clear();
        // The search text is written without the hamza but still finds 101's name, which has it.
        typeArabic(text1, QStringLiteral("احمد"));
        QCOMPARE(list1->count(), 1);
        QVERIFY(!window->card());
        QTest::keyClick(text1, Qt::Key_Return); // takes the first student
        QVERIFY(window->card());
        QCOMPARE(window->card()->student.number, QStringLiteral("101"));

        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("Grid1"));
        // The five rows are 101's four absences and one lateness, with the lateness last.
        QCOMPARE(grid->rowCount(), 5);
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("1/3/1446"));
        QCOMPARE(grid->item(0, 5)->text(), QStringLiteral("تكرر الغياب"));
        QCOMPARE(grid->item(4, 1)->text(), QStringLiteral("تأخر"));
        auto *totals = window->findChild<QTableWidget *>(QStringLiteral("Grid2"));
        QCOMPARE(totals->item(0, 2)->text(), QStringLiteral("3")); // term 1 absence
        // Row 2 holds the year: 4 absences out of 180 days is 2.222%.
        QCOMPARE(totals->item(2, 2)->text(), QStringLiteral("4")); // the year
        QCOMPARE(totals->item(2, 3)->text(), QStringLiteral("180"));
        QCOMPARE(totals->item(2, 4)->text(), QStringLiteral("2.222%"));
        QCOMPARE(totals->item(2, 7)->text(), QStringLiteral("1"));
        testsupport::saveScreenshot(window, QStringLiteral("Form12"));

        // Printing fills the card tables and hands card.rpt to the preview.
        auto *exportButton = window->findChild<QPushButton *>(QStringLiteral("Command2"));
        QVERIFY(exportButton->isEnabled()); // a card is shown: there is something to export
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        // The recording sink stores the template name and the output kinds instead of opening a
        // real preview.
        QCOMPARE(sink.templates(), QStringList{QStringLiteral("card.rpt")});
        QCOMPARE(sink.deliveries().last().output,
                 reports::OutputKinds(reports::OutputKind::Preview));
        data::Database working = data::Database::open(fx.locations().workingDbPath());
        QCOMPARE(working.scalar(QStringLiteral("SELECT numberh FROM Bitaqa")).toString(),
                 QStringLiteral("101"));
        // One card-record row is stored for each of the five rows shown in the grid.
        QCOMPARE(working.count(QStringLiteral("BitaqaSjl")), qint64(5));

        sink.clear();
        QVERIFY(exportButton->isEnabled());
        QTest::mouseClick(exportButton, Qt::LeftButton);
        QCOMPARE(sink.templates(), QStringList{QStringLiteral("card.rpt")});
        // Exporting goes through the same template but asks for xlsx and csv output rather than a
        // preview.
        QCOMPARE(sink.deliveries().last().output,
                 reports::OutputKind::Xlsx | reports::OutputKind::Csv);
        QVERIFY(dialogs.calls().isEmpty());
    }

    // No fill here, so there is no school database.
    void cardWithoutSchoolDatabase()
    {
        SchoolFixture fx;
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;
        std::unique_ptr<QDialog> window(
            createStudentCardWindow(fx.locations(), dialogs, sink, nullptr));
        // Opening the window reports exactly one error, and the window still works: searching
        // simply finds nothing.
        QCOMPARE(dialogs.calls().size(), 1);
        QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        text1->setText(QStringLiteral("1"));
        QCOMPARE(window->findChild<QListWidget *>(QStringLiteral("List1"))->count(), 0);
    }

    void warningListOfTheSchoolAndASection()
    {
        SchoolFixture fx;
        fill(fx);
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;
        std::unique_ptr<QDialog> dialog(
            createWarningsWindow(fx.locations(), dialogs, sink, nullptr));
        auto *window = qobject_cast<WarningsWindow *>(dialog.get());
        window->show();
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("Grid1"));
        auto *show = window->findChild<QPushButton *>(QStringLiteral("Command1"));
        // Section الأول / أ: student 101 has 3 school days in a row (1-3/3);
        // 102's absence on 10/3 is the school day that ends the run.
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 6)->text(), QStringLiteral("3"));
        QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("غياب متصل"));

        // Threshold 2 unexcused days, consecutive 4: now only the threshold.
        auto *text1 = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
        auto *text2 = window->findChild<QLineEdit *>(QStringLiteral("Text2"));
        // A threshold of 2 unexcused days is met by 101's three unexcused days, while the run of 3
        // falls short of the required 4.
        text1->setText(QStringLiteral("2"));
        text2->setText(QStringLiteral("4"));
        // Checking Check2 disables Combo1.
        window->findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(true);
        QVERIFY(!window->findChild<QWidget *>(QStringLiteral("Combo1"))->isEnabled());
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(grid->rowCount(), 1);
        QCOMPARE(grid->item(0, 8)->text(), QStringLiteral("غياب بدون عذر"));
        testsupport::saveScreenshot(window, QStringLiteral("Form13"));

        // Printing saves the threshold in EndharShart and the listed students in Endhar before
        // endhar.rpt is handed to the sink.
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command2")),
                          Qt::LeftButton);
        QCOMPARE(sink.templates(), QStringList{QStringLiteral("endhar.rpt")});
        data::Database working = data::Database::open(fx.locations().workingDbPath());
        QCOMPARE(working.scalar(QStringLiteral("SELECT hadd FROM EndharShart")).toInt(), 2);
        QCOMPARE(working.count(QStringLiteral("Endhar")), qint64(1));

        // Zero days is no rule.
        text1->setText(QStringLiteral("0"));
        QTest::mouseClick(show, Qt::LeftButton);
        QCOMPARE(dialogs.last().text, QStringLiteral("عدد الأيام يجب أن يكون من 1 إلى 99"));
    }

    void chartSeriesFollowTheScope()
    {
        SchoolFixture fx;
        fill(fx);
        ScriptedDialogs dialogs;
        std::unique_ptr<QDialog> dialog(createChartsWindow(fx.locations(), dialogs, nullptr));
        auto *window = qobject_cast<ChartsWindow *>(dialog.get());
        window->resize(900, 560);
        window->show();
        QVERIFY(dialogs.calls().isEmpty());

        // Returns the bar sets of the last bar series on the chart; other kinds of series are
        // skipped.
        auto setsOf = [window]() {
            QList<QBarSet *> sets;
            for (QAbstractSeries *s : window->chart()->series())
                if (auto *bars = qobject_cast<QAbstractBarSeries *>(s))
                    sets = bars->barSets();
            return sets;
        };
        // Whole school: months 3..7 of 1446, right to left (month 7 first).
        QList<QBarSet *> sets = setsOf();
        // Two sets, excused then unexcused, each with one bar per month from 3 to 7.
        QCOMPARE(sets.size(), 2);
        QCOMPARE(sets.at(0)->count(), 5);
        // 101 on 3/3, 102 on 10/3 and 201's working-only record on 2/3.
        QCOMPARE(sets.at(0)->at(4), 3.0); // excused in month 3: 101, 102 and 201
        QCOMPARE(sets.at(1)->at(4), 2.0); // unexcused in month 3
        QCOMPARE(sets.at(1)->at(0), 1.0); // unexcused in month 7
        testsupport::saveScreenshot(window, QStringLiteral("Form14"));

        auto *scope = window->findChild<QComboBox *>(QStringLiteral("Combo2"));
        // Index 2 chooses the second grade, whose only record is 201's, so there is one month with
        // one absence.
        scope->setCurrentIndex(2); // الثاني
        sets = setsOf();
        QCOMPARE(sets.at(0)->count(), 1);
        QCOMPARE(sets.at(0)->at(0), 1.0);

        auto *kind = window->findChild<QComboBox *>(QStringLiteral("Combo1"));
        // The ratio chart ignores the scope, so the scope box is disabled.
        kind->setCurrentIndex(int(ChartsWindow::Kind::GradeRatio));
        QVERIFY(!scope->isEnabled());
        sets = setsOf();
        QCOMPARE(sets.size(), 1);
        // الثاني first (right to left): 1 day / (1 x 180) = 0.56; الأول 5 / 360 = 1.39
        QCOMPARE(sets.at(0)->at(0), 0.56);
        QCOMPARE(sets.at(0)->at(1), 1.39);
        testsupport::saveScreenshot(window, QStringLiteral("Form14-ratio"));

        QTemporaryDir dir;
        const QString png = dir.filePath(QStringLiteral("chart.png"));
        // Saving to a real file succeeds and writes a readable image; saving into a missing folder
        // returns false and shows an error dialog.
        QVERIFY(window->saveImage(png));
        QImage image(png);
        QVERIFY(!image.isNull());
        QVERIFY(!window->saveImage(dir.filePath(QStringLiteral("no/such/folder/x.png"))));
        QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    }

    // With no study days saved the card and the chart say so in one line and
    // show no guessed ratio; the printed card carries the same line.
    void cardAndChartWithoutStudyDays()
    {
        SchoolFixture fx;
        fill(fx);
        data::Database working = data::Database::open(fx.locations().workingDbPath());
        // With the study days removed, no ratio has a denominator.
        working.exec(QStringLiteral("DELETE FROM Ayam"));
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;

        std::unique_ptr<QDialog> dialog(
            createStudentCardWindow(fx.locations(), dialogs, sink, nullptr));
        auto *card = qobject_cast<StudentCardWindow *>(dialog.get());
        card->show();
        auto *line = card->findChild<QLabel *>(QStringLiteral("noStudyDays"));
        QVERIFY(line);
        // The note stays hidden until a card is shown.
        QVERIFY(!line->isVisible());
        auto *text1 = card->findChild<QLineEdit *>(QStringLiteral("Text1"));
        text1->setFocus();
        typeArabic(text1, QStringLiteral("احمد"));
        QTest::keyClick(text1, Qt::Key_Return);
        QVERIFY(line->isVisible());
        QCOMPARE(line->text(), reports::noStudyDaysMessage());
        auto *totals = card->findChild<QTableWidget *>(QStringLiteral("Grid2"));
        // A dash stands where the ratio would be.
        QCOMPARE(totals->item(2, 4)->text(), QStringLiteral("—"));
        QTest::mouseClick(card->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        // Printing stores the same note with the card and leaves the ratio column n NULL.
        QCOMPARE(working.scalar(QStringLiteral("SELECT daysNote FROM Bitaqa")).toString(),
                 reports::noStudyDaysMessage());
        QVERIFY(working.scalar(QStringLiteral("SELECT n FROM Bitaqa")).isNull());

        std::unique_ptr<QDialog> chartDialog(createChartsWindow(fx.locations(), dialogs, nullptr));
        auto *charts = qobject_cast<ChartsWindow *>(chartDialog.get());
        charts->findChild<QComboBox *>(QStringLiteral("Combo1"))
            ->setCurrentIndex(int(ChartsWindow::Kind::GradeRatio));
        // The ratio chart draws no series and shows the note in Label3 instead.
        QVERIFY(charts->chart()->series().isEmpty());
        QCOMPARE(charts->findChild<QLabel *>(QStringLiteral("Label3"))->text(),
                 reports::noStudyDaysMessage());
        QVERIFY(dialogs.calls().isEmpty());
    }

    // The three windows on the demo school after an entry: the card of the
    // student with most records, the whole school's warning list, the chart.
    void onTheDemoSchool()
    {
        SchoolFixture fx;
        data::writeDemoFolder(fx.root());
        data::Locations loc = fx.locations();
        // Builds the working database from the demo school, as an entry would.
        entrysync::runEntrySequence(loc.schoolDbPath, loc.workingDbPath());
        {
            data::Database working = data::Database::open(loc.workingDbPath());
            // Study days are added so that the card and the ratio chart have a denominator.
            working.insert(QStringLiteral("Ayam"), {{QStringLiteral("f1"), 90},
                                                    {QStringLiteral("f2"), 95},
                                                    {QStringLiteral("All_F"), 185}});
        }
        // The student with the most st_tavrin rows, so the card certainly has absences to show.
        const QString busiest =
            data::Database::open(loc.schoolDbPath)
                .scalar(QStringLiteral("SELECT numberh FROM st_tavrin WHERE numberh IS NOT NULL "
                                       "GROUP BY numberh ORDER BY COUNT(*) DESC LIMIT 1"))
                .toString();
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;

        std::unique_ptr<QDialog> card(createStudentCardWindow(loc, dialogs, sink, nullptr));
        card->show();
        auto *text1 = card->findChild<QLineEdit *>(QStringLiteral("Text1"));
        // The student number is typed into the search box, and Return takes the first match.
        text1->setText(busiest);
        QTest::keyClick(text1, Qt::Key_Return);
        auto *cardWindow = qobject_cast<StudentCardWindow *>(card.get());
        QVERIFY(cardWindow->card());
        QCOMPARE(cardWindow->card()->student.number, busiest);
        QVERIFY(!cardWindow->card()->absences.isEmpty());
        testsupport::saveScreenshot(card.get(), QStringLiteral("demo-card"));

        std::unique_ptr<QDialog> warnings(createWarningsWindow(loc, dialogs, sink, nullptr));
        warnings->resize(1000, 560);
        warnings->show();
        // The list is run with Check2 checked, and at least one warning must come out of the demo
        // data.
        warnings->findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(true);
        QTest::mouseClick(warnings->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QVERIFY(!qobject_cast<WarningsWindow *>(warnings.get())->warnings().isEmpty());
        testsupport::saveScreenshot(warnings.get(), QStringLiteral("demo-warnings"));

        std::unique_ptr<QDialog> charts(createChartsWindow(loc, dialogs, nullptr));
        charts->resize(960, 600);
        charts->show();
        QVERIFY(!qobject_cast<ChartsWindow *>(charts.get())->chart()->series().isEmpty());
        testsupport::saveScreenshot(charts.get(), QStringLiteral("demo-chart"));
        auto *kind = charts->findChild<QComboBox *>(QStringLiteral("Combo1"));
        kind->setCurrentIndex(int(ChartsWindow::Kind::GradeRatio));
        testsupport::saveScreenshot(charts.get(), QStringLiteral("demo-chart-ratio"));
        QVERIFY(dialogs.calls().isEmpty());
    }

    // A school laptop's 1366 x 768 at 125 %, its panel taken: every follow-up
    // window can shrink to it with nothing cut off.
    void fitALaptopAt125_data()
    {
        QTest::addColumn<QString>("window");
        for (const char *name : {"card", "warnings", "roll call", "charts", "notices"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void fitALaptopAt125()
    {
        QFETCH(QString, window);
        SchoolFixture fx;
        fill(fx);
        const data::Locations loc = fx.locations();
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;
        const QHash<QString, std::function<QDialog *()>> open{
            {"card", [&] { return createStudentCardWindow(loc, dialogs, sink, nullptr); }},
            {"warnings", [&] { return createWarningsWindow(loc, dialogs, sink, nullptr); }},
            {"roll call", [&] { return rollcall::createRollCallWindow(loc, dialogs, nullptr); }},
            {"charts", [&] { return createChartsWindow(loc, dialogs, nullptr); }},
            {"notices", [&] { return createNoticesWindow(loc, dialogs, sink, nullptr); }},
        };
        std::unique_ptr<QDialog> w(open.value(window)());
        // 1366 / 1.25 = 1092.8 → 1092 wide, and (768 − 40) / 1.25 = 582.4 → 582 high, the 40
        // pixels being the panel.
        const QSize available(qFloor(1366 / 1.25), qFloor((768 - 40) / 1.25));
        // A window cannot shrink below the larger of its minimum size hint and its set minimum
        // size, taken per dimension.
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        QVERIFY2(least.width() <= available.width() && least.height() <= available.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    }

    void warningListFitsItsWidth_data()
    {
        QTest::addColumn<int>("width");
        // 980 is the window's own width; 910 is what a 1366-wide screen at 150% leaves.
        QTest::newRow("1366 x 768") << 980;        // the window's own size
        QTest::newRow("1366 x 768 at 1.5") << 910; // what such a screen has at 150 %
    }

    // The whole school's warning list stands in the window's width: every
    // caption and value whole but the names, which take the rest.
    void warningListFitsItsWidth()
    {
        QFETCH(int, width);
        SchoolFixture fx;
        data::writeDemoFolder(fx.root());
        const data::Locations loc = fx.locations();
        entrysync::runEntrySequence(loc.schoolDbPath, loc.workingDbPath());
        ScriptedDialogs dialogs;
        testsupport::RecordingSink sink;
        std::unique_ptr<QDialog> window(createWarningsWindow(loc, dialogs, sink, nullptr));
        window->show();
        window->resize(width, 600);
        window->findChild<QCheckBox *>(QStringLiteral("Check2"))->setChecked(true);
        QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")),
                          Qt::LeftButton);
        QCoreApplication::processEvents();
        auto *grid = window->findChild<QTableWidget *>(QStringLiteral("Grid1"));
        // More than nine rows, so the sizing is tested on a full list.
        QVERIFY(grid->rowCount() > 9);
        QHeaderView *header = grid->horizontalHeader();
        QVERIFY2(
            header->length() <= grid->viewport()->width(),
            qPrintable(
                QStringLiteral("%1 > %2").arg(header->length()).arg(grid->viewport()->width())));
        // A zero maximum means the horizontal scroll bar has nothing to scroll.
        QCOMPARE(grid->horizontalScrollBar()->maximum(), 0);
        const QAbstractItemView *view = grid;
        for (int c = 0; c < grid->columnCount(); ++c) {
            // Column 1 holds the names; it takes whatever width is left and is checked apart
            // below.
            if (c == 1)
                continue;
            const QString caption = grid->horizontalHeaderItem(c)->text();
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(caption));
            QVERIFY2(header->sectionSize(c) >= view->sizeHintForColumn(c), qPrintable(caption));
        }
        const QFontMetrics fm = grid->fontMetrics();
        // The first column stays narrow: three digits plus 24 pixels at most.
        QVERIFY(header->sectionSize(0) <= fm.horizontalAdvance(QStringLiteral("000")) + 24);
        // The names column still fits a full four-part name.
        QVERIFY(header->sectionSize(1) >=
                fm.horizontalAdvance(QStringLiteral("أحمد سعد علي الغامدي")));
        testsupport::saveScreenshot(window.get(), QStringLiteral("Form13-%1").arg(width));
    }

    void mainMenuKeepsItsEightButtonsAndOpensTheNewWindows_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("form");
        QTest::newRow("card") << "mnuCard"
                              << "Form12";
        QTest::newRow("warnings") << "mnuWarnings"
                                  << "Form13";
        QTest::newRow("charts") << "mnuCharts"
                                << "Form14";
        QTest::newRow("roll call") << "mnuRollCall"
                                   << "Form15";
        QTest::newRow("notices") << "mnuNotices"
                                 << "Form16";
    }
    void mainMenuKeepsItsEightButtonsAndOpensTheNewWindows()
    {
        QFETCH(QString, action);
        QFETCH(QString, form);
        SchoolFixture fx;
        fill(fx);
        ScriptedDialogs dialogs;
        app::MainMenu menu(fx.locations(), dialogs);
        menu.show();
        // The eight buttons stand where they stood.
        const QList<QPair<QString, QRect>> places = {
            {"Command1", QRect(264, 32, 201, 49)},  {"Command2", QRect(32, 32, 201, 49)},
            {"Command4", QRect(264, 88, 201, 49)},  {"Command3", QRect(32, 88, 201, 49)},
            {"Command7", QRect(264, 144, 201, 49)}, {"Command8", QRect(32, 144, 201, 49)},
            {"Command5", QRect(264, 200, 201, 49)}, {"Command6", QRect(32, 200, 201, 49)}};
        // Each of the eight buttons must exist and keep its exact geometry.
        for (const auto &[name, rect] : places) {
            auto *b = menu.findChild<QPushButton *>(name);
            QVERIFY2(b, qPrintable(name));
            QCOMPARE(b->geometry(), rect);
        }
        auto *more = menu.findChild<QPushButton *>(QStringLiteral("Command9"));
        QVERIFY(more && more->menu());
        QStringList entries;
        for (const QAction *a : more->menu()->actions()) {
            if (!a->isSeparator())
                entries << a->objectName();
        }
        // The extra entries sit in the menu of Command9 in this order; separators are skipped.
        QCOMPARE(entries, (QStringList{"mnuRollCall", "mnuCard", "mnuWarnings", "mnuCharts",
                                       "mnuNotices", "mnuPublish", "mnuDistrict", "mnuRefresh"}));
        // The extra button sits below the last row of buttons, whose bottom is 200 + 49 = 249.
        QVERIFY(more->geometry().top() >= 200 + 49);

        // The reports' data is rebuilt first (with its progress), then the window opens.
        QString opened;
        // The watcher is set before the trigger, because opening the modal window blocks until it
        // is closed.
        closeWhenOpen(form, &opened);
        menu.findChild<QAction *>(action)->trigger();
        QCOMPARE(opened, form);
    }

    // A roll call brings 102 to three unexcused days of term 2: the notices
    // opened from the menu list 102 without an entry in between.
    void mainMenuNoticesSeeTheRollCall()
    {
        SchoolFixture fx;
        fill(fx);
        ScriptedDialogs dialogs;
        app::MainMenu menu(fx.locations(), dialogs);
        menu.show();
        {
            data::Database school = data::Database::open(fx.locations().schoolDbPath);
            rollcall::RollCall roll(school);
            for (int day : {6, 7, 8}) {
                // Absences on 6, 7 and 8 of month 7 of 1446 are saved through the roll call
                // straight into the school database.
                const rollcall::RollKey key{{day, 7, 1446}, data::RecordKind::Absence, 1, 1};
                QList<rollcall::RollStudent> students = roll.load(key);
                for (rollcall::RollStudent &st : students)
                    st.mark.marked = st.number == QStringLiteral("102");
                roll.save(key, 2, students);
            }
        }
        QStringList due;
        bool opened = false;
        // Polls for the notices window in the same way as closeWhenOpen, but also collects the
        // student numbers of its due notices before closing it.
        std::function<void(int)> look = [&](int tries) {
            QTimer::singleShot(0, [&, tries] {
                auto *w = qobject_cast<notices::NoticesWindow *>(QApplication::activeModalWidget());
                if (w) {
                    opened = true;
                    for (const notices::DueNotice &n : w->due())
                        due << n.number;
                    w->close();
                } else if (tries > 0) {
                    look(tries - 1);
                }
            });
        };
        look(100000);
        menu.findChild<QAction *>(QStringLiteral("mnuNotices"))->trigger();
        QVERIFY(opened);
        // The first notice and the one of days in a row.
        QCOMPARE(due, (QStringList{QStringLiteral("102"), QStringLiteral("102")}));
    }

    // The reports' data is rebuilt from the school only when it changed: by
    // the menu's own command, and before a window that reads it opens.
    void mainMenuRefreshesTheReportsData()
    {
        SchoolFixture fx;
        fill(fx);
        ScriptedDialogs dialogs;
        app::MainMenu menu(fx.locations(), dialogs);
        menu.show();
        auto *refresh = menu.findChild<QAction *>(QStringLiteral("mnuRefresh"));
        QVERIFY(refresh);
        const QString done = QStringLiteral("تم تحديث بيانات التقارير من قاعدة بيانات المدرسة.");
        const QString current =
            QStringLiteral("بيانات التقارير محدثة: لم تتغير قاعدة بيانات المدرسة منذ آخر تحديث.");
        // The hand-made working database names no build: rebuilt.
        refresh->trigger();
        QCOMPARE(dialogs.messageTexts(), QStringList{done});
        // Nothing changed in the school since the first refresh, so the second one only says the
        // data is current.
        refresh->trigger();
        QCOMPARE(dialogs.messageTexts(), (QStringList{done, current}));

        // A record added elsewhere reaches the warning list when it opens.
        {
            data::Database school = data::Database::open(fx.locations().schoolDbPath);
            // A new absence for 201 in the school database makes the working data stale, so
            // opening the warnings window must rebuild it first.
            fx.addAbsence(school, "201", 1, "2", 1, 7, 3, 1446, 1);
        }
        QString opened;
        closeWhenOpen(QStringLiteral("Form13"), &opened);
        menu.findChild<QAction *>(QStringLiteral("mnuWarnings"))->trigger();
        QCOMPARE(opened, QStringLiteral("Form13"));
        QCOMPARE(data::Database::open(fx.locations().workingDbPath())
                     .count(QStringLiteral("Ghyab"), QStringLiteral("numberh = ?"),
                            {QStringLiteral("201")}),
                 1);
        // The two refresh messages are the only dialogs; the rebuild before the window opened
        // showed none.
        QCOMPARE(dialogs.calls().size(), 2);

        // A failing rebuild is told, and the last build stays.
        {
            data::Database school = data::Database::open(fx.locations().schoolDbPath);
            fx.addAbsence(school, "201", 2, "2", 1, 8, 3, 1446, 1);
            // With st_takhir dropped, the rebuild cannot read the school.
            school.exec(QStringLiteral("DROP TABLE st_takhir"));
        }
        refresh->trigger();
        QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
        QVERIFY(dialogs.last().text.startsWith(QStringLiteral("تعذر تحديث بيانات التقارير")));
        // The second absence added before the failure did not arrive, so 201 still has one row:
        // the last build was kept.
        QCOMPARE(data::Database::open(fx.locations().workingDbPath())
                     .count(QStringLiteral("Ghyab"), QStringLiteral("numberh = ?"),
                            {QStringLiteral("201")}),
                 1);
    }
};

TAVRIN_TEST_MAIN(TestFollowUpWindows)
#include "tst_followupwindows.moc"
