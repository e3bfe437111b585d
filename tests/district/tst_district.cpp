/*
 * Tests the district database end to end on one PgServer started in initTestCase: the command line
 * publishes the demo school "a" and a generated school "g", and the tests then check the server's
 * rows against counts taken straight from the school files. Qt runs the slots in their declared
 * order and they share the server's state, so later tests depend on the publishes, logins and
 * settings left by earlier ones. fingerprint() and countOf() read through the superuser to confirm
 * that a refused or failed operation changed nothing; run() calls the command line in-process and
 * captures its output and exit code.
 */
#include "PgServer.h"
#include "TestMain.h"

#include "cli/Runner.h"
#include "data/Database.h"
#include "data/DemoSchool.h"
#include "district/DistrictError.h"
#include "district/DistrictSchema.h"
#include "district/PgConnection.h"
#include "district/PublishJob.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <array>
#include <cmath>
#include <optional>
#include <utility>

using district::DistrictError;

// The district database on a PostgreSQL server of the test's own: publishing
// through the command line and the core, the district report against counts
// made here from the school files, row-level security, the schema's version
// and a server that stops in the middle of a publish.
class TestDistrict : public QObject
{
    Q_OBJECT
private slots:
    // Creates the server, both school folders, the schema and every login the later tests use; a
    // failure here fails the whole case.
    void initTestCase();
    // Must run before the tests that compare fingerprints, since it puts the rows of both schools
    // on the server.
    void publishesBothSchools();
    void publishingAgainReplacesOnlyThatSchool();
    void namesOnlyWhenAllowed();
    void reportMatchesCountsOfTheSchoolFiles();
    void rowSecurity_data();
    void rowSecurity();
    void publishForAnotherSchoolIsRefused();
    void connectionFailures_data();
    void connectionFailures();
    void passwordOnTheCommandLineIsRefused();
    void unknownSchemaVersionIsRefused_data();
    void unknownSchemaVersionIsRefused();
    void serverStoppedMidPublishLeavesNothingHalfWritten();

private:
    // code stays -1 only if cli::run is never reached; out and err hold what the command line
    // printed on each stream.
    struct Result
    {
        int code = -1;
        QString out;
        QString err;
    };
    Result run(const QString &schoolRoot, const QStringList &args);
    // Connects through the "owner" service, whose password PgServer keeps in .pgpass, so no
    // password appears here.
    district::PgConnection owner() { return district::PgConnection({QStringLiteral("owner"), {}}); }
    // What the district holds of a school: its rows in a fixed order, hashed,
    // and when it was published.
    QString fingerprint(const QString &code);
    // table is inserted into the SQL text unquoted, so it must be one of the known table names;
    // code goes in as a bound parameter.
    qint64 countOf(const QString &table, const QString &code);
    // Dereferences the optional path without a check, so the school code must already have a
    // database file under root.
    data::Locations locationsOf(const QString &root, const QString &code) const;

    PgServer m_server;
    QTemporaryDir m_dir;
    QString m_demo;      // the demo school folder: codes "a" and "2"
    QString m_generated; // a generated school, code "g"
    QString m_work;
};

namespace {

// Only the basic Arabic block (U+0600 to U+06FF) counts; the tests use it to check that what the
// user is told is in Arabic.
bool hasArabic(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x0600 && c.unicode() <= 0x06FF)
            return true;
    }
    return false;
}

// The study days of the two terms passed to every publish; 90 + 88 gives kStudyDays.
const QStringList days{QStringLiteral("--days1"), QStringLiteral("90"), QStringLiteral("--days2"),
                       QStringLiteral("88")};
constexpr int kStudyDays = 178;

// An empty result when the file cannot be opened, so a missing file never equals the hash of an
// existing one.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Every call gets the same school root and work folder ahead of the test's own arguments, so the
// settings in m_work are shared between calls.
TestDistrict::Result TestDistrict::run(const QString &schoolRoot, const QStringList &args)
{
    Result r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    r.code = cli::run(cli::parseCommandLine(QStringList{QStringLiteral("--school-root"), schoolRoot,
                                                        QStringLiteral("--work-dir"), m_work} +
                                            args),
                      out, err);
    // The streams buffer their text; without flushing, r.out and r.err could be missing the last
    // lines.
    out.flush();
    err.flush();
    return r;
}

