/*
 * Runs the report subcommand of the command-line runner against a fresh working school and checks
 * its exit code, its two text streams, the title table and the PDF it writes. Each test seeds one
 * student with one absence on day 14 of month 12 and an old title row. A refused command can
 * therefore be told apart by that old row still being in place. Bad argument sets must end with
 * code 2 and a message naming the fault, and a missing template with code 1. A complete set must
 * end with code 0, an empty error stream and a PDF file.
 */
#include "Fixtures.h"
#include "SheetTestData.h"
#include "TestMain.h"

#include "cli/Runner.h"

#include <QTextStream>

using data::Database;
using testsupport::SchoolFixture;
using testsupport::WorkingSchool;
using namespace sheettest;

// "tavrin report monthly" and "tavrin report annual".
class TestSheetCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void badArguments_data();
    void badArguments();
    void writesPdf_data();
    void writesPdf();
    void missingTemplate();

private:
    int run(const QStringList &args);

    std::optional<WorkingSchool> m_work;
    QString m_out;
    QString m_err;
};

void TestSheetCommands::init()
{
    m_work.emplace();
    Database &db = m_work->db;
    db.transaction([&] {
        addReference(db);
        addStudent(db, QStringLiteral("100"), QStringLiteral("سعد علي سعد الغامدي "));
        addAbsence(db, QStringLiteral("100"), 14, 12, QStringLiteral("2"));
        // The old title row that a refused command must leave as it is.
        db.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("قديم")}});
    });
    m_out.clear();
    m_err.clear();
}

void TestSheetCommands::cleanup()
{
    m_work.reset();
}

// Prepends the report word, so callers pass only the subcommand and its options. The streams are
// local and are flushed into m_out and m_err when destroyed on return. Both strings keep growing
// across calls and are cleared only in init.
int TestSheetCommands::run(const QStringList &args)
{
    QTextStream out(&m_out);
    QTextStream err(&m_err);
    return cli::run(QStringList{QStringLiteral("report")} + args, m_work->fx.locations(), out, err);
}

void TestSheetCommands::badArguments_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("complaint");
    const QString pdf = QStringLiteral("out.pdf");
    // A complete scope that each bad row appends, so every row fails on its own flaw alone.
    const QStringList scope = {QStringLiteral("--grade"),   kGrade,
                               QStringLiteral("--section"), kSection,
                               QStringLiteral("--pdf"),     pdf};
    const QStringList monthly = {QStringLiteral("monthly")};
    const QStringList annual = {QStringLiteral("annual")};
    // Each complaint column holds a piece of text the error stream must contain, usually the name
    // of the offending option.
    QTest::newRow("unknown kind") << monthly + QStringList{"--kind", "sick", "--month", "5"} + scope
                                  << "--kind";
    // A leading zero is refused even though 01 names a real month.
    QTest::newRow("month 01") << monthly + QStringList{"--kind", "absence", "--month", "01"} + scope
                              << "--month";
    QTest::newRow("month 13") << monthly + QStringList{"--kind", "lateness", "--month", "13"} +
                                     scope
                              << "--month";
    QTest::newRow("no month") << monthly + QStringList{"--kind", "absence"} + scope << "--month";
    // mid(0, 4) keeps the grade and section pairs and drops the --pdf pair.
    QTest::newRow("no pdf") << monthly + QStringList{"--kind", "absence", "--month", "5"} +
                                   scope.mid(0, 4)
                            << "--pdf";
    // Giving an option twice is refused, even with two valid values.
    QTest::newRow("option twice") << monthly + QStringList{"--kind", "absence", "--month",
                                                           "5",      "--month", "6"} +
                                         scope
                                  << "مذكور أكثر من مرة";
    // A positional word after the options is refused and named in the message.
    QTest::newRow("stray word") << monthly +
                                       QStringList{"--kind", "absence", "--month", "5", "extra"} +
                                       scope
                                << "extra";
    // The option without a value is placed last, so nothing can be taken as its value.
    QTest::newRow("value missing") << monthly + scope + QStringList{"--kind", "absence", "--month"}
                                   << "الخيار --month يحتاج إلى قيمة";
    QTest::newRow("term 3") << annual + QStringList{"--term", "3", "--months", "1,2,3,4"} + scope
                            << "--term";
    QTest::newRow("three months") << annual + QStringList{"--term", "1", "--months", "1,2,3"} +
                                         scope
                                  << "--months";
    // One bad month among four is refused, and the message quotes the bad value.
    QTest::newRow("month 13 among four")
        << annual + QStringList{"--term", "1", "--months", "1,2,13,4"} + scope << "\"13\"";
    // The annual record needs a section; a grade and a PDF path alone are not enough.
    QTest::newRow("annual without section")
        << annual +
               QStringList{"--term", "1", "--months", "1,2,3,4", "--grade", kGrade, "--pdf", pdf}
        << "--section";
}

