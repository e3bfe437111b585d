// Times the guardians' letters on a large school.
//
//   tavrin_bench_notices SCHOOL_DIR WORK_DIR [--runs N] [--letters N]
//
// SCHOOL_DIR holds maAREF.mdb (tavrin_gen_school writes one); the working
// database in WORK_DIR is rebuilt once by the entry sequence. Medians of N
// runs (default 5):
//   due: the notices due in the whole school, term 1;
//   letters: N letters (default 300) of them in one PDF, from filling the
//     letters' table to the file written (nothing recorded);
//   layout: the same without writing the file (filling, reading, laying out);
//   record: recording the N notices in the register, one transaction (each
//     run on a fresh program database).

#include "data/Database.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "followup/Notices.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "sync/EntrySync.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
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
    out << qSetFieldWidth(10) << Qt::left << what << qSetFieldWidth(0) << "median "
        << QString::number(median(ms), 'f', 1) << " ms  (best "
        << QString::number(*std::min_element(ms.begin(), ms.end()), 'f', 1)
        << ")  processor time median " << QString::number(median(cpu), 'f', 1) << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        out << "usage: tavrin_bench_notices SCHOOL_DIR WORK_DIR [--runs N] [--letters N]\n";
        return 2;
    }
    const auto option = [&args](const QString &name, int fallback) {
        const qsizetype at = args.indexOf(name);
        return at > 0 ? args.value(at + 1).toInt() : fallback;
    };
    const int runs = option(QStringLiteral("--runs"), 5);
    const int letters = option(QStringLiteral("--letters"), 300);
    data::Locations loc;
    loc.schoolRoot = QDir(args.at(1)).absolutePath();
    loc.workDir = QDir(args.at(2)).absolutePath();
    loc.schoolDbPath = QDir(loc.schoolRoot).filePath(QStringLiteral("maAREF.mdb"));
    loc.schoolCode = QStringLiteral("bench");
    loc.templateDirs = data::defaultTemplateDirs();
    QDir().mkpath(loc.workDir);
    QFile::remove(data::ProgramStore::pathIn(loc.workDir));
    entrysync::runEntrySequence(loc.schoolDbPath, loc.workingDbPath());

    data::ProgramStore store(loc.workDir);
    const data::Database working = data::Database::open(loc.workingDbPath());
    QList<followup::DueNotice> due;
    followup::NoticeFilter filter;
    time("due", runs,
         [&] { due = followup::findDueNotices(working, store, loc.schoolCode, {}, filter); });
    out << "  " << due.size() << " notices due in term 1\n";
    if (due.isEmpty())
        return 1;
    QList<followup::DueNotice> chosen;
    while (chosen.size() < letters)
        chosen << due.mid(0, letters - chosen.size());
    qsizetype dates = 0;
    for (const auto &n : std::as_const(chosen))
        dates = std::max(dates, n.dates.size());
    out << "  " << chosen.size() << " letters, up to " << dates << " dates in one\n";

    const QString pdf = QDir(loc.workDir).filePath(QStringLiteral("letters.pdf"));
    const QDate today = QDate::currentDate();
    int pages = 0;
    time("layout", runs, [&] {
        data::Database w = data::Database::open(loc.workingDbPath());
        followup::writeNoticeTables(w, chosen);
        pages = reports::ReportEngine(loc.workingDbPath())
                    .render(loc.templatePath(QStringLiteral("notice.rpt")))
                    ->pages();
    });
    time("letters", runs,
         [&] { followup::saveNoticeLetters(loc, store, chosen, pdf, false, today); });
    out << "  " << pages << " pages, " << QFileInfo(pdf).size() / 1024 << " KiB\n";
    time("record", runs, [&] {
        QTemporaryDir dir;
        data::ProgramStore fresh(dir.path());
        followup::recordNotices(fresh, loc.schoolCode, QString(), chosen, {1, 1, 1446}, pdf);
    });
    return 0;
}