data::Locations TestDistrict::locationsOf(const QString &root, const QString &code) const
{
    data::Locations l;
    l.schoolRoot = root;
    l.workDir = m_work;
    l.schoolCode = code;
    l.schoolDbPath = *data::schoolDbPathForCode(root, code);
    return l;
}

// Each of the three queries gives one row of two values, a count and an md5 of the rows sorted by
// their text, so the result is six words: record, then student, then school_year. The school_year
// rows include the publishing time.
QString TestDistrict::fingerprint(const QString &code)
{
    district::PgConnection db = owner();
    QStringList parts;
    for (const QString &sql :
         {QStringLiteral("SELECT count(*), md5(string_agg(t::text, '|' ORDER BY t::text)) FROM "
                         "tavrin.record t WHERE school_code = $1"),
          QStringLiteral("SELECT count(*), md5(string_agg(t::text, '|' ORDER BY t::text)) FROM "
                         "tavrin.student t WHERE school_code = $1"),
          QStringLiteral("SELECT count(*), md5(string_agg(t::text, '|' ORDER BY t::text)) FROM "
                         "tavrin.school_year t WHERE school_code = $1")}) {
        const QList<QVariantList> rows = db.query(sql, {code});
        // An aggregate without GROUP BY always returns exactly one row, even for a school with no
        // rows, so first() is never taken from an empty list.
        for (const QVariant &v : rows.first())
            parts << v.toString();
    }
    return parts.join(QLatin1Char(' '));
}

// A fresh owner connection for each count.
qint64 TestDistrict::countOf(const QString &table, const QString &code)
{
    return owner()
        .scalar(QStringLiteral("SELECT count(*) FROM tavrin.%1 WHERE school_code = $1").arg(table),
                {code})
        .toLongLong();
}

void TestDistrict::initTestCase()
{
    // Skips rather than fails when the server programs are missing, so machines without PostgreSQL
    // still run the other tests.
    if (PgServer::binDir().isEmpty())
        QSKIP("PostgreSQL 15 server programs (initdb, pg_ctl in /usr/lib/postgresql/15/bin) are "
              "not installed: scripts/deps installs them. TAVRIN_PG_BIN names another folder.");
    QVERIFY(m_dir.isValid());
    // The server's error holds the failing program's output and server.log, which is what the
    // failure message shows.
    QVERIFY2(m_server.start(), qPrintable(m_server.error()));
    // The work folder is shared by all runs and holds per-school settings, which
    // namesOnlyWhenAllowed changes.
    m_work = m_dir.filePath(QStringLiteral("work"));
    m_demo = m_dir.filePath(QStringLiteral("demo"));
    data::writeDemoFolder(m_demo);

    // A second school from the generator, small, with records enough for
    // a publish to send them in several parts.
    m_generated = m_dir.filePath(QStringLiteral("generated"));
    QVERIFY(QDir().mkpath(m_generated));
    {
        data::Database registry =
            data::Database::create(QDir(m_generated).filePath(QStringLiteral("REP3.mdb")),
                                   QStringLiteral(":/sql/registry.sql"));
        // A registry row with code g is what lets schoolDbPathForCode find the generated school's
        // file under m_generated.
        registry.insert(QStringLiteral("MAR1"),
                        {{QStringLiteral("mar1"), QStringLiteral("مدرسة مولدة")},
                         {QStringLiteral("code"), QStringLiteral("g")}});
    }
    // 3 grades of 2 sections of 25 students gives 150 students; 26000 absences and 4000 latenesses
    // give 30000 records to publish. A fixed seed makes the same school each run.
    data::DemoOptions o;
    o.grades = 3;
    o.sectionsPerGrade = 2;
    o.studentsPerSection = 25;
    o.absenceRecords = 26000;
    o.latenessRecords = 4000;
    o.seed = 35;
    o.schoolName = QStringLiteral("مدرسة الاختبار المولدة");
    data::writeSchoolDatabase(*data::schoolDbPathForCode(m_generated, QStringLiteral("g")), o);

    // The owner prepares the database; a second init changes nothing.
    const Result init = run(m_demo, {"district", "init", "--to", "owner"});
    QVERIFY2(init.code == 0, qPrintable(init.out + init.err));
    // The first init must report that it prepared the database, the second that it was prepared
    // already, both in Arabic.
    QVERIFY2(init.out.contains(QStringLiteral("هُيئت")), qPrintable(init.out));
    const Result again = run(m_demo, {"district", "init", "--to", "owner"});
    QVERIFY2(again.code == 0 && again.out.contains(QStringLiteral("مهيأة من قبل")),
             qPrintable(again.out + again.err));

    // A login per school, one for the district office, one whose password
    // the password file does not know.
    owner().execScript(QStringLiteral(
        "CREATE ROLE school_a LOGIN PASSWORD 'pw-a' IN ROLE tavrin_school;"
        "CREATE ROLE school_g LOGIN PASSWORD 'pw-g' IN ROLE tavrin_school;"
        "CREATE ROLE school_x LOGIN PASSWORD 'pw-x' IN ROLE tavrin_school;"
        "CREATE ROLE school_y LOGIN PASSWORD 'pw-y' IN ROLE tavrin_school;"
        "CREATE ROLE office LOGIN PASSWORD 'pw-office' IN ROLE tavrin_district;"
        "INSERT INTO tavrin.school_login VALUES ('school_a', 'a'), ('school_g', 'g');"));
    // Each service name is the role name except the two failure cases below; school_x has a login
    // but no row in school_login, so it belongs to no school.
    m_server.addService(QStringLiteral("school_a"), QStringLiteral("school_a"),
                        QStringLiteral("pw-a"));
    m_server.addService(QStringLiteral("school_g"), QStringLiteral("school_g"),
                        QStringLiteral("pw-g"));
    m_server.addService(QStringLiteral("school_x"), QStringLiteral("school_x"),
                        QStringLiteral("pw-x"));
    m_server.addService(QStringLiteral("office"), QStringLiteral("office"),
                        QStringLiteral("pw-office"));
    // One login whose password the file has wrong, one it has none for.
    m_server.addService(QStringLiteral("wrong_password"), QStringLiteral("school_y"),
                        QStringLiteral("not-pw-y"));
    // tavrin_district is given no password at all, so libpq has none to send and the login must be
    // refused.
    m_server.addService(QStringLiteral("no_password"), QStringLiteral("tavrin_district"),
                        QString());
}

