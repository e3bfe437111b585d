#include "MenuWalk.h"
#include "RecordingSink.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "app/MainMenu.h"
#include "cli/CommandLine.h"
#include "cli/Runner.h"
#include "data/Database.h"
#include "data/DemoSchool.h"
#include "data/Locations.h"
#include "data/SchoolChoice.h"
#include "data/StudyDays.h"
#include "followup/StudentCard.h"
#include "reports/ReportCatalogue.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>

using reports::ReportId;
using testsupport::RecordingSink;
using testsupport::ScriptedDialogs;

// Each report of the list reached as the clerk reaches it: from the main
// menu, along the entry's window path, to the report sink.
class TestReportPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void pathReachesTheSink_data();
    void pathReachesTheSink();

private:
    QTemporaryDir m_dir;
    data::Locations m_locations;
    QString m_student; // the number of a student of the demo school
};

Q_DECLARE_METATYPE(reports::ReportId)

void TestReportPaths::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_locations.schoolRoot = m_dir.filePath(QStringLiteral("school"));
    m_locations.workDir = m_dir.filePath(QStringLiteral("work"));
    data::writeDemoFolder(m_locations.schoolRoot);
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    QCOMPARE(
        cli::run(cli::parseCommandLine({QStringLiteral("--quiet"), QStringLiteral("--school-root"),
                                        m_locations.schoolRoot, QStringLiteral("--work-dir"),
                                        m_locations.workDir, QStringLiteral("sync")}),
                 o, e),
        0);
    m_locations.templateDirs = data::defaultTemplateDirs();
    const data::SchoolChoice choice = data::chooseSchool(m_locations, QString());
    m_locations.schoolDbPath = choice.schoolDbPath;
    m_locations.schoolCode = choice.code();
    // The study days as the reports window saves them: the ratio reports need them.
    data::Database working = data::Database::open(m_locations.workingDbPath());
    data::saveStudyDays(working, {90, 88});
    const data::Database school = data::Database::open(m_locations.schoolDbPath);
    const QList<followup::StudentEntry> students = followup::StudentSearch::load(school).students();
    QVERIFY(!students.isEmpty());
    m_student = students.first().number;
}

void TestReportPaths::pathReachesTheSink_data()
{
    QTest::addColumn<ReportId>("report");
    QTest::addColumn<QStringList>("answers"); // typed in the input boxes on the way
    for (const reports::ReportKind &kind : reports::reportKinds()) {
        QStringList answers;
        if (kind.id == ReportId::MonthlySheet)
            answers = {QStringLiteral("3")};
        else if (kind.id == ReportId::AnnualRecord)
            answers = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2"),
                       QStringLiteral("3"), QStringLiteral("4")};
        QTest::newRow(qPrintable(kind.templateName)) << kind.id << answers;
    }
}

void TestReportPaths::pathReachesTheSink()
{
    QFETCH(ReportId, report);
    QFETCH(QStringList, answers);
    const reports::ReportKind &kind = reports::reportKind(report);
    QVERIFY2(kind.windowPath.size() >= 2, "a button of the main menu, then the window's");

    ScriptedDialogs dialogs;
    for (const QString &answer : answers)
        dialogs.typeNext(answer);
    RecordingSink sink;
    app::MainMenu menu(m_locations, dialogs, sink);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));

    testsupport::MenuWalk walk(menu, kind.windowPath);
    walk.beforeLast = [&](QWidget *window) {
        if (report == ReportId::StudentCard) {
            // The student found by number, taken with Enter.
            auto *search = window->findChild<QLineEdit *>(QStringLiteral("Text1"));
            QVERIFY(search);
            search->setFocus();
            QTest::keyClicks(search, m_student);
            QTest::keyClick(search, Qt::Key_Return);
        } else if (report == ReportId::NoticeLetters) {
            // The first term, whose notices are due on the demo school, listed.
            window->findChild<QComboBox *>(QStringLiteral("Combo3"))->setCurrentIndex(0);
            QTest::mouseClick(window->findChild<QPushButton *>(QStringLiteral("Command1")),
                              Qt::LeftButton);
        }
    };
    walk.run();
    QCOMPARE(walk.pressed(), kind.windowPath);

    if (report == ReportId::District) {
        // Its data is on the district's PostgreSQL server, which this test
        // does not start: the window opened and its button said why it
        // cannot show the report (tests/district follows the path to the
        // sink with a server of its own).
        QCOMPARE(walk.lastWindow(), QStringLiteral("DistrictReport"));
        QVERIFY(sink.deliveries().isEmpty());
        QCOMPARE(dialogs.last().title, ui::Dialogs::errorTitle());
        return;
    }
    QVERIFY2(!sink.deliveries().isEmpty(), qPrintable(dialogs.messageTexts().join('\n')));
    QCOMPARE(sink.templates(), QStringList{kind.templateName});
    QCOMPARE(sink.deliveries().first().output, reports::OutputKinds(reports::OutputKind::Preview));
    QVERIFY(kind.outputs.testFlag(reports::OutputKind::Preview));
}

TAVRIN_TEST_MAIN(TestReportPaths)
#include "tst_reportpaths.moc"
