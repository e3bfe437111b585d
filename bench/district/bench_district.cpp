// Publishing schools to the district database and the district report over
// them, on a PostgreSQL 15 server of the benchmark's own (initdb in a
// temporary folder, a Unix socket only, fsync on).
//
//   tavrin_bench_district one                 one school of 2,000 students
//   tavrin_bench_district district [N] [S]    N schools (500) of S students (2,000)
//
// Each generated school has 10 absence and 3 lateness records per student.
// The report is timed from the query to the filled report file, and its PDF
// apart.

#include "PgServer.h"
#include "Timing.h"

#include "data/Database.h"
#include "data/DemoSchool.h"
#include "data/Locations.h"
#include "district/DistrictReport.h"
#include "district/DistrictSchema.h"
#include "district/PgConnection.h"
#include "district/Publish.h"
#include "reports/ReportEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

// Starts from the large school's options and rescales only the section size so the total comes
// near `students`, rounding down: with 50 sections, 2,000 gives 40 per section and 2,000 students,
// while 2,030 also gives 40 per section and 2,000 students. Each section keeps at least one
// student. The record counts follow the actual total, at 10 absence and 3 lateness records per
// student, and the seed lets each school differ.
data::DemoOptions school(int students, unsigned seed)
{
    data::DemoOptions o = data::largeSchoolOptions();
    const int sections = o.grades * o.sectionsPerGrade;
    o.studentsPerSection = qMax(1, students / sections);
    const int total = o.studentsPerSection * sections;
    o.absenceRecords = total * 10;
    o.latenessRecords = total * 3;
    o.seed = seed;
    return o;
}

// Connects under a named service alone; the school_N and office services are registered in prepare
// before any of them is used here.
district::PgConnection as(const QString &service)
{
    return district::PgConnection({service, {}});
}

