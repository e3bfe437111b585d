/*
 * Runs the built program at TAVRIN_EXECUTABLE as a child process, the way a user would from a
 * terminal, and checks its exit status, what it prints on each stream, and what it leaves on disk.
 * Each test function gets a fresh temporary folder from init, with a home folder standing in for
 * HOME and a working folder for the process. run strips the display and XDG variables and collects
 * status, stdout and stderr. tree snapshots everything under the temporary folder, so comparing a
 * snapshot taken before a run with one taken after shows whether anything was created. The usage
 * rows are table-driven; the other tests chain demo, sync and report runs on one school folder.
 */
#include "TestMain.h"

#include "data/Database.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>

// The real program run as a user would, without any display: no
// QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY or XDG_RUNTIME_DIR.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void usageAndHelp_data();
    void usageAndHelp();
    void demoRefusesAFolderInUse();
    void windowsNeedADisplay();
    void commandsRunHeadless();
    void refreshOnlyWhenTheSchoolChanged();

private:
    // The outcome of one run; code stays -1 when the process timed out or did not exit normally,
    // and out and err are then empty.
    struct Result
    {
        int code = -1;
        QString out;
        QString err;
    };
    Result run(const QStringList &args);
    QStringList tree() const; // every file and folder under the temporary folder

    // Replaced in init before each test function, so the previous temporary folder is deleted when
    // the pointer is reset.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before every test function. Anything the program writes relative to HOME or to
// its working directory lands under this folder, where tree() will see it.
void TestCommandLine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("home")));
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("cwd")));
}

TestCommandLine::Result TestCommandLine::run(const QStringList &args)
{
    // Starts from the real environment and removes every display and XDG variable. With HOME moved
    // as well, the program's user data folder resolves inside the test folder; commandsRunHeadless
    // expects it at home/.local/share/Tavrin.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR",
                             "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("HOME"), m_dir->filePath(QStringLiteral("home")));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir->filePath(QStringLiteral("cwd")));
    process.start(QStringLiteral(TAVRIN_EXECUTABLE), args);
    Result r;
    // 120000 ms is two minutes. A timeout or a crash returns code -1, which no row expects, so the
    // test fails instead of waiting forever.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return r;
    r.code = process.exitCode();
    // Both streams are decoded as UTF-8 because the program's messages are Arabic.
    r.out = QString::fromUtf8(process.readAllStandardOutput());
    r.err = QString::fromUtf8(process.readAllStandardError());
    return r;
}

