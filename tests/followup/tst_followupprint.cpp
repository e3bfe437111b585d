/*
 * Tests printing of the student card and the warning list through the report engine with the
 * installed templates, and the "report warnings" command line. The printing tests write the report
 * tables and heading into a working database, render a template, and inspect the page count, page
 * orientation and plain text. The command test builds registry, school and working databases. It
 * parses the arguments, runs the command when parsing gives one, and checks the exit status, the
 * message and whether the PDF was written. Every test calls header before anything is rendered.
 */
#include "Fixtures.h"
#include "FollowUpFixture.h"
#include "TestMain.h"

#include "cli/Runner.h"
#include "data/Locations.h"
#include "followup/StudentCard.h"
#include "followup/Warnings.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "sync/BuildSource.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace followup;
using testsupport::SchoolFixture;

// The card and the warning list printed through the report engine with the
// installed templates, and the warning list from the command line.
class TestFollowUpPrint : public QObject
{
    Q_OBJECT

private:
    // Fills the mudeer table with a year and three heading texts, which gives the rendered reports
    // a school heading to print.
    static void header(data::Database &working)
    {
        working.insert(QStringLiteral("mudeer"),
                       {{QStringLiteral("aamd"), QStringLiteral("1446")},
                        {QStringLiteral("muder"), QStringLiteral("صالح بن عبدالله الناصر")},
                        {QStringLiteral("idarh"), QStringLiteral("الإدارة العامة للتعليم")},
                        {QStringLiteral("mdrsh"), QStringLiteral("مدرسة الأمل الابتدائية")}});
    }

