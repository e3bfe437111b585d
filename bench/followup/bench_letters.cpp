// Time and peak memory of the guardians' letters for a whole large school.
//
//   tavrin_bench_letters SCHOOL_DIR WORK_DIR [--letters N] [--runs N]
//
// SCHOOL_DIR holds maAREF.mdb (tavrin_gen_school writes one). Each step runs
// in a process of its own, so that the peak memory of one is not another's:
// first the entry sequence builds the working database in WORK_DIR, then
// each run finds the notices due in term 1 of the whole school, takes N of
// them (default 3,000; the list is repeated when fewer are due) and writes
// their letters into one PDF as the notices command does, without recording
// them. A run prints its wall time, its processor time and the process's
// peak resident memory (getrusage).

#include "../Timing.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "notices/Notices.h"
#include "sync/EntrySync.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using bench::out;

namespace {

data::Locations locationsOf(const QString &school, const QString &work)
{
    data::Locations loc;
    loc.schoolRoot = QDir(school).absolutePath();
    loc.workDir = QDir(work).absolutePath();
    loc.schoolDbPath = QDir(loc.schoolRoot).filePath(QStringLiteral("maAREF.mdb"));
    loc.schoolCode = QStringLiteral("bench");
    loc.templateDirs = data::defaultTemplateDirs();
    return loc;
}

int buildWorking(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const data::Locations loc = locationsOf(app.arguments().at(1), app.arguments().at(2));
    QDir().mkpath(loc.workDir);
    QFile::remove(data::ProgramStore::pathIn(loc.workDir));
    entrysync::runEntrySequence(loc.schoolDbPath, loc.workingDbPath());
    return 0;
}

int writeLetters(int argc, char *argv[], int letters)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const data::Locations loc = locationsOf(app.arguments().at(1), app.arguments().at(2));
    QElapsedTimer wall;
    wall.start();
    const double cpu = bench::cpuMs();
    data::ProgramStore store(loc.workDir);
    QList<notices::DueNotice> due;
    {
        const data::Database working = data::Database::open(loc.workingDbPath());
        due = notices::findDueNotices(working, store, loc.schoolCode, {}, {});
    }
    if (due.isEmpty())
        return 1;
    QList<notices::DueNotice> chosen;
    while (chosen.size() < letters)
        chosen << due.mid(0, letters - chosen.size());
    const QString pdf = QDir(loc.workDir).filePath(QStringLiteral("letters.pdf"));
    notices::saveNoticeLetters(loc, store, chosen, pdf, false, QDate::currentDate());
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    out() << "letters " << chosen.size() << " (" << due.size() << " due)  wall "
          << QString::number(wall.nsecsElapsed() / 1e9, 'f', 2) << " s  processor "
          << QString::number((bench::cpuMs() - cpu) / 1e3, 'f', 2) << " s  peak memory "
          << usage.ru_maxrss / 1024 << " MB  file " << QFileInfo(pdf).size() / 1024 << " KiB\n";
    out().flush();
    return 0;
}

// Runs `step` in a child process; its exit status.
template <typename Step> int inChild(Step step)
{
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0)
        std::_Exit(step());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fputs("usage: tavrin_bench_letters SCHOOL_DIR WORK_DIR [--letters N] [--runs N]\n",
                   stderr);
        return 2;
    }
    const auto option = [&](const char *name, int fallback) {
        for (int i = 3; i + 1 < argc; ++i) {
            if (std::strcmp(argv[i], name) == 0)
                return std::atoi(argv[i + 1]);
        }
        return fallback;
    };
    const int letters = option("--letters", 3000);
    const int runs = option("--runs", 3);
    // Only the two folders reach the steps' applications.
    int stepArgc = 3;
    if (inChild([&] { return buildWorking(stepArgc, argv); }) != 0)
        return 1;
    for (int run = 0; run < runs; ++run) {
        if (inChild([&] { return writeLetters(stepArgc, argv, letters); }) != 0)
            return 1;
    }
    return 0;
}
