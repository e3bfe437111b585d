/*
 * Drives the district publish window and the district report window the way a clerk would, against
 * a PostgreSQL server the test starts itself, and follows the district report's path from the main
 * menu. initTestCase starts the server, creates the schema, two login roles and their service
 * names, and builds a synced demo school work folder that every test shares. QtTest runs the slots
 * in the order they are declared, so the report tests read the records that the first publish left
 * on the server.
 */
#include "Fixtures.h"
#include "MenuWalk.h"
#include "PgServer.h"
#include "RecordingSink.h"
#include "TestMain.h"
#include "WindowTest.h"

#include "app/MainMenu.h"
#include "cli/Runner.h"
#include "data/Database.h"
#include "data/DemoSchool.h"
#include "data/Settings.h"
#include "data/StudyDays.h"
#include "district/DistrictReport.h"
#include "district/DistrictSchema.h"
#include "district/DistrictWindows.h"
#include "district/PgConnection.h"
#include "district/PublishJob.h"
#include "reports/ReportSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextStream>

using testsupport::FactoryWindow;

// The publish window and the district report's window, driven as a clerk
// drives them, against a PostgreSQL server of the test's own.
class TestDistrictWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void publishWindowPublishesAndKeepsItsSettings();
    void publishWindowTellsAFailure();
    void reportWindowExportsTheDistrict();
    void reportPathReachesTheSink();

private:
    // Each call opens its own connection under the owner service and reads the query's single
    // value as a qint64.
    qint64 scalar(const QString &sql)
    {
        return district::PgConnection({QStringLiteral("owner"), {}}).scalar(sql).toLongLong();
    }

    PgServer m_server;
    QTemporaryDir m_dir;
    data::Locations m_locations;
};

void TestDistrictWindows::initTestCase()
{
    // With the server programs absent, every test is skipped instead of failing.
    if (PgServer::binDir().isEmpty())
        QSKIP("PostgreSQL 15 server programs (initdb, pg_ctl in /usr/lib/postgresql/15/bin) are "
              "not installed: scripts/deps installs them.");
    // If the server does not start, its own error text becomes the failure message.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    {
        // The block keeps the owner connection only for as long as the setup scripts run.
        district::PgConnection owner({QStringLiteral("owner"), {}});
        QVERIFY(district::initSchema(owner));
        // The school role is mapped to school code "a", the same code m_locations.schoolCode is
        // given below.
        owner.execScript(
            QStringLiteral("CREATE ROLE school_a LOGIN PASSWORD 'pw-a' IN ROLE tavrin_school;"
                           "CREATE ROLE office LOGIN PASSWORD 'pw-office' IN ROLE tavrin_district;"
                           "INSERT INTO tavrin.school_login VALUES ('school_a', 'a');"));
    }
    // These service names are what the windows' connection fields are later set to: "school_a" for
    // publishing, "office" for the report.
    m_server.addService(QStringLiteral("school_a"), QStringLiteral("school_a"),
                        QStringLiteral("pw-a"));
    m_server.addService(QStringLiteral("office"), QStringLiteral("office"),
                        QStringLiteral("pw-office"));

    // The demo school entered once, its study days saved as the reports window saves them.
    m_locations.schoolRoot = m_dir.filePath(QStringLiteral("school"));
    m_locations.workDir = m_dir.filePath(QStringLiteral("work"));
    data::writeDemoFolder(m_locations.schoolRoot);
    m_locations.schoolCode = QStringLiteral("a");
    // The returned value is dereferenced without a check, so the demo folder must hold a database
    // for school "a".
    m_locations.schoolDbPath =
        *data::schoolDbPathForCode(m_locations.schoolRoot, QStringLiteral("a"));
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    // The sync command runs through the same command-line path a user would take and must exit
    // with 0.
    QCOMPARE(cli::run(cli::parseCommandLine({QStringLiteral("--school-root"),
                                             m_locations.schoolRoot, QStringLiteral("--work-dir"),
                                             m_locations.workDir, QStringLiteral("--school"),
                                             QStringLiteral("a"), QStringLiteral("sync")}),
                      o, e),
             0);
    data::Database working = data::Database::open(m_locations.workingDbPath());
    // The study days are written into the working database so the reports built from it have them.
    data::saveStudyDays(working, {90, 88});
    m_locations.templateDirs = data::defaultTemplateDirs();
    // The check passes only when prepareWorkFolder returns a false or empty value.
    QVERIFY(!data::prepareWorkFolder(m_locations));
}