QStringList TestCommandLine::tree() const
{
    QStringList entries;
    // AllEntries lists folders as well as files, so an empty folder the program creates still
    // changes the snapshot; Hidden lets dot files and folders count too.
    QDirIterator it(m_dir->path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    // Sorted so that two snapshots compare equal whatever order the iterator walks in.
    entries.sort();
    return entries;
}

void TestCommandLine::usageAndHelp_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said"); // on stdout for status 0, on stderr otherwise

    // scope and sheet complete a ratio command and a monthly or annual one. Rows append them so
    // that the only fault left is the option under test.
    const QStringList scope{"--school-wide", "--pdf", "r.pdf"};
    const QStringList sheet{"--grade", "الأول", "--section", "أ", "--pdf", "s.pdf"};
    QTest::newRow("version") << QStringList{"--version"} << 0 << "tavrin 0.";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "report ratio";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "--school-root DIR";
    // NEWDIR becomes a path under the temporary folder in usageAndHelp. These rows check that
    // --help and --version exit before the work folder is created, whichever order the options
    // come in.
    QTest::newRow("help with a new work folder")
        << QStringList{"--work-dir", "NEWDIR", "--help"} << 0 << "--work-dir DIR";
    QTest::newRow("version with a new work folder")
        << QStringList{"--version", "--work-dir", "NEWDIR"} << 0 << "tavrin 0.";
    // One row for each command's own help, named like "report ratio --help". The command is split
    // on spaces, so "report ratio" becomes two arguments, and the expected text is that command's
    // usage line.
    for (const char *command :
         {"demo", "sync", "report", "report ratio", "report monthly", "report annual",
          "report warnings", "attendance", "repair-notices"}) {
        const QStringList words = QString::fromLatin1(command).split(QLatin1Char(' '));
        QTest::newRow(qPrintable(QStringLiteral("%1 --help").arg(QLatin1String(command))))
            << words + QStringList{"--help"} << 0
            << QStringLiteral("الاستعمال: tavrin %1").arg(QLatin1String(command));
    }
    // Status 2 marks every usage error. The message goes to stderr, and usageAndHelp also requires
    // the general usage line there.
    QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "خيار غير معروف: --bogus";
    QTest::newRow("unknown command") << QStringList{"grades"} << 2 << "أمر غير معروف: grades";
    QTest::newRow("global option without value")
        << QStringList{"--work-dir"} << 2 << "الخيار --work-dir يحتاج إلى قيمة";
    QTest::newRow("sync extra") << QStringList{"sync", "extra"} << 2 << "معامل زائد: extra";
    QTest::newRow("sync unknown option")
        << QStringList{"sync", "--band", "1"} << 2 << "الاستعمال: tavrin sync";
    QTest::newRow("demo without folder") << QStringList{"demo"} << 2 << "ينقص المعامل DIR";
    QTest::newRow("demo two folders") << QStringList{"demo", "a", "b"} << 2 << "معامل زائد: b";
    QTest::newRow("report without kind") << QStringList{"report"} << 2 << "اختر نوع التقرير";
    QTest::newRow("report unknown kind")
        << QStringList{"report", "weekly"} << 2 << "نوع تقرير غير معروف: weekly";
    QTest::newRow("band missing value")
        << QStringList{"report", "ratio", "--band"} << 2 << "الخيار --band يحتاج إلى قيمة";
    // "x" is not a number and 6 is outside 0 to 5. In both cases the message names only the --band
    // fault, because scope supplies everything else.
    QTest::newRow("band not a number")
        << QStringList{"report", "ratio", "--band", "x"} + scope << 2 << "قيمة --band";
    QTest::newRow("band out of range")
        << QStringList{"report", "ratio", "--band", "6"} + scope << 2 << "من 0 إلى 5";
    // A negative count and an exponent form are both refused as day values.
    QTest::newRow("days negative")
        << QStringList{"report", "ratio", "--band", "1", "--days1", "-3"} + scope << 2
        << "قيمة --days1";
    QTest::newRow("days not a number")
        << QStringList{"report", "ratio", "--band", "1", "--days2", "1e2"} + scope << 2
        << "قيمة --days2";
    QTest::newRow("ratio without pdf")
        << QStringList{"report", "ratio", "--band", "1", "--school-wide"} << 2
        << "اذكر ملفاً واحداً على الأقل: --pdf أو --xlsx أو --csv";
    QTest::newRow("whole school and a grade")
        << QStringList{"report",  "ratio", "--band", "1",    "--school-wide",
                       "--grade", "x",     "--pdf",  "r.pdf"}
        << 2 << "--school-wide";
    QTest::newRow("switch given a value")
        << QStringList{"report", "ratio", "--band", "1", "--school-wide=yes", "--pdf", "r.pdf"} << 2
        << "الخيار --school-wide لا يأخذ قيمة";
    QTest::newRow("option twice") << QStringList{"report",  "monthly", "--kind",  "absence",
                                                 "--month", "5",       "--month", "6"} +
                                         sheet
                                  << 2 << "الخيار --month مذكور أكثر من مرة";
    // In sheet, --month is followed by --grade. The program must report the missing value rather
    // than take "--grade" as the month.
    QTest::newRow("value taken by the next option")
        << QStringList{"report", "monthly", "--kind", "absence", "--month"} + sheet << 2
        << "الخيار --month يحتاج إلى قيمة";
    QTest::newRow("month 13") << QStringList{"report",  "monthly", "--kind",
                                             "absence", "--month", "13"} +
                                     sheet
                              << 2 << "--month";
    QTest::newRow("annual three months")
        << QStringList{"report", "annual", "--term", "1", "--months", "1,2,3"} + sheet << 2
        << "--months";
    QTest::newRow("attendance term 3")
        << QStringList{"attendance", "--term", "3"} << 2 << "قيمة --term";
    // The dashed --from date is the one the message must name.
    QTest::newRow("attendance bad date")
        << QStringList{"attendance", "--from", "1-3-1447", "--to", "2/3/1447"} << 2 << "--from";
    QTest::newRow("attendance nothing chosen")
        << QStringList{"attendance"} << 2 << "يجب أن تحدد الفصل الدراسي";
    QTest::newRow("repair-notices extra")
        << QStringList{"repair-notices", "now"} << 2 << "معامل زائد: now";

    // An empty path would mean the current folder; a file to write is not a folder.
    QTest::newRow("empty work folder")
        << QStringList{"--work-dir", "", "sync"} << 2 << "قيمة --work-dir فارغة";
    // The "--option=" form with nothing after the equals sign is refused like an empty separate
    // value.
    QTest::newRow("empty school folder")
        << QStringList{"--school-root=", "sync"} << 2 << "قيمة --school-root فارغة";
    QTest::newRow("empty demo folder") << QStringList{"demo", ""} << 2 << "قيمة DIR فارغة";
    // For each output option, an empty value and "." (a folder) make two rows, six in all.
    for (const char *file : {"pdf", "xlsx", "csv"}) {
        const QString option = QStringLiteral("--") + QLatin1String(file);
        QTest::newRow(qPrintable(QStringLiteral("empty %1").arg(option)))
            << QStringList{"report", "ratio", "--band", "1", "--school-wide", option, ""} << 2
            << QStringLiteral("قيمة %1 فارغة").arg(option);
        QTest::newRow(qPrintable(QStringLiteral("%1 a folder").arg(option)))
            << QStringList{"report", "ratio", "--band", "1", "--school-wide", option, "."} << 2
            << QStringLiteral("قيمة %1 مجلد").arg(option);
    }
}