void TestDistrict::publishesBothSchools()
{
    // Hashed before publishing to prove the publish only reads the school's file.
    const QByteArray before = fileHash(*data::schoolDbPathForCode(m_demo, QStringLiteral("a")));
    const Result a =
        run(m_demo, QStringList{"--school", "a", "publish", "--to", "school_a"} + days);
    QVERIFY2(a.code == 0, qPrintable(a.out + a.err));
    QVERIFY2(a.out.contains(QStringLiteral("نُشر غياب المدرسة")), qPrintable(a.out));
    const Result g =
        run(m_generated, QStringList{"--school", "g", "publish", "--to", "school_g"} + days);
    QVERIFY2(g.code == 0, qPrintable(g.out + g.err));
    // The school's own file is only read.
    QCOMPARE(fileHash(*data::schoolDbPathForCode(m_demo, QStringLiteral("a"))), before);

    // Every student with a number and every record of one, counted here.
    for (const auto &[root, code] :
         {std::pair(m_demo, QStringLiteral("a")), std::pair(m_generated, QStringLiteral("g"))}) {
        data::Database school = data::Database::open(*data::schoolDbPathForCode(root, code));
        // Students without a number are left out, and each number counts once.
        QCOMPARE(countOf(QStringLiteral("student"), code),
                 school.scalar("SELECT COUNT(DISTINCT numberh) FROM st_student WHERE numberh <> ''")
                     .toLongLong());
        // Only absence (st_tavrin) and lateness (st_takhir) records of known students count, so
        // records whose student number is missing from st_student are expected to be dropped.
        const qint64 records =
            school
                .scalar("SELECT COUNT(*) FROM st_tavrin WHERE numberh IN (SELECT numberh FROM "
                        "st_student)")
                .toLongLong() +
            school
                .scalar("SELECT COUNT(*) FROM st_takhir WHERE numberh IN (SELECT numberh FROM "
                        "st_student)")
                .toLongLong();
        QCOMPARE(countOf(QStringLiteral("record"), code), records);
        // The unexcused absences arrive as such, with their reason codes.
        QCOMPARE(owner()
                     .scalar("SELECT count(*) FROM tavrin.record WHERE school_code = $1 AND kind = "
                             "'A' AND excused = false",
                             {code})
                     .toLongLong(),
                 school.scalar("SELECT COUNT(*) FROM st_tavrin WHERE othr = '2'").toLongLong());
        // 90 + 88 from days must arrive as kStudyDays, 178.
        QCOMPARE(owner()
                     .scalar("SELECT study_days_1 + study_days_2 FROM tavrin.school_year WHERE "
                             "school_code = $1",
                             {code})
                     .toInt(),
                 kStudyDays);
    }
}

