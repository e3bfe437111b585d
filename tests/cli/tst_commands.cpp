/*
 * Drives every command line of the program through cli::parseCommandLine and cli::run, the same
 * pair the program itself uses. The fixtures are a demo school written into a temporary folder and
 * a sync run once before any test. A data-driven test gives each command three rows: an unknown
 * option, a value the demo data refuses, and a good line. Each row checks the exit status, which
 * stream speaks, the first printed line and any files written. Rows are remembered in m_tried so a
 * later slot can check that every command in the runner's table was tried. Other slots cross-check
 * the command table against the report catalogue, its templates and declared outputs, and the
 * quiet and failure-detail behaviour.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "cli/Commands.h"
#include "cli/Runner.h"
#include "data/DemoSchool.h"
#include "reportlist/ReportList.h"
#include "reports/ReportCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

// Every command through the one runner, as the program runs it: a wrong
// option, a value the data refuses and a good command line each, with their
// status and what they print.
class TestCommands : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyCommand_data();
    void everyCommand();
    void everyCommandIsTried();
    void quietSaysNothing();
    void warningsWritesEveryFile();
    void failureGivesDetailsAfter();
    void everyReportHasItsCommandAndTemplate();
    void everyDeclaredOutputWrites();

private:
    // What one run left behind. The status starts at -1, which matches none of the codes 0, 1 or
    // 2, so a run that never sets it fails every check.
    struct Result
    {
        int code = -1;
        QString out;
        QString err;
    };
    // Puts the temporary school root and work folder in front of args, so every case sees the demo
    // school and the database that initTestCase's sync built. Both streams are flushed before
    // returning so the captured strings hold everything written.
    Result run(const QStringList &args);
    // Every path the tests use lives inside m_dir, which QTemporaryDir removes when the test
    // object is destroyed.
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // Each entry is the joined words followed by the Case number, e.g. "report ratio" plus 2 gives
    // "report ratio2" for the good ratio run; everyCommandIsTried rebuilds the same key.
    QStringList m_tried; // the words of every command everyCommand ran
};

namespace {

// Returns true at the first character in the Unicode Arabic block U+0600 to U+06FF, and false for
// empty text. The tests use it to require that the line shown is an Arabic sentence.
bool hasArabic(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

// The enumerators' values 0, 1 and 2 index both the row-name table in everyCommand_data and the
// expected exit codes in everyCommand, and are the digit appended to m_tried entries, so their
// order must not change.
enum class Case { BadOption, Refused, Good };

} // namespace

TestCommands::Result TestCommands::run(const QStringList &args)
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // The fixed options come first. args may still begin with a global option, as quietSaysNothing
    // does with --quiet.
    const cli::Invocation invocation =
        cli::parseCommandLine(QStringList{QStringLiteral("--school-root"), file("school"),
                                          QStringLiteral("--work-dir"), file("work")} +
                              args);
    r.code = cli::run(invocation, out, err);
    out.flush();
    err.flush();
    return r;
}

// If any check here fails, QtTest skips the remaining test functions, so a broken sync stops the
// whole case rather than failing every row separately.
void TestCommands::initTestCase()
{
    QVERIFY(m_dir.isValid());
    data::writeDemoFolder(file("school"));
    QVERIFY(QDir().mkpath(file("used")));
    // An empty file is enough to make "used" a non-empty folder, which the demo command's refused
    // row points at.
    QFile keep(file("used/notes.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    QCOMPARE(run({QStringLiteral("sync")}).code, 0);
}

// Each command gets its three rows through add, named by its words and case, e.g. "report ratio
// good". Refused and good rows write inside m_dir. Bad-option rows give some relative names such
// as "r.pdf", and no file is checked for them.
void TestCommands::everyCommand_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("said"); // the first line printed on stderr, or on stdout at 0
    QTest::addColumn<QStringList>("files");

    // kind is cast to int both to pick the name in kindName and to store in the row, so it must be
    // one of the three Case values. files defaults to empty for rows whose outputs are not
    // checked.
    const auto add = [](const QStringList &words, Case kind, const QStringList &args,
                        const QString &said, const QStringList &files = {}) {
        const char *kindName[] = {"bad option", "refused", "good"};
        QTest::addRow("%s %s", qPrintable(words.join(QLatin1Char(' '))), kindName[int(kind)])
            << words << args << int(kind) << said << files;
    };
    // grade and section name a class the good runs find in the demo school, while unknownGrade
    // names a grade they do not. bogus, noGrade and students are texts the first printed line must
    // contain.
    const QString grade = QStringLiteral("الأول الابتدائي");
    const QStringList section{QStringLiteral("--grade"), grade, QStringLiteral("--section"),
                              QStringLiteral("أ")};
    const QString bogus = QStringLiteral("خيار غير معروف: --bogus");
    const QString noGrade = QStringLiteral("لا يوجد صف باسم \"العاشر\"");
    const QString students = QStringLiteral("عدد الطلاب في التقرير: ");
    const QStringList unknownGrade{QStringLiteral("--grade"), QStringLiteral("العاشر"),
                                   QStringLiteral("--section"), QStringLiteral("أ")};

    const QStringList demo{QStringLiteral("demo")};
    // demo writes a school into a folder. The refused row points it at the prepared non-empty
    // "used" folder, and the good row at a fresh path whose REP3.mdb must then exist.
    add(demo, Case::BadOption, {"--bogus", file("new")}, bogus);
    add(demo, Case::Refused, {file("used")}, QStringLiteral("موجود وليس فارغاً"));
    add(demo, Case::Good, {file("demo")}, QStringLiteral("كُتبت مدرسة العرض في"),
        {file("demo/REP3.mdb")});

    const QStringList sync{QStringLiteral("sync")};
    add(sync, Case::BadOption, {"--bogus"}, bogus);
    // School code 7 is refused by the demo data with the same sentence for sync, the register
    // report and repair-notices.
    add(sync, Case::Refused, {"--school", "7"}, QStringLiteral("سجل المدارس لا يذكر مدرسة"));
    add(sync, Case::Good, {}, QStringLiteral("بُنيت قاعدة بيانات العمل"));

    const QStringList ratio{QStringLiteral("report"), QStringLiteral("ratio")};
    add(ratio, Case::BadOption, {"--bogus", "--band", "0", "--school-wide", "--pdf", "r.pdf"},
        bogus);
    // The command line is well formed, so the parser accepts it. The refusal comes from the data,
    // because the grade it names is not in the demo school.
    add(ratio, Case::Refused, QStringList{"--band", "0", "--pdf", file("r.pdf")} + unknownGrade,
        noGrade);
    // The study days given: the demo school has none saved.
    add(ratio, Case::Good,
        {"--band", "0", "--school-wide", "--days1", "90", "--days2", "90", "--pdf",
         file("ratio.pdf")},
        students, {file("ratio.pdf")});

    const QStringList monthly{QStringLiteral("report"), QStringLiteral("monthly")};
    const QStringList month{"--kind", "absence", "--month", "3"};
    add(monthly, Case::BadOption, month + section + QStringList{"--bogus", "--pdf", "m.pdf"},
        bogus);
    add(monthly, Case::Refused, month + unknownGrade + QStringList{"--pdf", file("m.pdf")},
        noGrade);
    add(monthly, Case::Good, month + section + QStringList{"--xlsx", file("monthly.xlsx")},
        students, {file("monthly.xlsx")});

    const QStringList annual{QStringLiteral("report"), QStringLiteral("annual")};
    const QStringList months{"--term", "1", "--months", "1,2,3,4"};
    add(annual, Case::BadOption, months + section + QStringList{"--bogus", "--pdf", "a.pdf"},
        bogus);
    add(annual, Case::Refused, months + unknownGrade + QStringList{"--pdf", file("a.pdf")},
        noGrade);
    add(annual, Case::Good, months + section + QStringList{"--csv", file("annual.csv")}, students,
        {file("annual.csv")});

    const QStringList warnings{QStringLiteral("report"), QStringLiteral("warnings")};
    add(warnings, Case::BadOption, {"--bogus", "--pdf", "w.pdf"}, bogus);
    add(warnings, Case::Refused, {"--grade", "العاشر", "--pdf", file("w.pdf")}, noGrade);
    add(warnings, Case::Good, {"--grade", grade, "--pdf", file("warnings.pdf")}, students,
        {file("warnings.pdf")});

    const QStringList attendance{QStringLiteral("attendance")};
    add(attendance, Case::BadOption, {"--term", "1", "--bogus"}, bogus);
    // A well-formed date range that the program rejects with its date-input sentence, giving exit
    // 1 rather than 2.
    add(attendance, Case::Refused, {"--from", "1/3/1430", "--to", "1/3/1431"},
        QStringLiteral("خطأ في إدخال التواريخ"));
    add(attendance, Case::Good, {"--term", "1"}, QStringLiteral("تم"));

    const QStringList notices{QStringLiteral("notices")};
    add(notices, Case::BadOption, {"--term", "1", "--bogus", "--pdf", "n.pdf"}, bogus);
    // The letters are a PDF: no table to export, and no mode switch.
    add(notices, Case::BadOption, {"--csv", "n.csv"}, QStringLiteral("--csv"));
    // --due is refused as a bad option for notices. As with --csv above, the first line only has
    // to contain the option's name.
    add(notices, Case::BadOption, {"--due", "--pdf", "n.pdf"}, QStringLiteral("--due"));
    add(notices, Case::Refused, {"--grade", "العاشر", "--pdf", file("n.pdf")}, noGrade);
    add(notices, Case::Good, {"--term", "1", "--pdf", file("letters.pdf")},
        QStringLiteral("عدد الخطابات: "), {file("letters.pdf")});

    const QStringList card{QStringLiteral("report"), QStringLiteral("card")};
    add(card, Case::BadOption, {"--student", "1100001", "--bogus", "--pdf", "c.pdf"}, bogus);
    // card does not accept --grade, so the run exits 2 and the first line names the option.
    add(card, Case::BadOption, {"--student", "1100001", "--grade", grade, "--pdf", "c.pdf"},
        QStringLiteral("--grade"));
    add(card, Case::Refused, {"--student", "99", "--pdf", file("c.pdf")},
        QStringLiteral("لا يوجد طالب برقم \"99\""));
    add(card, Case::Good, {"--student", "1100001", "--pdf", file("card.pdf")},
        QStringLiteral("عدد سجلات الغياب والتأخر في البطاقة: "), {file("card.pdf")});

    const QStringList reg{QStringLiteral("report"), QStringLiteral("register")};
    add(reg, Case::BadOption, {"--term", "1", "--bogus", "--csv", "n.csv"}, bogus);
    add(reg, Case::BadOption, {"--term", "1", "--grade", grade, "--csv", "n.csv"},
        QStringLiteral("--grade"));
    add(reg, Case::Refused, {"--school", "7", "--term", "1", "--csv", file("n.csv")},
        QStringLiteral("سجل المدارس لا يذكر مدرسة"));
    add(reg, Case::Good, {"--term", "1", "--csv", file("register.csv")},
        QStringLiteral("عدد الإشعارات في السجل: "), {file("register.csv")});

    const QStringList roll{QStringLiteral("roll-call")};
    add(roll, Case::BadOption, {"--date", "5/7/1448", "--missing", "--bogus"}, bogus);
    // The roll call's refusal has its own wording, so noGrade is not reused here. The empty
    // --absent value is accepted, as an empty list of students.
    add(roll, Case::Refused,
        {"--date", "5/7/1448", "--kind", "absence", "--grade", "العاشر", "--section", "أ",
         "--absent", ""},
        QStringLiteral("لا يوجد صف باسم أو رمز \"العاشر\""));
    add(roll, Case::Good, {"--date", "5/7/1448", "--missing"}, QStringLiteral("تحضير"));

    // Their good runs need a PostgreSQL server: tests/district starts one.
    const QString noServer =
        QStringLiteral("host=%1 port=5432 dbname=district").arg(file("no-server"));
    // noServer names a host that is a folder path inside m_dir, with nothing in it. A libpq-style
    // connection looks there for a server socket and finds none, so every district command fails
    // with this sentence. These three commands therefore have no good row here.
    const QString unreachable = QStringLiteral("تعذر الوصول إلى خادم قاعدة بيانات المنطقة");
    const QStringList publish{QStringLiteral("publish")};
    add(publish, Case::BadOption, {"--to", "district", "--bogus"}, bogus);
    add(publish, Case::Refused, {"--to", noServer, "--days1", "90", "--days2", "90"}, unreachable);
    const QStringList init{QStringLiteral("district"), QStringLiteral("init")};
    add(init, Case::BadOption, {"--to", "district", "--bogus"}, bogus);
    add(init, Case::Refused, {"--to", noServer}, unreachable);
    const QStringList district{QStringLiteral("district"), QStringLiteral("report")};
    add(district, Case::BadOption, {"--from", "district", "--bogus", "--pdf", "d.pdf"}, bogus);
    add(district, Case::Refused, {"--from", noServer, "--pdf", file("d.pdf")}, unreachable);

    const QStringList repair{QStringLiteral("repair-notices")};
    add(repair, Case::BadOption, {"--bogus"}, bogus);
    add(repair, Case::Refused, {"--school", "7"}, QStringLiteral("سجل المدارس لا يذكر مدرسة"));
    add(repair, Case::Good, {}, QStringLiteral("عدد سجلات الغياب التي أُصلحت: "));
}

// The row is added to m_tried before any check, so a row that fails still counts as tried.
void TestCommands::everyCommand()
{
    QFETCH(QStringList, words);
    QFETCH(QStringList, args);
    QFETCH(int, kind);
    QFETCH(QString, said);
    QFETCH(QStringList, files);
    m_tried << words.join(QLatin1Char(' ')) + QString::number(kind);

    const Result r = run(words + args);
    // Indexed by kind: a bad option exits 2, a refusal 1, and success 0.
    const int expected[] = {2, 1, 0};
    QVERIFY2(r.code == expected[kind], qPrintable(r.out + r.err));
    // A good run writes only to stdout and a failing one only to stderr. The other stream must
    // stay empty, and its text is shown if it does not.
    const QString &shown = kind == int(Case::Good) ? r.out : r.err;
    const QString &silent = kind == int(Case::Good) ? r.err : r.out;
    QVERIFY2(silent.isEmpty(), qPrintable(silent));
    // An Arabic sentence first, the details after it, and a line break at the end.
    const QString first = shown.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(first.contains(said.trimmed()), qPrintable(shown));
    QVERIFY2(hasArabic(first), qPrintable(shown));
    QVERIFY(shown.endsWith(QLatin1Char('\n')));
    // After a bad option come a blank line and the usage line for the same command words, so the
    // user sees how that exact command is called.
    if (kind == int(Case::BadOption))
        QVERIFY2(
            shown.contains(QStringLiteral("\n\nالاستعمال: tavrin ") + words.join(QLatin1Char(' '))),
            qPrintable(shown));
    // The details label that failureGivesDetailsAfter expects at the start of a later line must
    // never appear in the first line.
    QVERIFY(!first.contains(QStringLiteral("التفاصيل")));
    for (const QString &path : files) {
        QVERIFY2(QFile::exists(path), qPrintable(path));
        // Every file written, except the demo's database, must be named on stdout in native
        // separators and wrapped in U+2066 and U+2069 (left-to-right isolate and pop directional
        // isolate). This keeps a path in its own direction inside Arabic text.
        if (!path.endsWith(QStringLiteral(".mdb")))
            QVERIFY2(r.out.contains(QChar(0x2066) + QDir::toNativeSeparators(path) + QChar(0x2069)),
                     qPrintable(r.out));
    }
}

// A new command is tried above like the others.
void TestCommands::everyCommandIsTried()
{
    // Rebuilds each m_tried key from the runner's own command table. This relies on QtTest running
    // slots in declaration order, so everyCommand has filled m_tried by now. A command added to
    // cli::commands without rows in everyCommand_data fails here.
    for (const cli::Command &command : cli::commands()) {
        for (Case kind : {Case::BadOption, Case::Refused, Case::Good}) {
            // A good run of the district's commands needs a server of its
            // own: tests/district/tst_district runs them.
            const QString first = command.words.first();
            if (kind == Case::Good &&
                (first == QStringLiteral("publish") || first == QStringLiteral("district")))
                continue;
            const QString row = command.words.join(QLatin1Char(' ')) + QString::number(int(kind));
            QVERIFY2(m_tried.contains(row), qPrintable(row));
        }
    }
}

void TestCommands::quietSaysNothing()
{
    const QString pdf = file("quiet.pdf");
    // A good report run with --quiet must print nothing on either stream, yet still write its PDF.
    const Result r = run({"--quiet", "report", "ratio", "--band", "1", "--school-wide", "--days1",
                          "90", "--days2", "90", "--pdf", pdf});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.isEmpty() && r.err.isEmpty(), qPrintable(r.out + r.err));
    QVERIFY(QFile::exists(pdf));
    // Failures are told all the same.
    const Result refused = run({"--quiet", "sync", "--school", "7"});
    QCOMPARE(refused.code, 1);
    QVERIFY(hasArabic(refused.err));
}

void TestCommands::warningsWritesEveryFile()
{
    const QStringList files{file("w-all.pdf"), file("w-all.xlsx"), file("w-all.csv")};
    // One warnings run takes all three outputs at once, and each file must open and be non-empty.
    const Result r = run({"report", "warnings", "--threshold", "1", "--pdf", files.at(0), "--xlsx",
                          files.at(1), "--csv", files.at(2)});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    for (const QString &path : files) {
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly) && f.size() > 0, qPrintable(path));
    }
    // The list's table is the spreadsheet's: its heading row and a row for each student.
    QFile csv(files.at(2));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // The file is split on CRLF line endings. Empty parts are dropped, so a trailing line break
    // adds no line.
    const QStringList lines =
        QString::fromUtf8(csv.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // The student count is read back from the run's own output: the number after the students
    // label, up to the end of the line. If 12 is printed, the CSV must have more than 12 lines, a
    // heading row plus one per student.
    const int students = r.out.section(QStringLiteral("عدد الطلاب في التقرير: "), 1)
                             .section(QLatin1Char('\n'), 0, 0)
                             .toInt();
    QVERIFY(students > 0);
    QVERIFY2(lines.size() > students, qPrintable(lines.join(QLatin1Char('\n'))));
}

// A database the engine cannot open: the sentence names the file, the
// engine's own words follow on a line of their own.
void TestCommands::failureGivesDetailsAfter()
{
    // This calls cli directly rather than run(), because run() fixes the school root to m_dir
    // while this case needs the fixture's root. That root has a registry and a junk file named
    // maAREF.mdb.
    testsupport::SchoolFixture fx;
    fx.createRegistry();
    testsupport::writeJunkFile(fx.path(QStringLiteral("maAREF.mdb")));
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const cli::Invocation invocation = cli::parseCommandLine(
        {QStringLiteral("--school-root"), fx.root(), QStringLiteral("repair-notices")});
    QCOMPARE(cli::run(invocation, outStream, errStream), 1);
    errStream.flush();
    // SkipEmptyParts drops the empty part after the final line break, so exactly the two message
    // lines are counted.
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(hasArabic(lines.at(0)) && lines.at(0).contains(QStringLiteral("maAREF.mdb")),
             qPrintable(err));
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("التفاصيل: ")), qPrintable(err));
    QVERIFY(out.isEmpty());
}

// The report list and the commands agree, and every template is installed.
void TestCommands::everyReportHasItsCommandAndTemplate()
{
    // The second word of every "report ..." command, in table order. QCOMPARE on the lists at the
    // end requires the catalogue to name the same commands in the same order.
    QStringList reportCommands;
    for (const cli::Command &c : cli::commands()) {
        if (c.words.first() == QStringLiteral("report"))
            reportCommands << c.words.value(1);
    }
    QStringList described;
    // Template lookup uses the default template folders with a work folder that does not exist, so
    // each templatePath resolves among the installed templates.
    data::Locations installed;
    installed.workDir = file("no-work");
    installed.templateDirs = data::defaultTemplateDirs();
    for (const reports::ReportKind &kind : reports::reportKinds()) {
        // A report's command runs its builder from the list: one without
        // the other would be a command that fills nothing, or a builder no
        // command reaches.
        const bool made = kind.command.value(0) == QStringLiteral("report");
        // The job's build function must be set exactly when the entry's command begins with
        // "report".
        QCOMPARE(bool(reports::reportJob(kind.id).build), made);
        if (made)
            described << kind.command.value(1);
        QVERIFY2(QFile::exists(installed.templatePath(kind.templateName)),
                 qPrintable(kind.templateName));
    }
    QCOMPARE(described, reportCommands);
}

// Every report has its command, which writes every file its entry in the list of
// reports declares, and offers no other.
void TestCommands::everyDeclaredOutputWrites()
{
    const QStringList section{QStringLiteral("--grade"), QStringLiteral("الأول الابتدائي"),
                              QStringLiteral("--section"), QStringLiteral("أ")};
    // A good command line of each report; a new report's command adds its own.
    const QHash<QString, QStringList> goodRun{
        {QStringLiteral("ratio"),
         {"--band", "0", "--school-wide", "--days1", "90", "--days2", "90"}},
        {QStringLiteral("monthly"), QStringList{"--kind", "absence", "--month", "3"} + section},
        {QStringLiteral("annual"), QStringList{"--term", "1", "--months", "1,2,3,4"} + section},
        {QStringLiteral("warnings"), {}},
        {QStringLiteral("register"), {"--term", "1"}},
        {QStringLiteral("card"), {"--student", "1100001"}},
        {QStringLiteral("notices"), {"--term", "1"}},
    };
    // Each output kind is paired with its option name without dashes. kind.outputs is a flag set
    // tested against each kind with &.
    const QList<std::pair<reports::OutputKind, QString>> files{
        {reports::OutputKind::Pdf, QStringLiteral("pdf")},
        {reports::OutputKind::Xlsx, QStringLiteral("xlsx")},
        {reports::OutputKind::Csv, QStringLiteral("csv")}};
    const QList<cli::Command> all = cli::commands();
    for (const reports::ReportKind &kind : reports::reportKinds()) {
        // Every entry has its command, with a file option for each file
        // it declares and none other.
        const auto command = std::find_if(all.cbegin(), all.cend(), [&](const cli::Command &c) {
            return c.words == kind.command;
        });
        QVERIFY2(command != all.cend(), qPrintable(kind.command.join(QLatin1Char(' '))));
        // The district's report needs its server: tst_district writes each
        // of its files.
        const bool writes = kind.id != reports::ReportId::District;
        const QString word = kind.command.constLast();
        // Every report that writes files needs a goodRun entry keyed by its last command word, or
        // it fails here before any run.
        QVERIFY2(!writes || goodRun.contains(word), qPrintable(word));
        for (const auto &[output, option] : files) {
            const bool offered =
                std::any_of(command->options.cbegin(), command->options.cend(),
                            [&](const cli::Option &o) { return o.name == option; });
            // An option must be offered exactly when the entry declares that output. A declared
            // output without its option fails here, and so does an option without a declaration.
            QCOMPARE(offered, bool(kind.outputs & output));
            if (!offered || !writes)
                continue;
            // Each output gets its own run and path, e.g. declared-ratio.pdf, so each file is
            // checked for content by itself.
            const QString path = file(QStringLiteral("declared-%1.%2").arg(word, option));
            const Result r = run(kind.command + goodRun.value(word) +
                                 QStringList{QStringLiteral("--") + option, path});
            QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
            QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
        }
    }
}

TAVRIN_TEST_MAIN(TestCommands)
#include "tst_commands.moc"