// Status, message and usage; and nothing at all is created, not even the
// work folder named on the command line or the user's data folder.
void TestCommandLine::usageAndHelp()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, said);
    const QStringList before = tree();
    const QString workDir = m_dir->filePath(QStringLiteral("NEWDIR"));
    // The placeholder becomes an absolute path inside the temporary folder. If the program created
    // that folder, the final tree comparison would catch it.
    args.replaceInStrings(QStringLiteral("NEWDIR"), workDir);
    // Every row also ends with --school-root pointing at a folder that does not exist. The
    // expected status must therefore hold with that trailing option present, and no real school
    // folder is in reach.
    const Result r = run(args + QStringList{QStringLiteral("--school-root"),
                                            m_dir->filePath(QStringLiteral("no-school"))});
    QCOMPARE(r.code, code);
    // Status 0 speaks on stdout and every other status on stderr; the other stream must stay
    // empty.
    const QString &shown = code == 0 ? r.out : r.err;
    const QString &quiet = code == 0 ? r.err : r.out;
    QVERIFY2(shown.contains(said), qPrintable(shown));
    QVERIFY2(shown.endsWith(QLatin1Char('\n')), qPrintable(shown)); // nothing runs on after it
    QVERIFY2(quiet.isEmpty(), qPrintable(quiet));
    // Only usage errors (status 2) must add the general usage line.
    if (code == 2)
        QVERIFY2(shown.contains(QStringLiteral("الاستعمال: tavrin")), qPrintable(shown));
    QCOMPARE(tree(), before);
}

// Without a display and without a command the program says why the windows
// cannot open and which commands run without them, and creates nothing.
void TestCommandLine::windowsNeedADisplay()
{
    const QStringList before = tree();
    // No arguments at all, and "--" with nothing after it, must both give status 1 and the same
    // message.
    for (const QStringList &args : {QStringList{}, QStringList{QStringLiteral("--")}}) {
        const Result r = run(args);
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith(QStringLiteral("نوافذ البرنامج تحتاج إلى سطح مكتب رسومي")),
                 qPrintable(r.err));
        // The message must list the commands that run without a display, report ratio among them.
        QVERIFY2(r.err.contains(QStringLiteral("report ratio")), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    }
    QCOMPARE(tree(), before);
}