void TestDistrict::publishingAgainReplacesOnlyThatSchool()
{
    // Both fingerprints are taken before publishing a again, so the comparison covers school g
    // being untouched.
    const QString a = fingerprint(QStringLiteral("a"));
    const QString g = fingerprint(QStringLiteral("g"));
    const qint64 records = countOf(QStringLiteral("record"), QStringLiteral("a"));
    QVERIFY(records > 0);

    const Result again =
        run(m_demo, QStringList{"--school", "a", "publish", "--to", "school_a"} + days);
    QVERIFY2(again.code == 0, qPrintable(again.out + again.err));
    QVERIFY2(again.out.contains(QStringLiteral("مكان ما نُشر")), qPrintable(again.out));
    // Publishing the same file again gives the same number of records, so old rows are replaced,
    // not added to.
    QCOMPARE(countOf(QStringLiteral("record"), QStringLiteral("a")), records);
    // The same rows (the year's row differs only in when it was published)...
    QCOMPARE(fingerprint(QStringLiteral("a")).section(QLatin1Char(' '), 0, 3),
             a.section(QLatin1Char(' '), 0, 3));
    // ...and the other school's untouched, to its publishing time.
    QCOMPARE(fingerprint(QStringLiteral("g")), g);
}

void TestDistrict::namesOnlyWhenAllowed()
{
    // count(student_name) counts only rows whose name is not null.
    const auto named = [this] {
        return owner()
            .scalar("SELECT count(student_name) FROM tavrin.student WHERE school_code = 'a'")
            .toLongLong();
    };
    // The earlier publishes ran with the default settings, which send no names.
    QCOMPARE(named(), 0);
    // Read from the shared work folder, so the change below holds for every later publish of
    // school a.
    district::PublishSettings settings =
        district::PublishSettings::read(m_work, QStringLiteral("a"));
    QVERIFY(!settings.sendNames);
    settings.sendNames = true;
    settings.save(m_work, QStringLiteral("a"));
    QVERIFY(run(m_demo, QStringList{"--school", "a", "publish", "--to", "school_a"} + days).code ==
            0);
    QCOMPARE(named(), countOf(QStringLiteral("student"), QStringLiteral("a")));

    // Switching back and publishing again must clear the names sent the time before, not just stop
    // sending new ones; the setting is left off for later tests.
    settings.sendNames = false;
    settings.save(m_work, QStringLiteral("a"));
    QVERIFY(run(m_demo, QStringList{"--school", "a", "publish", "--to", "school_a"} + days).code ==
            0);
    QCOMPARE(named(), 0);
}