void TestDistrictWindows::publishWindowPublishesAndKeepsItsSettings()
{
    {
        // The block ends by destroying the window, so the server counts and the second window
        // below come after it is gone.
        FactoryWindow w(district::createPublishWindow, m_locations);
        QCOMPARE(w.window->objectName(), QStringLiteral("DistrictPublish"));
        w.window->show();
        w.get<QLineEdit>(QStringLiteral("txtConnection"))->setText(QStringLiteral("school_a"));
        w.get<QCheckBox>(QStringLiteral("chkNames"))->setChecked(true);
        QTest::mouseClick(w.get<QPushButton>(QStringLiteral("cmdPublish")), Qt::LeftButton);
        // A successful publish must show exactly one message, and the progress bar must end at
        // 100.
        QCOMPARE(w.dialogs.calls().size(), 1);
        QVERIFY2(w.dialogs.last().text.contains(QStringLiteral("نُشر غياب المدرسة")),
                 qPrintable(w.dialogs.last().text));
        QCOMPARE(w.get<QProgressBar>(QStringLiteral("progress"))->value(), 100);
        testsupport::saveScreenshot(w.window.get(), QStringLiteral("district-publish"));
    }
    QVERIFY(scalar(QStringLiteral("SELECT count(*) FROM tavrin.record")) > 0);
    QCOMPARE(scalar(QStringLiteral("SELECT count(student_name) FROM tavrin.student")),
             scalar(QStringLiteral("SELECT count(*) FROM tavrin.student")));

    // The window opens again on what was chosen for the school.
    FactoryWindow again(district::createPublishWindow, m_locations);
    QCOMPARE(again.get<QLineEdit>(QStringLiteral("txtConnection"))->text(),
             QStringLiteral("school_a"));
    QVERIFY(again.get<QCheckBox>(QStringLiteral("chkNames"))->isChecked());
    // The SSL mode was never touched, so the reopened window must show its default.
    QCOMPARE(again.get<QComboBox>(QStringLiteral("cboSslMode"))->currentText(),
             QStringLiteral("prefer"));
}

void TestDistrictWindows::publishWindowTellsAFailure()
{
    const qint64 records = scalar(QStringLiteral("SELECT count(*) FROM tavrin.record"));
    FactoryWindow w(district::createPublishWindow, m_locations);
    w.window->show();
    // Appending "/none" to the socket directory points at a place where no server listens, so the
    // connection fails.
    w.get<QLineEdit>(QStringLiteral("txtConnection"))
        ->setText(QStringLiteral("host=%1/none dbname=district").arg(m_server.socketDir()));
    QTest::mouseClick(w.get<QPushButton>(QStringLiteral("cmdPublish")), Qt::LeftButton);
    QCOMPARE(w.dialogs.calls().size(), 1);
    QCOMPARE(w.dialogs.last().title, ui::Dialogs::errorTitle());
    QVERIFY2(w.dialogs.last().text.contains(QStringLiteral("تعذر الوصول")),
             qPrintable(w.dialogs.last().text));
    // A failure must carry details, reset the progress bar, re-enable the button and leave the
    // server's record count unchanged.
    QVERIFY(!w.dialogs.last().details.isEmpty());
    QCOMPARE(w.get<QProgressBar>(QStringLiteral("progress"))->value(), 0);
    QVERIFY(w.get<QPushButton>(QStringLiteral("cmdPublish"))->isEnabled());
    QCOMPARE(scalar(QStringLiteral("SELECT count(*) FROM tavrin.record")), records);
}

void TestDistrictWindows::reportWindowExportsTheDistrict()
{
    testsupport::ScriptedDialogs dialogs;
    reports::PreviewSink sink(dialogs);
    const std::unique_ptr<QDialog> window(
        district::createDistrictReportWindow(m_locations, dialogs, sink, nullptr));
    const auto get = [&window](const QString &name) {
        return testsupport::child<QWidget>(*window, name);
    };
    QCOMPARE(window->objectName(), QStringLiteral("DistrictReport"));
    window->show();
    qobject_cast<QLineEdit *>(get(QStringLiteral("txtConnection")))
        ->setText(QStringLiteral("office"));
    const QString csv = m_dir.filePath(QStringLiteral("district.csv"));
    // This queues the path that the next file dialog returns, so the export writes to it without
    // user input.
    dialogs.chooseNext(csv);
    QTest::mouseClick(get(QStringLiteral("cmdExport")), Qt::LeftButton);
    // If the file is missing, the message texts that were shown become the failure output.
    QVERIFY2(QFile::exists(csv), qPrintable(dialogs.messageTexts().join(QLatin1Char('\n'))));
    QVERIFY(qobject_cast<QLabel *>(get(QStringLiteral("lblSummary")))
                ->text()
                .contains(QStringLiteral("1447")));
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Rows end in CRLF, and SkipEmptyParts drops the empty piece after the final line break.
    const QStringList lines =
        QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3); // captions, school a, the district's totals
    // School a's row must begin with its ordinal 1 and its code.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("1,a,")));
}

// The district report's path in the list of reports, followed from the main
// menu: its tables filled from the server, the report handed to the sink.
void TestDistrictWindows::reportPathReachesTheSink()
{
    data::settings::setValue(data::settings::districtReport, QStringLiteral("office"));
    testsupport::ScriptedDialogs dialogs;
    testsupport::RecordingSink sink;
    app::MainMenu menu(m_locations, dialogs, sink);
    menu.show();
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    const reports::ReportKind &kind = reports::reportKind(reports::ReportId::District);
    // The walk presses each step of the report's window path, and pressed() must match the whole
    // path.
    testsupport::MenuWalk walk(menu, kind.windowPath);
    walk.run();
    QCOMPARE(walk.pressed(), kind.windowPath);
    QVERIFY2(dialogs.calls().isEmpty(), qPrintable(dialogs.messageTexts().join(QLatin1Char('\n'))));
    QCOMPARE(sink.templates(), QStringList{kind.templateName});
    // The delivery must read the district report database in the work folder and go to preview
    // only.
    QCOMPARE(sink.deliveries().first().databasePath, district::reportDbPath(m_locations.workDir));
    QCOMPARE(sink.deliveries().first().output, reports::OutputKinds(reports::OutputKind::Preview));
}

TAVRIN_TEST_MAIN(TestDistrictWindows)
#include "tst_districtwindows.moc"