void TestSheetCommands::badArguments()
{
    QFETCH(QStringList, args);
    QFETCH(QString, complaint);
    // Code 2 marks a usage error.
    QCOMPARE(run(args), 2);
    QVERIFY2(m_err.contains(complaint), qPrintable(m_err));
    // The old title row is still there, so arguments are checked before any table is written.
    QCOMPARE(m_work->db.count(QStringLiteral("anwan"), QStringLiteral("AMM = ?"),
                              {QStringLiteral("قديم")}),
             1);
    // The relative out.pdf in the current directory was never created.
    QVERIFY(!QFileInfo::exists(QStringLiteral("out.pdf")));
}

void TestSheetCommands::writesPdf_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("title");
    // Every row yields exactly one sheet row for the one student, even the lateness row for month
    // 9, in which the student has no entries.
    QTest::newRow("absence") << QStringList{"monthly", "--kind", "absence", "--month", "12"}
                             << "GhyabSHR"
                             << QStringLiteral("كشف متابعة الغياب الشهري خلال شهر ذو الحجة");
    QTest::newRow("lateness") << QStringList{"monthly", "--kind", "lateness", "--month", "9"}
                              << "GhyabSHR"
                              << QStringLiteral("كشف متابعة التأخير الشهري خلال شهر رمضان");
    // Term 2 with months 9 to 12; the annual title names the school year instead of a month.
    QTest::newRow("annual") << QStringList{"annual", "--term", "2", "--months", "9,10,11,12"}
                            << "GhyabSnh" << QStringLiteral("سجل الغياب والتأخر السنوي للعام 1425");
}

void TestSheetCommands::writesPdf()
{
    QFETCH(QStringList, args);
    QFETCH(QString, table);
    QFETCH(QString, title);
    // Templates are copied into the work directory first; missingTemplate skips this step.
    QVERIFY(data::installTemplates(m_work->fx.workDir()));
    const QString pdf = QDir(m_work->fx.workDir()).filePath(QStringLiteral("sheet.pdf"));
    args << QStringList{QStringLiteral("--grade"), kGrade, QStringLiteral("--section"), kSection,
                        QStringLiteral("--pdf"),   pdf};
    QCOMPARE(run(args), 0);
    QVERIFY2(m_err.isEmpty(), qPrintable(m_err));
    // The standard output reports how many students the report covers.
    QVERIFY(m_out.contains(QStringLiteral("عدد الطلاب في التقرير: 1\n")));
    QCOMPARE(m_work->db.count(table), 1);
    QVERIFY(
        m_work->db.scalar(QStringLiteral("SELECT AMM FROM anwan")).toString().startsWith(title));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with the %PDF- header.
    QVERIFY(file.readAll().startsWith("%PDF-"));
}

// A missing template is a plain error, after the tables were filled.
void TestSheetCommands::missingTemplate()
{
    // No templates are installed here, so gshr.rpt cannot be found.
    const QString pdf = QDir(m_work->fx.workDir()).filePath(QStringLiteral("sheet.pdf"));
    QCOMPARE(run({QStringLiteral("monthly"), QStringLiteral("--kind"), QStringLiteral("absence"),
                  QStringLiteral("--month"), QStringLiteral("3"), QStringLiteral("--grade"), kGrade,
                  QStringLiteral("--section"), kSection, QStringLiteral("--pdf"), pdf}),
             1);
    // The message names the missing template.
    QVERIFY(m_err.contains(QStringLiteral("gshr.rpt")));
    QVERIFY(!QFileInfo::exists(pdf));
}

TAVRIN_TEST_MAIN(TestSheetCommands)
#include "tst_sheetcommands.moc"