void TestDistrict::reportMatchesCountsOfTheSchoolFiles()
{
    const QString csvPath = m_dir.filePath(QStringLiteral("district.csv"));
    const QString pdfPath = m_dir.filePath(QStringLiteral("district.pdf"));
    const QString xlsxPath = m_dir.filePath(QStringLiteral("district.xlsx"));
    // Every file its entry in the list of reports declares.
    const Result r = run(m_demo, {"district", "report", "--from", "office", "--year", "1447",
                                  "--csv", csvPath, "--pdf", pdfPath, "--xlsx", xlsxPath});
    // Only the office login can read every school; init and the publishes must already have run.
    QVERIFY2(r.code == 0, qPrintable(r.out + r.err));
    QVERIFY(QFileInfo(pdfPath).size() > 0);
    QVERIFY(QFileInfo(xlsxPath).size() > 0);
    QFile csv(csvPath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // Three bytes are dropped before decoding, the length of a UTF-8 byte order mark, and rows are
    // split on CRLF with empty lines skipped.
    QStringList lines =
        QString::fromUtf8(csv.readAll().mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    lines.removeFirst();       // the captions
    QCOMPARE(lines.size(), 3); // a, g and the district's totals

    // The figures counted from the school files alone, as the ratio reports
    // define them: a record is a day, a student's band by his days.
    struct Counted
    {
        qint64 students = 0, absence = 0, unexcused = 0, chronic = 0;
        std::array<qint64, 5> bands{};
    };
    // Counts only students with all1 = 1000; each absence record is one day. A student's band is
    // found by his absence days against fractions of kStudyDays: with 178 days the first band runs
    // from 5 to 18 days and the last up to 360. Chronic means at least a tenth of the study days,
    // which is 18 or more.
    const auto count = [](const QString &path) {
        Counted c;
        data::Database school = data::Database::open(path);
        const double t = kStudyDays;
        const double lower[5] = {5, 0.1 * t, 0.15 * t, 0.2 * t, std::nearbyint(0.25 * t)};
        const double upper[5] = {std::nearbyint(0.1 * t), std::nearbyint(0.15 * t),
                                 std::nearbyint(0.2 * t), std::nearbyint(0.25 * t), 360};
        for (const data::Row &row : school.select(
                 "SELECT (SELECT COUNT(*) FROM st_tavrin t WHERE t.numberh = s.numberh) AS d, "
                 "(SELECT COUNT(*) FROM st_tavrin t WHERE t.numberh = s.numberh AND t.othr = '2') "
                 "AS u FROM st_student s WHERE s.all1 = 1000")) {
            const qint64 d = row.value("d").toLongLong();
            ++c.students;
            c.absence += d;
            c.unexcused += row.value("u").toLongLong();
            // d * 10 >= 178 keeps the test in integers: 17 days gives 170 and is not chronic, 18
            // gives 180 and is.
            c.chronic += d * 10 >= kStudyDays ? 1 : 0;
            for (int b = 0; b < 5; ++b)
                c.bands[b] += d >= lower[b] && d <= upper[b] ? 1 : 0;
        }
        return c;
    };
    const Counted a = count(*data::schoolDbPathForCode(m_demo, QStringLiteral("a")));
    const Counted g = count(*data::schoolDbPathForCode(m_generated, QStringLiteral("g")));
    // The district row is the sum of the two schools, counted again here rather than read from the
    // report.
    Counted total;
    for (const Counted *c : {&a, &g}) {
        total.students += c->students;
        total.absence += c->absence;
        total.unexcused += c->unexcused;
        total.chronic += c->chronic;
        for (int b = 0; b < 5; ++b)
            total.bands[b] += c->bands[b];
    }
    // Two decimals, as the CSV writes them.
    const auto two = [](double v) { return QString::number(v, 'f', 2); };
    // Builds the sixteen fields the report should hold: serial number, code, empty name, students,
    // study days, absence days, rate, five bands, chronic count and share, unexcused count and
    // average. Rates are rounded to hundredths: 356 absence days over 10 students and 178 days
    // gives 356 * 10000 / 1780 = 2000, shown as 20.00; 25 unexcused over 10 students gives 250,
    // shown as 2.50.
    const auto expected = [&](const Counted &c, const QString &number, const QString &code) {
        QStringList row{number, code};
        row << QString() // the name, checked apart
            << QString::number(c.students) << QString::number(kStudyDays)
            << QString::number(c.absence)
            << two(std::nearbyint(c.absence * 10000.0 / (c.students * kStudyDays)) / 100);
        for (qint64 b : c.bands)
            row << QString::number(b);
        row << QString::number(c.chronic)
            << two(std::nearbyint(c.chronic * 10000.0 / c.students) / 100)
            << QString::number(c.unexcused)
            << two(std::nearbyint(c.unexcused * 100.0 / c.students) / 100);
        return row;
    };
    // The schools are numbered 1 and 2 in code order; the totals row has no number or code.
    const QList<QStringList> wanted{expected(a, "1", "a"), expected(g, "2", "g"),
                                    expected(total, QString(), QString())};
    for (int i = 0; i < 3; ++i) {
        // A plain comma split, so no field, the name included, may contain a comma.
        QStringList got = lines.at(i).split(QLatin1Char(','));
        QCOMPARE(got.size(), 16);
        // The name is taken out of the comparison and checked only for Arabic.
        const QString name = got.at(2);
        got[2] = QString();
        QCOMPARE(got, wanted.at(i));
        QVERIFY(hasArabic(name));
    }
    // Without some absence in band one or chronic absence, the band comparisons would pass on
    // zeros alone.
    QVERIFY(a.bands[0] + a.chronic > 0); // the demo school has absence enough to tell
}

void TestDistrict::rowSecurity_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<qint64>("rows"); // rows seen or changed; -1: refused
    // School a's role against school g's rows, and the district's reader.
    QTest::newRow("a reads g") << "school_a"
                               << "SELECT count(*) FROM tavrin.record WHERE school_code = 'g'"
                               << qint64(0);
    // -2 marks a query checked for returning true, here that a school does see its own rows.
    QTest::newRow("a reads its own") << "school_a"
                                     << "SELECT count(*) > 0 FROM tavrin.record WHERE "
                                        "school_code = 'a'"
                                     << qint64(-2);
    // Row security hides g's rows from school_a, so an update or delete finds none and reports
    // zero rows instead of failing.
    QTest::newRow("a changes g") << "school_a"
                                 << "UPDATE tavrin.student SET enrolled = false WHERE "
                                    "school_code = 'g'"
                                 << qint64(0);
    QTest::newRow("a deletes g") << "school_a"
                                 << "DELETE FROM tavrin.record WHERE school_code = 'g'"
                                 << qint64(0);
    // Writing rows of another school must be refused outright, with an error, rather than hidden.
    QTest::newRow("a inserts as g")
        << "school_a"
        << "INSERT INTO tavrin.school_year (school_code, school_year, study_days_1, "
           "study_days_2, names_included) VALUES ('g', '1448', 1, 1, false)"
        << qint64(-1);
    QTest::newRow("a moves its rows to g")
        << "school_a"
        << "UPDATE tavrin.school_year SET school_code = 'g' WHERE school_code = 'a'" << qint64(-1);
    // A login with no school_login row sees no rows at all.
    QTest::newRow("unregistered reads") << "school_x"
                                        << "SELECT count(*) FROM tavrin.student" << qint64(0);
    // The district role sees both published schools but may not change anything.
    QTest::newRow("office reads all")
        << "office"
        << "SELECT count(DISTINCT school_code) FROM tavrin.student" << qint64(2);
    QTest::newRow("office writes") << "office"
                                   << "DELETE FROM tavrin.record" << qint64(-1);
}

void TestDistrict::rowSecurity()
{
    QFETCH(QString, login);
    QFETCH(QString, sql);
    QFETCH(qint64, rows);
    // Taken before the statement so that, in every case, g's rows are shown to be unchanged
    // afterwards.
    const QString g = fingerprint(QStringLiteral("g"));
    district::PgConnection db({login, {}});
    // -1: the statement must fail with NotPermitted and an Arabic message for the user.
    if (rows == -1) {
        try {
            db.exec(sql);
            QFAIL("the server let it through");
        } catch (const DistrictError &e) {
            QCOMPARE(e.kind(), DistrictError::Kind::NotPermitted);
            QVERIFY(hasArabic(e.userText()));
        }
    } else if (rows == -2) {
        // A PostgreSQL boolean comes back as its text form "t".
        QCOMPARE(db.scalar(sql).toString(), QStringLiteral("t"));
    } else {
        // exec() returns the number of rows changed or seen, which must match the column.
        QCOMPARE(db.exec(sql), rows);
    }
    // Even a statement that succeeds on no rows must leave g's rows as they were.
    QCOMPARE(fingerprint(QStringLiteral("g")), g);
}

void TestDistrict::publishForAnotherSchoolIsRefused()
{
    const QString g = fingerprint(QStringLiteral("g"));
    // School a's login publishing the generated school's file under its code g.
    const Result r =
        run(m_generated, QStringList{"--school", "g", "publish", "--to", "school_a"} + days);
    // Exit code 1 with an Arabic first line and a details section; the check in the command line
    // stops it before g's rows change.
    QCOMPARE(r.code, 1);
    QVERIFY2(hasArabic(r.err.section(QLatin1Char('\n'), 0, 0)), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("التفاصيل")), qPrintable(r.err));
    QCOMPARE(fingerprint(QStringLiteral("g")), g);

    // Past the program's own question, row security refuses it all the same.
    district::PgConnection db({QStringLiteral("school_a"), {}});
    // Builds the rows a publish would send, with the same study days, so the direct writes below
    // use a real year and student number.
    data::Database school =
        data::Database::open(*data::schoolDbPathForCode(m_generated, QStringLiteral("g")));
    const district::SchoolSnapshot snapshot = district::readSchool(school, {90, 88}, false);
    try {
        // Both statements run in one transaction, so a refusal of either leaves g's rows as
        // before; the DELETE finds no g rows and the INSERT is what row security refuses.
        db.transaction([&] {
            db.exec(QStringLiteral("DELETE FROM tavrin.record WHERE school_code = 'g'"));
            db.exec(QStringLiteral("INSERT INTO tavrin.student (school_code, school_year, "
                                   "student_number, enrolled, absence_days, absence_excused, "
                                   "absence_unexcused, lateness_count) VALUES ('g', $1, $2, "
                                   "true, 0, 0, 0, 0)"),
                    {snapshot.schoolYear, snapshot.students.first().number});
        });
        QFAIL("row security let school a write school g's rows");
    } catch (const DistrictError &e) {
        QCOMPARE(e.kind(), DistrictError::Kind::NotPermitted);
    }
    QCOMPARE(fingerprint(QStringLiteral("g")), g);
}

