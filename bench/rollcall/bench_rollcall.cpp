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
//   missing: the sections without a record of the day;
//   unchanged check: whether the working database is current;
//   entry: the entry's full rebuild;
//   refresh after save: a roll-call save and the rebuild it calls for.

#include "../Timing.h"

#include "data/Database.h"
#include "followup/RollCall.h"
#include "sync/BuildSource.h"
#include "sync/EntrySync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>

using bench::out;
using bench::time;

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
    followup::RollCall roll(school);
    // The biggest section, on a day in the middle of the records.
    const data::Row busiest =
        school
            .select(QStringLiteral("SELECT alsaf, alfasel, COUNT(*) AS n FROM st_student WHERE "
                                   "all1 = 1000 GROUP BY alsaf, alfasel ORDER BY n DESC LIMIT 1"))
            .first();
    const followup::RollKey key{{5, 7, 1448},
                                data::RecordKind::Absence,
                                busiest.value(QStringLiteral("alsaf")).toLongLong(),
                                busiest.value(QStringLiteral("alfasel")).toLongLong()};
    out() << school.count(QStringLiteral("st_student")) << " students, "
          << school.count(QStringLiteral("st_tavrin")) << " absence records; section of "
          << busiest.value(QStringLiteral("n")).toInt() << " students\n";

    QList<followup::RollStudent> students;
    time("open day", runs, [&] { students = roll.load(key); });
    auto marked = students;
    for (followup::RollStudent &s : marked)
        s.mark = {true, false, 1, {}};
    auto unmarked = students;
    for (followup::RollStudent &s : unmarked)
        s.mark = {};
    time(
        "save 40 marked", runs, [&] { roll.save(key, 1, marked); },
        [&] { roll.save(key, 1, unmarked); });
    time(
        "save 40 unmarked", runs, [&] { roll.save(key, 1, unmarked); },
        [&] { roll.save(key, 1, marked); });
    time("save unchanged", runs, [&] { roll.save(key, 1, unmarked); });
    time("missing", runs, [&] { roll.missing(key.date, key.kind); });

    entrysync::runEntry(schoolPath, workingPath);
    bool current = false;
    time("unchanged check", runs,
         [&] { current = entrysync::isUpToDate(schoolPath, workingPath); });
    out() << "  current: " << (current ? "yes" : "no") << "\n";
    time("entry", runs, [&] { entrysync::runEntry(schoolPath, workingPath); });
    bool flip = false;
    time("refresh after save", runs, [&] {
        roll.save(key, 1, flip ? marked : unmarked);
        flip = !flip;
        entrysync::refreshIfChanged(schoolPath, workingPath);
    });
    roll.save(key, 1, unmarked);
    return 0;
}
