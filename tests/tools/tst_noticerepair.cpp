/*
 * Tests the repair of absence records whose reason code is empty, from the tool window, from the
 * repair-notices command and directly through tools::repairNotices. fillSchool seeds three empty
 * codes and two codes of 3. codes() reads them back in rowid order, so each check is a short
 * string such as "0 0 0 3 3". The tests expect the empty codes to become 0 and everything else to
 * stay as it was, with the number repaired reported. An unusable school file must be named in an
 * error, and an engine failure must leave every record untouched.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"

#include "cli/Runner.h"
#include "tools/NoticeRepair.h"
#include "tools/NoticeRepairWindow.h"
#include "tools/ToolWindows.h"

#include <QPushButton>
#include <QTextStream>

using testsupport::SchoolFixture;
using testsupport::ScriptedDialogs;

class TestNoticeRepair : public QObject
{
    Q_OBJECT
private slots:
    void windowRepairsNullCodesOnly();
    void unusableSchoolDatabaseIsReported_data();
    void unusableSchoolDatabaseIsReported();
    void commandPrintsTheNumberRepaired();
    void engineFailureRepairsNothing();
};

namespace {

// The window's success text; the error cases check that it is absent.
const QString doneText = QStringLiteral("تم حل مشكلة عدم ظهور عدد أيام الغياب في الإشعارات بنجاح");

// Three absence records without a reason code (both kinds, both terms), two
// with code 3, and lateness records whose reason code is empty too.
void fillSchool(data::Database &db)
{
    SchoolFixture::addAbsence(db, QStringLiteral("1"), 1, QStringLiteral("1"), 1, {}, {}, {},
                              QVariant());
    SchoolFixture::addAbsence(db, QStringLiteral("1"), 2, QStringLiteral("2"), 1, {}, {}, {},
                              QVariant());
    SchoolFixture::addAbsence(db, QStringLiteral("2"), 1, QStringLiteral("2"), 2, {}, {}, {},
                              QVariant());
    SchoolFixture::addAbsence(db, QStringLiteral("2"), 2, QStringLiteral("2"), 2, {}, {}, {}, 3);
    SchoolFixture::addAbsence(db, QStringLiteral("3"), 1, QStringLiteral("2"), 1, {}, {}, {}, 3);
    SchoolFixture::addLateness(db, QStringLiteral("1"), 1, 2, 1);
    SchoolFixture::addLateness(db, QStringLiteral("2"), 1, 1, 2);
}

// Reads a whole table from the school file, not the working database, so the checks see what the
// repair wrote.
QList<data::Row> table(const SchoolFixture &fx, const QString &name)
{
    const data::Database db = data::Database::open(fx.locations().schoolDbPath);
    return db.select(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(name));
}

// The reason codes of the absence records, "null" for an empty one.
QString codes(const SchoolFixture &fx)
{
    QStringList list;
    for (const data::Row &row : table(fx, QStringLiteral("st_tavrin"))) {
        const QVariant code = row.value(QStringLiteral("absent_dissent"));
        // An empty code prints as "null", so it is told apart from a repaired 0.
        list << (code.isNull() ? QStringLiteral("null") : code.toString());
    }
    return list.join(QLatin1Char(' '));
}

} // namespace

void TestNoticeRepair::windowRepairsNullCodesOnly()
{
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db);
    }
    // Taken before the click, so the lateness table and the columns other than the code can be
    // compared afterwards.
    const QList<data::Row> lateness = table(fx, QStringLiteral("st_takhir"));
    const QList<data::Row> absence = table(fx, QStringLiteral("st_tavrin"));
    ScriptedDialogs dialogs;
    tools::NoticeRepairWindow w(fx.locations(), dialogs);
    w.show();
    QCOMPARE(w.objectName(), QStringLiteral("Form8"));
    QCOMPARE(w.windowTitle(), QStringLiteral("حل مشكلة عدم ظهر الغياب في الإشعارات"));
    auto *run = w.findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(run->text(), QStringLiteral("تنفيذ"));
    QCOMPARE(w.findChild<QPushButton *>(QStringLiteral("Command2"))->text(),
             QStringLiteral("خروج"));
    testsupport::saveScreenshot(&w, QStringLiteral("Form8"));

    QTest::mouseClick(run, Qt::LeftButton);
    // Only the three empty codes became 0; the two 3s kept their value.
    QCOMPARE(codes(fx), QStringLiteral("0 0 0 3 3"));
    QCOMPARE(dialogs.calls().size(), 1);
    // The count 3 matches the three empty codes fillSchool wrote.
    QCOMPARE(dialogs.last().text, doneText + QStringLiteral("\nعدد السجلات التي تم إصلاحها: 3"));
    QCOMPARE(dialogs.last().title, QStringLiteral("نجاح"));
    QCOMPARE(dialogs.last().icon, ui::Dialogs::Icon::None);
    QCOMPARE(dialogs.last().buttons, ui::Dialogs::Buttons::Ok);
    QCOMPARE(table(fx, QStringLiteral("st_takhir")), lateness);
    // Nothing but the reason code changed.
    const QList<data::Row> after = table(fx, QStringLiteral("st_tavrin"));
    // Both lists are in rowid order, so index i is the same record before and after.
    for (qsizetype i = 0; i < after.size(); ++i) {
        data::Row before = absence.at(i);
        before.remove(QStringLiteral("absent_dissent"));
        data::Row now = after.at(i);
        now.remove(QStringLiteral("absent_dissent"));
        QCOMPARE(now, before);
    }

    // A second press finds nothing and still says so.
    QTest::mouseClick(run, Qt::LeftButton);
    QCOMPARE(dialogs.calls().size(), 2);
    QCOMPARE(dialogs.last().text, doneText + QStringLiteral("\nعدد السجلات التي تم إصلاحها: 0"));
    QCOMPARE(table(fx, QStringLiteral("st_tavrin")), after);

    // No cancel button: Escape leaves the window open; "خروج" closes it.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command2")), Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

void TestNoticeRepair::unusableSchoolDatabaseIsReported_data()
{
    QTest::addColumn<bool>("junk");
    QTest::newRow("missing") << false;
    QTest::newRow("not a database") << true;
}

void TestNoticeRepair::unusableSchoolDatabaseIsReported()
{
    QFETCH(bool, junk);
    SchoolFixture fx;
    // With junk false no file is written, so the school path does not exist at all.
    if (junk)
        testsupport::writeJunkFile(fx.locations().schoolDbPath);
    ScriptedDialogs dialogs;
    tools::NoticeRepairWindow w(fx.locations(), dialogs);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    QCOMPARE(dialogs.calls().size(), 1);
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
    QCOMPARE(dialogs.last().icon, ui::Dialogs::Icon::Critical);
    // The error must name the school file, whichever way it is unusable.
    QVERIFY(dialogs.last().text.contains(QStringLiteral("maAREF.mdb")));
    QVERIFY(!dialogs.last().text.contains(doneText));
}

void TestNoticeRepair::commandPrintsTheNumberRepaired()
{
    SchoolFixture fx;
    fx.createRegistry();
    {
        data::Database db = fx.createSchool();
        fillSchool(db);
    }
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    // Parsed like a real command line, so the school root and work dir go through the same option
    // handling as in the program.
    const cli::Invocation invocation = cli::parseCommandLine(
        {QStringLiteral("--school-root"), fx.root(), QStringLiteral("--work-dir"), fx.workDir(),
         QStringLiteral("repair-notices")});
    QVERIFY(invocation.action == cli::Invocation::Action::Command);
    QCOMPARE(cli::run(invocation, outStream, errStream), 0);
    outStream.flush();
    QCOMPARE(out, QStringLiteral("عدد سجلات الغياب التي أُصلحت: 3\n"));
    QCOMPARE(codes(fx), QStringLiteral("0 0 0 3 3"));

    out.clear();
    // The second run goes through the overload that takes Locations directly. Everything was
    // repaired the first time, so it reports 0.
    QCOMPARE(cli::run({QStringLiteral("repair-notices")}, fx.locations(), outStream, errStream), 0);
    outStream.flush();
    QCOMPARE(out, QStringLiteral("عدد سجلات الغياب التي أُصلحت: 0\n"));

    // Points the command at a school file that was never created; it must exit with 1 and name the
    // file on the error stream.
    data::Locations missing = fx.locations();
    missing.schoolDbPath = fx.path(QStringLiteral("mxAREF.mdb"));
    QCOMPARE(cli::run({QStringLiteral("repair-notices")}, missing, outStream, errStream), 1);
    errStream.flush();
    QVERIFY(err.contains(QStringLiteral("mxAREF.mdb")));
}

void TestNoticeRepair::engineFailureRepairsNothing()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    fillSchool(db);
    // The trigger aborts any update of a row whose numberh is '2'. The third record has that
    // number and an empty code, so the repair is bound to hit it.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON st_tavrin "
                           "WHEN old.numberh = '2' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    QVERIFY_THROWS_EXCEPTION(data::DbError, tools::repairNotices(db));
    // Even the rows with numberh '1', which the trigger does not touch, keep their empty codes:
    // the repair writes all of its changes or none.
    QCOMPARE(codes(fx), QStringLiteral("null null null 3 3"));
}

TAVRIN_TEST_MAIN(TestNoticeRepair)
#include "tst_noticerepair.moc"