void TestDistrict::connectionFailures_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("kind");
    // %1 is filled with the socket folder; "/none" below it is a folder where no server listens.
    QTest::newRow("no server") << QStringLiteral("host=%1/none port=5432 dbname=district")
                               << int(DistrictError::Kind::Unreachable);
    QTest::newRow("unknown service")
        << QStringLiteral("no_such_service") << int(DistrictError::Kind::Unreachable);
    QTest::newRow("password wrong")
        << QStringLiteral("wrong_password") << int(DistrictError::Kind::LoginRefused);
    QTest::newRow("no password") << QStringLiteral("no_password")
                                 << int(DistrictError::Kind::LoginRefused);
    // A missing database is reported as a refused login, not as an unreachable server.
    QTest::newRow("no such database")
        << QStringLiteral("host=%1 port=5432 dbname=nowhere user=school_a")
        << int(DistrictError::Kind::LoginRefused);
    // A password in the target is refused before any connection is tried.
    QTest::newRow("password in the string")
        << QStringLiteral("host=%1 port=5432 dbname=district user=school_a password=pw-a")
        << int(DistrictError::Kind::BadTarget);
    // Rewritten below into a target for the school_a service with "sometimes" as its second field.
    QTest::newRow("unknown sslmode")
        << QStringLiteral("sslmode=sometimes") << int(DistrictError::Kind::BadTarget);
}

