// Times the day's roll call and the refresh of the reports' data on a large
// school, side by side with the entry's full rebuild.
//
//   tavrin_bench_rollcall SCHOOL_DIR WORK_DIR [--runs N]
//
// SCHOOL_DIR holds maAREF.mdb (tavrin_gen_school writes one; the benchmark
// writes roll-call records into it, so use a copy). Medians of N runs
// (default 7), wall clock and the process's processor time:
//   open day: a section's roll of one day (students by name, their marks);
//   save 40 marked / save 40 unmarked: a section's whole roll saved as
//     40 new records, then as 40 removed ones (each a transaction on disk);
//   save unchanged: the same marks again (nothing written);
//   missing: the sections without a record of the day, and beside it the
//     same list as it was made before (the enrolled students whose number is
//     among the day's, in the engine); busy day: the same on a day with
//     records in every section;
//   unchanged check: whether the working database is current;
//   entry: the entry's full rebuild;
//   save, full rebuild: a roll-call save and the full rebuild it called for;
//   save 40, followed: the 40 marked saved with the refresh of the students'
//     rows that now follows each of the program's own writes;
//   refresh of 40: that refresh alone.

#include "../Timing.h"

#include "data/Database.h"
#include "rollcall/RollCall.h"
#include "sync/BuildSource.h"
#include "sync/EntrySync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

using bench::out;
using bench::time;

namespace {

// The sections that took the day's roll, as the former list found them:
// the enrolled students whose number is among those of the day's records.
QSet<QPair<qint64, qint64>> formerTaken(const data::Database &school, const data::HijriDate &date,
                                        data::RecordKind kind)
{
    QSet<QPair<qint64, qint64>> taken;
    school.forEach(QStringLiteral("SELECT DISTINCT alsaf, alfasel FROM st_student WHERE %1 AND "
                                  "numberh IN (SELECT numberh FROM %2 WHERE date1_d = ? AND "
                                  "date1_m = ? AND date1_y = ?)")
                       .arg(data::enrolledCondition(), data::recordTable(kind).table),
                   {data::EnrolledStatus, date.day, date.month, date.year},
                   [&](const QSqlQuery &q) {
                       taken.insert({q.value(0).toLongLong(), q.value(1).toLongLong()});
                   });
    return taken;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        out() << "usage: tavrin_bench_rollcall SCHOOL_DIR WORK_DIR [--runs N]\n";
        return 2;
    }
    const int at = args.indexOf(QStringLiteral("--runs"));
    const int runs = at > 0 ? args.value(at + 1).toInt() : 7;
    const QString schoolPath = QDir(args.at(1)).absoluteFilePath(QStringLiteral("maAREF.mdb"));
    QDir().mkpath(args.at(2));
    const QString workingPath = QDir(args.at(2)).absoluteFilePath(QStringLiteral("Tavrin.mdb"));

    data::Database school = data::Database::open(schoolPath);
    rollcall::RollCall roll(school);
    // The biggest section, on a day after the records (the roll starts empty).
    const data::Row busiest =
        school
            .select(QStringLiteral("SELECT alsaf, alfasel, COUNT(*) AS n FROM st_student WHERE "
                                   "all1 = 1000 GROUP BY alsaf, alfasel ORDER BY n DESC LIMIT 1"))
            .first();
    const rollcall::RollKey key{{5, 7, 1448},
                                data::RecordKind::Absence,
                                busiest.value(QStringLiteral("alsaf")).toLongLong(),
                                busiest.value(QStringLiteral("alfasel")).toLongLong()};
    out() << school.count(QStringLiteral("st_student")) << " students, "
          << school.count(QStringLiteral("st_tavrin")) << " absence records; section of "
          << busiest.value(QStringLiteral("n")).toInt() << " students\n";

    QList<rollcall::RollStudent> students;
    time("open day", runs, [&] { students = roll.load(key); });
    auto marked = students;
    for (rollcall::RollStudent &s : marked)
        s.mark = {true, false, 1, {}};
    auto unmarked = students;
    for (rollcall::RollStudent &s : unmarked)
        s.mark = {};
    time(
        "save 40 marked", runs, [&] { roll.save(key, 1, marked); },
        [&] { roll.save(key, 1, unmarked); });
    time(
        "save 40 unmarked", runs, [&] { roll.save(key, 1, unmarked); },
        [&] { roll.save(key, 1, marked); });
    time("save unchanged", runs, [&] { roll.save(key, 1, unmarked); });
    qsizetype missingCount = 0;
    time("missing", runs, [&] { missingCount = roll.missing(key.date, key.kind).size(); });
    qsizetype takenCount = 0;
    time("missing, former", runs,
         [&] { takenCount = formerTaken(school, key.date, key.kind).size(); });
    out() << "  sections missing: " << missingCount
          << "; sections taken (former query): " << takenCount << "\n";
    // A day of the school's year, with records of every section.
    const data::HijriDate busy{5, 7, 1447};
    time("busy day, missing", runs, [&] { missingCount = roll.missing(busy, key.kind).size(); });
    time("busy day, former", runs,
         [&] { takenCount = formerTaken(school, busy, key.kind).size(); });
    out() << "  sections missing: " << missingCount
          << "; sections taken (former query): " << takenCount << "\n";

    entrysync::runEntry(schoolPath, workingPath);
    bool current = false;
    time("unchanged check", runs,
         [&] { current = entrysync::isUpToDate(schoolPath, workingPath); });
    out() << "  current: " << (current ? "yes" : "no") << "\n";
    time("entry", runs, [&] { entrysync::runEntry(schoolPath, workingPath); });
    bool flip = false;
    time("save, full rebuild", runs, [&] {
        roll.save(key, 1, flip ? marked : unmarked);
        flip = !flip;
        entrysync::refreshIfChanged(schoolPath, workingPath);
    });
    // The program's own write followed at once, student by student.
    {
        const entrysync::FollowingOwnWrites following(workingPath);
        roll.save(key, 1, unmarked);
        entrysync::runEntry(schoolPath, workingPath);
        time(
            "save 40, followed", runs, [&] { roll.save(key, 1, marked); },
            [&] { roll.save(key, 1, unmarked); });
        out() << "  current: " << (entrysync::isUpToDate(schoolPath, workingPath) ? "yes" : "NO")
              << "\n";
    }
    rollcall::RollChanges changes;
    time(
        "refresh of 40", runs,
        [&] {
            entrysync::refreshStudents(schoolPath, workingPath, changes.touched,
                                       entrysync::identifySchool(schoolPath));
        },
        [&] {
            changes = roll.save(key, 1, flip ? marked : unmarked);
            flip = !flip;
        });
    out() << "  students refreshed: " << changes.touched.numbers.size()
          << "; current: " << (entrysync::isUpToDate(schoolPath, workingPath) ? "yes" : "NO")
          << "\n";
    roll.save(key, 1, unmarked);
    return 0;
}
