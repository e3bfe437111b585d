// Times the student's absence card and the warning list on a large school.
//
//   tavrin_bench_followup SCHOOL_DIR WORK_DIR [--runs N]
//
// SCHOOL_DIR holds maAREF.mdb (tavrin_gen_school writes one); the working
// database in WORK_DIR is rebuilt once by the entry sequence. Medians of N
// runs (default 7):
//   card window: opening the card window (reading every enrolled student for
//     the search) plus showing the card of the student with most records;
//   search list: reading and sorting the enrolled students alone;
//   card data: reading that student's records and totals alone;
//   search: one as-you-type search over the whole school;
//   warnings: the whole-school warning list; tables: writing it for printing;
//   charts: the monthly chart data of the school and the ratio of each grade.

#include "data/Database.h"
#include "data/Locations.h"
#include "data/SchoolFacts.h"
#include "followup/ChartData.h"
#include "followup/StudentCardWindow.h"
#include "followup/Warnings.h"
#include "sync/EntrySync.h"
#include "ui/Dialogs.h"
#include "ui/Style.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

namespace {

QTextStream out(stdout);

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Processor time of this process in milliseconds: on a shared machine it
// says what the work costs when the wall clock also counts other programs.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

void time(const char *what, int runs, const std::function<void()> &work)
{
    QList<double> ms;
    QList<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        const double c = cpuMs();
        t.start();
        work();
        ms << t.nsecsElapsed() / 1e6;
        cpu << cpuMs() - c;
    }
    out << qSetFieldWidth(14) << Qt::left << what << qSetFieldWidth(0) << "median "
        << QString::number(median(ms), 'f', 2) << " ms  (best "
        << QString::number(*std::min_element(ms.begin(), ms.end()), 'f', 2)
        << ")  processor time median " << QString::number(median(cpu), 'f', 2) << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        out << "usage: tavrin_bench_followup SCHOOL_DIR WORK_DIR [--runs N]\n";
        return 2;
    }
    const int at = args.indexOf(QStringLiteral("--runs"));
    const int runs = at > 0 ? args.value(at + 1).toInt() : 7;
    data::Locations loc;
    loc.schoolRoot = QDir(args.at(1)).absolutePath();
    loc.workDir = QDir(args.at(2)).absolutePath();
    loc.schoolDbPath = QDir(loc.schoolRoot).filePath(QStringLiteral("maAREF.mdb"));
    QDir().mkpath(loc.workDir);
    entrysync::runEntrySequence(loc.schoolDbPath, loc.workingDbPath());

    const data::Database school = data::Database::open(loc.schoolDbPath);
    data::Database working = data::Database::open(loc.workingDbPath());
    const QString absences = data::recordTable(data::RecordKind::Absence).table;
    const QString busiest =
        school
            .scalar(QStringLiteral(
                        "SELECT numberh FROM %1 GROUP BY numberh ORDER BY COUNT(*) DESC LIMIT 1")
                        .arg(absences))
            .toString();
    const followup::StudentSearch search = followup::StudentSearch::load(school);
    followup::StudentEntry student;
    for (const auto &s : search.students())
        if (s.number == busiest)
            student = s;
    out << search.students().size() << " enrolled students; card of " << student.number << " with "
        << school.count(absences, QStringLiteral("numberh = ?"), {busiest}) << " absence records\n";

    ui::QtDialogs dialogs;
    time("card window", runs, [&] {
        followup::StudentCardWindow window(loc, dialogs);
        window.load();
        window.showStudent(student);
    });
    time("search list", runs, [&] { followup::StudentSearch::load(school); });
    time("card data", runs, [&] { followup::loadCard(school, student); });
    time("search", runs, [&] { search.find(QStringLiteral("محمد")); });
    QList<followup::Warning> warnings;
    time("warnings", runs, [&] { warnings = followup::findWarnings(working, {}, {}); });
    out << "  " << warnings.size() << " students warned\n";
    time("tables", runs, [&] { followup::writeWarningTables(working, warnings, {}, {}); });
    time("charts", runs, [&] {
        followup::monthlyAbsence(working);
        followup::ratioByGrade(working, 180);
    });
    return 0;
}
