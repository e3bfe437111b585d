// Times the entry synchronisation on a school folder written by
// tavrin_gen_school, and on the same data in the same run the row-at-a-time
// yardstick; then checks that both left the same working tables.
//
//   tavrin_bench_sync SCHOOL_DIR [--runs N] [--entry-only]
//
// --entry-only times the entry alone (for measuring its peak memory with
// /usr/bin/time -v).

#include "LiteralSync.h"
#include "data/DbError.h"
#include "sync/EntrySync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
};

template <typename Work> Timing timed(Work work)
{
    QElapsedTimer wall;
    const std::clock_t cpu = std::clock();
    wall.start();
    work();
    return {double(wall.nsecsElapsed()) / 1e6,
            double(std::clock() - cpu) * 1000.0 / CLOCKS_PER_SEC};
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        err << "usage: tavrin_bench_sync SCHOOL_DIR [--runs N] [--entry-only]\n";
        return 2;
    }
    const QString school = QDir(args.first()).filePath(QStringLiteral("maAREF.mdb"));
    int runs = 5;
    const qsizetype runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt > 0 && runsAt + 1 < args.size())
        runs = std::max(1, args.at(runsAt + 1).toInt());
    const bool entryOnly = args.contains(QStringLiteral("--entry-only"));

    QTemporaryDir work;
    const QString working = QDir(work.path()).filePath(QStringLiteral("Tavrin.mdb"));
    try {
        // The first entry fills an empty working database; the timed ones
        // replace what the previous entry left, as every later entry does.
        const Timing first = timed([&] { entrysync::runEntrySequence(school, working); });
        out << "entry, new working database: " << qRound(first.wallMs) << " ms (cpu "
            << qRound(first.cpuMs) << " ms)\n";
        QList<Timing> times;
        for (int i = 0; i < runs; ++i)
            times << timed([&] { entrysync::runEntrySequence(school, working); });
        std::sort(times.begin(), times.end(),
                  [](const Timing &a, const Timing &b) { return a.wallMs < b.wallMs; });
        const Timing best = times.first();
        const Timing median = times.at(times.size() / 2);
        out << "entry, " << runs << " runs: best " << qRound(best.wallMs) << " ms (cpu "
            << qRound(best.cpuMs) << " ms), median " << qRound(median.wallMs) << " ms (cpu "
            << qRound(median.cpuMs) << " ms)\n";
        if (entryOnly)
            return 0;

        const QString literal = QDir(work.path()).filePath(QStringLiteral("Literal.mdb"));
        QFile::copy(working, literal);
        const Timing yardstick = timed([&] { literalsync::runLiteralEntry(school, literal); });
        out << "row-at-a-time yardstick: " << qRound(yardstick.wallMs) << " ms (cpu "
            << qRound(yardstick.cpuMs) << " ms)\n";
        out << "speed-up: " << qRound(yardstick.wallMs / median.wallMs) << "x against the median, "
            << qRound(yardstick.wallMs / best.wallMs) << "x against the best\n";

        bool same = true;
        for (const QString &table : literalsync::entryTables()) {
            const QStringList a = literalsync::dumpTable(working, table);
            const QStringList b = literalsync::dumpTable(literal, table);
            if (a != b) {
                same = false;
                err << "tables differ: " << table << " (" << a.size() << " and " << b.size()
                    << " rows)\n";
            }
        }
        out << (same ? "both left the same tables\n" : "the tables differ\n");
        return same ? 0 : 1;
    } catch (const data::DbError &e) {
        err << e.userText() << "\n";
        return 1;
    }
}