void TestCommandLine::demoRefusesAFolderInUse()
{
    // A folder already holding a file counts as in use. demo must refuse it with status 1 and
    // write nothing into it, as the unchanged tree shows.
    const QString school = m_dir->filePath(QStringLiteral("school"));
    QVERIFY(QDir().mkpath(school));
    QFile keep(school + QStringLiteral("/notes.txt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.close();
    const QStringList before = tree();
    const Result r = run({QStringLiteral("demo"), school});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("ليس فارغاً")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(tree(), before);

    // A new folder, or an empty one, is written.
    const QString fresh = m_dir->filePath(QStringLiteral("fresh"));
    QVERIFY(QDir().mkpath(fresh));
    QCOMPARE(run({QStringLiteral("demo"), fresh}).code, 0);
    // REP3.mdb appearing in the fresh folder is the sign that the demo school was written.
    QVERIFY(QFile::exists(fresh + QStringLiteral("/REP3.mdb")));
}

// demo, sync and a ratio report with no work folder given: the working
// database and the template copies go to the user's data folder, nothing
// beside the program, and no warning about a missing display or runtime folder.
void TestCommandLine::commandsRunHeadless()
{
    const QString school = m_dir->filePath(QStringLiteral("school"));
    const QString pdf = m_dir->filePath(QStringLiteral("ratio.pdf"));
    const QStringList root{QStringLiteral("--school-root"), school};
    // A listing of the folder that holds the program, compared again after all the runs to show
    // nothing was written beside it.
    const QStringList programFolder =
        QDir(QFileInfo(QStringLiteral(TAVRIN_EXECUTABLE)).absolutePath()).entryList();
    Result r = run({QStringLiteral("demo"), school});
    QCOMPARE(r.code, 0);
    r = run(root + QStringList{QStringLiteral("sync")});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    // sync prints a line starting with Full_Tabel and a tab when it builds the reports' data;
    // refreshOnlyWhenTheSchoolChanged uses the same line as the sign of a rebuild.
    QVERIFY(r.out.contains(QStringLiteral("Full_Tabel\t")));
    // No study days saved after a first entry: no ratio on a guess.
    r = run(root + QStringList{"report", "ratio", "--band", "0", "--school-wide", "--pdf", pdf});
    // The refusal must leave no PDF file behind.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("لم تُحفظ أيام الدراسة")), qPrintable(r.err));
    QVERIFY(!QFile::exists(pdf));
    r = run(root + QStringList{"report", "ratio", "--band", "0", "--school-wide", "--days1", "90",
                               "--days2", "95", "--pdf", pdf});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");

    // The user data folder under the moved HOME must hold the working database, a template copy
    // and the templates.sha256 file.
    const QString data = m_dir->filePath(QStringLiteral("home/.local/share/Tavrin"));
    QVERIFY(QFile::exists(data + QStringLiteral("/Tavrin.mdb")));
    QVERIFY(QFile::exists(data + QStringLiteral("/repot1.rpt")));
    QVERIFY(QFile::exists(data + QStringLiteral("/templates.sha256")));
    QCOMPARE(QDir(QFileInfo(QStringLiteral(TAVRIN_EXECUTABLE)).absolutePath()).entryList(),
             programFolder);

    // A grade that does not exist: the names that do, and a failing status.
    r = run(root +
            QStringList{"report", "ratio", "--band", "0", "--grade", "العاشر", "--pdf", pdf});
    // A grade the school lacks gives status 1, and the message lists the grades it has; the demo
    // school's list includes the first primary grade.
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("الصفوف الموجودة: الأول الابتدائي")), qPrintable(r.err));
    // A real grade with a section that does not exist gives status 1 and lists the sections that
    // do.
    r = run(root + QStringList{"report", "monthly", "--kind", "absence", "--month", "3", "--grade",
                               "الأول الابتدائي", "--section", "ز", "--pdf", pdf});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("الفصول الموجودة:")), qPrintable(r.err));
}

// sync --if-changed and report --refresh rebuild the working database only
// after the school database changed.
void TestCommandLine::refreshOnlyWhenTheSchoolChanged()
{
    const QString school = m_dir->filePath(QStringLiteral("school"));
    const QString pdf = m_dir->filePath(QStringLiteral("ratio.pdf"));
    const QStringList root{QStringLiteral("--school-root"), school};
    // The study days given: a fresh working database has none saved.
    const QStringList report{"report",  "ratio", "--band", "0", "--school-wide", "--days1", "90",
                             "--days2", "95",    "--pdf",  pdf, "--refresh"};
    // The demo school is made first. Since no working database exists yet, the first report
    // --refresh must rebuild and say so on stderr.
    QCOMPARE(run({QStringLiteral("demo"), school}).code, 0);
    // Never built: both rebuild.
    Result r = run(root + report);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.contains(QStringLiteral("أعيد بناء بيانات التقارير")), qPrintable(r.err));
    r = run(root + QStringList{"sync", "--if-changed"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("لم تتغير")), qPrintable(r.out));
    // A second refresh with nothing changed prints nothing on stderr, so no rebuild took place.
    r = run(root + report);
    QCOMPARE(r.code, 0);
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));

    // Reading the school changes nothing; a repair writes to it and is
    // followed in the reports' data at once, so the next sync has nothing to
    // do; a write by another program makes it rebuild.
    r = run(root + QStringList{"roll-call", "--missing", "--date", "5/7/1448"});
    QCOMPARE(r.code, 0);
    QVERIFY(!r.out.isEmpty());
    QVERIFY(
        run(root + QStringList{"sync", "--if-changed"}).out.contains(QStringLiteral("لم تتغير")));
    r = run(root + QStringList{"repair-notices"});
    QCOMPARE(r.code, 0);
    QVERIFY(
        run(root + QStringList{"sync", "--if-changed"}).out.contains(QStringLiteral("لم تتغير")));
    // Both school files are changed directly, outside the program, by appending a space to the
    // school name with SQL's || concatenation. The next sync --if-changed must then rebuild.
    for (const char *file : {"maAREF.mdb", "m2AREF.mdb"})
        data::Database::open(QDir(school).filePath(QLatin1String(file)))
            .exec(QStringLiteral("UPDATE sch_school1 SET schoolname = schoolname || ' '"));
    r = run(root + QStringList{"sync", "--if-changed"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QStringLiteral("Full_Tabel\t")), qPrintable(r.out));
}

TAVRIN_TEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