void TestDistrict::connectionFailures()
{
    QFETCH(QString, target);
    QFETCH(int, kind);
    // Targets with %1 get the socket folder; service names pass unchanged.
    district::Target t{
        target.contains(QStringLiteral("%1")) ? target.arg(m_server.socketDir()) : target, {}};
    // The eight characters of "sslmode=" are dropped and the rest kept.
    if (t.text.startsWith(QStringLiteral("sslmode=")))
        t = {QStringLiteral("school_a"), t.text.mid(8)};
    try {
        district::PgConnection db(t);
        // The constructor connects at once, so getting past it means the bad target was accepted.
        QFAIL("connected");
    } catch (const DistrictError &e) {
        QCOMPARE(int(e.kind()), kind);
        QVERIFY(hasArabic(e.userText()));
        // The password is never repeated in what the user is told.
        QVERIFY(!e.fullText().contains(QStringLiteral("pw-a")));
    }
}

void TestDistrict::passwordOnTheCommandLineIsRefused()
{
    const Result r = run(m_demo, {"--school", "a", "publish", "--to",
                                  m_server.connectionString("school_a") + " password=pw-a"});
    // Refused with code 2 as a usage error, and the message points to .pgpass instead.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(QStringLiteral(".pgpass")), qPrintable(r.err));
    QVERIFY(!r.err.contains(QStringLiteral("pw-a")));
}