// Sets up the district as owner: the schema, an office login in tavrin_district, and for each
// school a login in tavrin_school whose password is its own name, mapped in school_login to its
// school code. The owner connection lives in an inner block, so it is destroyed before the office
// service is added and the timings begin.
void prepare(PgServer &server, int schools)
{
    {
        district::PgConnection owner = as(QStringLiteral("owner"));
        district::initSchema(owner);
        owner.execScript(
            QStringLiteral("CREATE ROLE office LOGIN PASSWORD 'office' IN ROLE tavrin_district;"));
        // A login per school, each in row security's hands as in a district.
        for (int i = 0; i < schools; ++i) {
            // Login names run school_0, school_1 and so on; one and wholeDistrict connect under
            // these same names.
            const QString role = QStringLiteral("school_%1").arg(i);
            owner.execScript(
                QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%1' IN ROLE tavrin_school")
                    .arg(role));
            owner.exec(QStringLiteral("INSERT INTO tavrin.school_login VALUES ($1, $2)"),
                       {role, QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'))});
            // Registers a service under the login's name, the name that as() later asks for.
            server.addService(role, role, role);
        }
    }
    server.addService(QStringLiteral("office"), QStringLiteral("office"), QStringLiteral("office"));
}

// One school of 2,000 students: the file read, a bare connection, repeated publishing of the same
// snapshot under the same code, and the three together as one school would do them.
int one(QTemporaryDir &dir)
{
    PgServer server(true);
    if (!server.start()) {
        bench::out() << server.error() << "\n";
        return 1;
    }
    prepare(server, 1);
    const QString path = dir.filePath(QStringLiteral("school.mdb"));
    // A fixed seed, so every run of this bench publishes the same school.
    data::writeSchoolDatabase(path, school(2000, 2026));
    const data::Database file = data::Database::open(path);
    district::SchoolSnapshot snap;
    bench::time("read school file", 5, [&] { snap = district::readSchool(file, {90, 88}, false); });
    bench::out() << "  " << snap.students.size() << " students, " << snap.records.size()
                 << " records\n";
    // The connection is made and destroyed inside the lambda, so each run times both the opening
    // and the closing.
    bench::time("connect", 5, [&] { district::PgConnection db = as(QStringLiteral("school_0")); });
    district::PgConnection db = as(QStringLiteral("school_0"));
    bench::time("publish (replace)", 7,
                [&] { district::publish(db, QStringLiteral("S00000"), snap); });
    bench::time("read + connect + publish", 5, [&] {
        const district::SchoolSnapshot s = district::readSchool(file, {90, 88}, false);
        district::PgConnection c = as(QStringLiteral("school_0"));
        district::publish(c, QStringLiteral("S00000"), s);
    });
    return 0;
}

// Generates, reads and publishes each school in turn, timing the three phases apart and printing
// progress every 50 schools; then it times the report over the whole district as the office login.
int wholeDistrict(QTemporaryDir &dir, int schools, int students)
{
    PgServer server(true);
    if (!server.start()) {
        bench::out() << server.error() << "\n";
        return 1;
    }
    prepare(server, schools);
    const QString path = dir.filePath(QStringLiteral("school.mdb"));
    double generating = 0;
    double reading = 0;
    QList<double> publishing;
    qint64 records = 0;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < schools; ++i) {
        QElapsedTimer t;
        t.start();
        // The same path serves every school, so the previous school's file is removed first.
        QFile::remove(path);
        // Seeds 1000 + i give each school its own data, the same from one run of the bench to the
        // next.
        data::writeSchoolDatabase(path, school(students, 1000 + i));
        generating += t.nsecsElapsed() / 1e6;
        t.restart();
        const district::SchoolSnapshot snap =
            district::readSchool(data::Database::open(path), {90, 88}, false);
        reading += t.nsecsElapsed() / 1e6;
        records += snap.records.size();
        t.restart();
        const QString role = QStringLiteral("school_%1").arg(i);
        district::PgConnection db = as(role);
        district::publish(db, QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), snap);
        publishing << t.nsecsElapsed() / 1e6;
        if ((i + 1) % 50 == 0) {
            bench::out() << "  " << (i + 1) << " schools, " << records << " records, publish "
                         << "median so far " << QString::number(bench::median(publishing), 'f', 1)
                         << " ms, " << all.elapsed() / 1000 << " s in all\n";
            bench::out().flush();
        }
    }
    // The total publishing time is summed here; the median and the slowest school are printed
    // beside it.
    double sum = 0;
    for (double ms : publishing)
        sum += ms;
    bench::out() << "generated " << schools << " schools in "
                 << QString::number(generating / 1e3, 'f', 1) << " s; read "
                 << QString::number(reading / 1e3, 'f', 1) << " s; published " << records
                 << " records in " << QString::number(sum / 1e3, 'f', 1) << " s (median per school "
                 << QString::number(bench::median(publishing), 'f', 1) << " ms, slowest "
                 << QString::number(*std::max_element(publishing.begin(), publishing.end()), 'f', 1)
                 << " ms)\n";
    {
        district::PgConnection owner = as(QStringLiteral("owner"));
        // Refreshes the student table's statistics after the bulk load, before the size is read
        // and the report queries run.
        owner.exec(QStringLiteral("VACUUM ANALYZE tavrin.student"));
        bench::out()
            << "database size "
            << owner.scalar(QStringLiteral("SELECT pg_size_pretty(pg_database_size('district'))"))
                   .toString()
            << "\n";
    }
    const QString reportFile = district::reportDbPath(dir.path());
    district::DistrictFigures figures;
    // Only the figures of the last run are kept, and the report tables below are written from
    // them.
    bench::time("district figures", 3, [&] {
        district::PgConnection office = as(QStringLiteral("office"));
        figures = district::districtFigures(office);
    });
    bench::time("report tables", 3, [&] {
        district::writeReportTables(reportFile, figures, QStringLiteral("office"));
    });
    // These locations serve only to find district.rpt among the default template folders.
    data::Locations l;
    l.workDir = dir.path();
    l.templateDirs = data::defaultTemplateDirs();
    const QString templatePath = l.templatePath(QStringLiteral("district.rpt"));
    // The PDF is timed apart from the tables, laying out the report file the previous step wrote.
    bench::time("report PDF", 3, [&] {
        reports::ReportEngine(reportFile).writePdf(templatePath, dir.filePath("district.pdf"));
    });
    bench::out() << figures.schools.size() << " schools, " << figures.totals.students
                 << " students, ratio " << figures.totals.ratio.value_or(0) << " %\n";
    // The same figures counted from the records themselves, for comparison.
    bench::time("counted from records", 1, [&] {
        district::PgConnection office = as(QStringLiteral("office"));
        // Counts the 'A' records of each enrolled student (the left join keeps students with none
        // at 0), then counts per school how many students have each number of records. It runs
        // once, and only its time is used.
        office.query(QStringLiteral(
            "SELECT school_code, n, count(*) FROM (SELECT s.school_code, s.student_number, "
            "count(r.kind) AS n FROM tavrin.student s LEFT JOIN tavrin.record r ON "
            "r.school_code = s.school_code AND r.school_year = s.school_year AND "
            "r.student_number = s.student_number AND r.kind = 'A' WHERE s.enrolled "
            "GROUP BY s.school_code, s.student_number) c GROUP BY school_code, n"));
    });
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv); // the PDF needs fonts
    const QStringList args = app.arguments().mid(1);
    // The temporary folder, and every school file, report file and PDF written into it, is removed
    // when main returns.
    QTemporaryDir dir;
    if (args.value(0) == QStringLiteral("one"))
        return one(dir);
    if (args.value(0) == QStringLiteral("district"))
        return wholeDistrict(dir, args.value(1, QStringLiteral("500")).toInt(),
                             args.value(2, QStringLiteral("2000")).toInt());
    bench::out() << "usage: tavrin_bench_district one | district [SCHOOLS] [STUDENTS]\n";
    return 2;
}