    // The templates are copied into the work directory first, because the template path is
    // resolved there. The engine reads the working database at its fixed path, so the tables must
    // already be written when render is called.
    static std::unique_ptr<reports::ReportDocument> render(const SchoolFixture &fx,
                                                           const QString &name)
    {
        data::installTemplates(fx.workDir());
        return reports::ReportEngine(fx.locations().workingDbPath())
            .render(fx.locations().templatePath(name));
    }

private slots:
    void cardOnOnePortraitPage()
    {
        SchoolFixture fx;
        data::Database working = fx.createWorking();
        header(working);
        StudentCard card;
        card.student = {QStringLiteral("1100445"), QStringLiteral("عبدالله محمد سعد الغامدي"),
                        QStringLiteral("الأول المتوسط"), QStringLiteral("أ")};
        // Two terms of 90 and 95 days make 185 in all, the denominator behind the 16.216% checked
        // below.
        card.days = CardDays{90, 95};
        // A busy year: 30 absences and 8 latenesses still fit one page.
        for (int i = 0; i < 30; ++i) {
            CardRecord r;
            // The day cycles 1..28 and the month steps after every 28 records. For example, i = 27
            // gives 28/3/1446 (checked below) and i = 28 gives 1/4/1446.
            r.date = HijriDate{1 + i % 28, 3 + i / 28, 1446};
            r.term = 1;
            // Records with i % 3 == 0 are excused, so 10 of the 30 are excused and 20 are
            // unexcused.
            r.excuse = i % 3 ? Excuse::Unexcused : Excuse::Excused;
            r.reason = r.excuse == Excuse::Unexcused
                           ? QStringLiteral("الغياب في الأسبوع الذي يسبق الاختبارات")
                           : QString();
            r.remark = r.excuse == Excuse::Excused ? QStringLiteral("مراجعة المستشفى") : QString();
            card.absences.append(r);
            // Each absence is counted in slot 0 and in slot 1, the slot of its term. The lateness
            // loop below follows the same pattern with slots 0 and 2 for its term-2 records.
            for (CardCount *c : {&card.absence[0], &card.absence[1]}) {
                ++c->all;
                ++(r.excuse == Excuse::Excused ? c->excused : c->unexcused);
            }
        }
        for (int i = 0; i < 8; ++i) {
            CardRecord r;
            r.kind = CardKind::Lateness;
            r.term = 2;
            r.excuse = Excuse::Unexcused;
            r.reason = QStringLiteral("تأخر عن الحصة الدراسية");
            card.latenesses.append(r);
            for (CardCount *c : {&card.lateness[0], &card.lateness[2]}) {
                ++c->all;
                ++c->unexcused;
            }
        }
        // writeCardTables stores the card in the working database, and writeHeading adds the
        // heading, before the template reads both.
        reports::writeHeading(working, writeCardTables(working, card));
        const auto doc = render(fx, QStringLiteral("card.rpt"));
        QCOMPARE(doc->pages(), 1);
        QCOMPARE(doc->pageLayout().orientation(), QPageLayout::Portrait);
        const QString text = doc->toPlainText();
        QVERIFY(text.contains(QStringLiteral("بطاقة غياب الطالب")));
        QVERIFY(text.contains(QStringLiteral("عبدالله محمد سعد الغامدي")));
        QVERIFY(text.contains(QStringLiteral("1100445")));
        // 30 absences out of 185 days is 16.2162…%, shown with three decimals.
        QVERIFY(text.contains(QStringLiteral("16.216%"))); // 30 / 185
        QVERIFY(text.contains(QStringLiteral("28/3/1446")));
        // The PDF is written only when the screenshot directory variable is set, so normal runs
        // leave no files behind.
        if (!qEnvironmentVariableIsEmpty("TAVRIN_SCREENSHOT_DIR"))
            doc->writePdf(QDir(qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"))
                              .filePath(QStringLiteral("card.pdf")));
    }

    void warningListPage()
    {
        SchoolFixture fx;
        data::Database working = fx.createWorking();
        header(working);
        using namespace followuptest;
        addGrade(working, 1, QStringLiteral("الأول الابتدائي"));
        addSection(working, 1, 1, QStringLiteral("أ"));
        addStudent(working, "1", QStringLiteral("سعد علي محمد الغامدي "), 1, 1);
        addStudent(working, "2", QStringLiteral("خالد علي محمد الحربي "), 1, 1);
        // Student 1 gets four unexcused absences on days 1 to 4 of month 5. Student 2 gets none
        // and must not appear in the list.
        for (int d = 1; d <= 4; ++d)
            addRecord(working, "1", "2", 1, d, 5, 1446);
        const WarningRules rules;
        reports::writeHeading(
            working, writeWarningTables(working, findWarnings(working, rules, {}), rules, {}));
        const auto doc = render(fx, QStringLiteral("endhar.rpt"));
        QCOMPARE(doc->pages(), 1);
        const QString text = doc->toPlainText();
        QVERIFY(text.contains(QStringLiteral("سعد علي محمد الغامدي")));
        QVERIFY(!text.contains(QStringLiteral("خالد")));
        QVERIFY(text.contains(QStringLiteral("1/5/1446")));
        // The reason column joins both rules the student breaks: the unexcused count and the run
        // of days in a row.
        QVERIFY(text.contains(QStringLiteral("غياب بدون عذر + غياب متصل")));
        // The grade stands on one line: the row is not doubled.
        const reports::ReportLayout &layout = doc->layout();
        QCOMPARE(layout.cellText(0, 2), QStringLiteral("الأول الابتدائي"));
        // Each cell of the first row must fit on one line, which checks that long values such as
        // the grade name do not wrap and double the row's height.
        for (int c = 0; c < layout.columnCount(); ++c)
            QVERIFY2(layout.cellLines(0, c) <= 1, qPrintable(layout.cellText(0, c)));
        if (!qEnvironmentVariableIsEmpty("TAVRIN_SCREENSHOT_DIR"))
            doc->writePdf(QDir(qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR"))
                              .filePath(QStringLiteral("endhar.pdf")));
    }

    void command_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("said");
        // Student 1 has three unexcused days in a row, so the default rules report one student
        // across the whole school.
        QTest::newRow("whole school") << QStringList{} << 0 << "عدد الطلاب في التقرير: 1";
        // A threshold of 5 and a run of 9 both lie above the three records, so no student is
        // reported.
        QTest::newRow("threshold 5") << QStringList{"--threshold", "5", "--consecutive", "9"} << 0
                                     << "عدد الطلاب في التقرير: 0";
        QTest::newRow("grade") << QStringList{"--grade", "الأول"} << 0
                               << "عدد الطلاب في التقرير: 1";
        // Section ب has no students, so nobody is reported.
        QTest::newRow("section") << QStringList{"--grade", "الأول", "--section", "ب"} << 0
                                 << "عدد الطلاب في التقرير: 0";
        // Rejected arguments end with status 2, and the error output names the option at fault.
        QTest::newRow("section without grade") << QStringList{"--section", "أ"} << 2 << "--grade";
        QTest::newRow("threshold 0") << QStringList{"--threshold", "0"} << 2 << "--threshold";
        QTest::newRow("unknown") << QStringList{"--days", "3"} << 2 << "--days";
    }
    void command()
    {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, said);
        SchoolFixture fx;
        // The command refreshes the reports' data from the school, so the registry and the school
        // database must exist as well.
        fx.createRegistry();
        fx.createSchool();
        {
            data::Database working = fx.createWorking();
            header(working);
            using namespace followuptest;
            addGrade(working, 1, QStringLiteral("الأول"));
            addSection(working, 1, 1, QStringLiteral("أ"));
            addSection(working, 1, 2, QStringLiteral("ب"));
            addStudent(working, "1", QStringLiteral("سعد"), 1, 1);
            for (int d = 1; d <= 3; ++d)
                addRecord(working, "1", "2", 1, d, 5, 1446);
            // Current for the school, so the command's refresh keeps it.
            entrysync::recordBuildSource(working,
                                         entrysync::identifySchool(fx.locations().schoolDbPath));
        }
        const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("w.pdf"));
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        // The test arguments sit between the fixed "report warnings" prefix and the --pdf target,
        // so every row writes to the same file.
        const cli::Invocation inv =
            cli::parseCommandLine(QStringList{"--school-root", fx.root(), "--work-dir",
                                              fx.workDir(), "report", "warnings"} +
                                  args + QStringList{"--pdf", pdf});
        // When parsing does not yield a command, the parser's text goes to err and the status is
        // taken as 2, the same code run gives for bad arguments.
        const int got = inv.action == cli::Invocation::Action::Command ? cli::run(inv, out, err)
                                                                       : (err << inv.text, 2);
        QCOMPARE(got, status);
        out.flush();
        err.flush();
        // A success message is looked for on out and an error on err; both are printed if the
        // check fails.
        QVERIFY2((status == 0 ? outText : errText).contains(said), qPrintable(outText + errText));
        // The PDF exists only after a successful run.
        QCOMPARE(QFile::exists(pdf), status == 0);
    }
};

TAVRIN_TEST_MAIN(TestFollowUpPrint)
#include "tst_followupprint.moc"