void TestDistrict::unknownSchemaVersionIsRefused_data()
{
    QTest::addColumn<QStringList>("args");
    // Whether the command needs --school; it is not read by the test itself.
    QTest::addColumn<bool>("school");
    QTest::newRow("publish") << (QStringList{"--school", "a", "publish", "--to", "school_a"} + days)
                             << true;
    QTest::newRow("report") << QStringList{"district", "report", "--from",
                                           "office",   "--csv",  m_dir.filePath("never.csv")}
                            << false;
    QTest::newRow("init") << QStringList{"district", "init", "--to", "owner"} << false;
}

void TestDistrict::unknownSchemaVersionIsRefused()
{
    QFETCH(QStringList, args);
    const QString a = fingerprint(QStringLiteral("a"));
    // The version is set one ahead before the command and put back right after, before any check,
    // so a failing check cannot leave later tests facing the wrong version.
    owner().exec(QStringLiteral("UPDATE tavrin.schema_version SET version = $1"),
                 {district::kSchemaVersion + 1});
    const Result r = run(m_demo, args);
    owner().exec(QStringLiteral("UPDATE tavrin.schema_version SET version = $1"),
                 {district::kSchemaVersion});
    QCOMPARE(r.code, 1);
    const QString first = r.err.section(QLatin1Char('\n'), 0, 0);
    QVERIFY2(hasArabic(first) && first.contains(QStringLiteral("إصدار مخطط")), qPrintable(r.err));
    // The report must refuse before writing its file; this only checks the report row's file.
    QVERIFY(!QFile::exists(m_dir.filePath("never.csv")));
    // A refused publish must not have touched school a's rows.
    QCOMPARE(fingerprint(QStringLiteral("a")), a);
}

void TestDistrict::serverStoppedMidPublishLeavesNothingHalfWritten()
{
    const QString g = fingerprint(QStringLiteral("g"));
    const QString a = fingerprint(QStringLiteral("a"));
    // Calls the core directly rather than the command line, so the progress callback can stop the
    // server mid-publish.
    const data::Locations locations = locationsOf(m_generated, QStringLiteral("g"));
    // The school file must stay unchanged even when the publish fails.
    const QByteArray file = fileHash(locations.schoolDbPath);
    // The server goes down while the records are on their way: the old rows
    // were already deleted inside the transaction, part of the new ones sent.
    bool stopped = false;
    try {
        // Study days 70 and 70 differ from the published 90 and 88, so an equal fingerprint
        // afterwards proves the whole transaction rolled back, the year's row included.
        district::publishSchool(locations, {QStringLiteral("school_g"), {}},
                                data::StudyDays{70, 70}, [&](const QString &, int percent) {
                                    // Stops the server once, with the publish well under way;
                                    // stopped keeps it from stopping twice.
                                    if (!stopped && percent > 20 && percent < 80) {
                                        stopped = true;
                                        QVERIFY(m_server.stop());
                                    }
                                });
        QFAIL("the publish went through a stopped server");
    } catch (const DistrictError &e) {
        // A server that goes away must come out as ConnectionLost with an Arabic message and
        // technical details.
        QCOMPARE(e.kind(), DistrictError::Kind::ConnectionLost);
        QVERIFY(hasArabic(e.userText()));
        QVERIFY(!e.details().isEmpty());
    }
    QVERIFY(stopped);
    // Started again on the same data so the later checks, and any later test, have the server
    // back.
    QVERIFY2(m_server.restart(), qPrintable(m_server.error()));
    // As it stood before: neither removed nor half replaced, nor another school changed.
    QCOMPARE(fingerprint(QStringLiteral("g")), g);
    QCOMPARE(fingerprint(QStringLiteral("a")), a);
    QCOMPARE(fileHash(locations.schoolDbPath), file);
}

// The test's own main, named in TestMain.h, runs the slots in declaration order.
TAVRIN_TEST_MAIN(TestDistrict)
#include "tst_district.moc"
