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

#include "../Timing.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "notices/Notices.h"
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

using bench::out;
using bench::time;

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        out() << "usage: tavrin_bench_notices SCHOOL_DIR WORK_DIR [--runs N] [--letters N]\n";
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
    QList<notices::DueNotice> due;
    notices::NoticeFilter filter;
    time("due", runs,
         [&] { due = notices::findDueNotices(working, store, loc.schoolCode, {}, filter); });
    out() << "  " << due.size() << " notices due in term 1\n";
    if (due.isEmpty())
        return 1;
    QList<notices::DueNotice> chosen;
    while (chosen.size() < letters)
        chosen << due.mid(0, letters - chosen.size());
    qsizetype dates = 0;
    for (const auto &n : std::as_const(chosen))
        dates = std::max(dates, n.dates.size());
    out() << "  " << chosen.size() << " letters, up to " << dates << " dates in one\n";

    const QString pdf = QDir(loc.workDir).filePath(QStringLiteral("letters.pdf"));
    const QDate today = QDate::currentDate();
    int pages = 0;
    time("layout", runs, [&] {
        data::Database w = data::Database::open(loc.workingDbPath());
        notices::writeNoticeTables(w, chosen);
        pages = reports::ReportEngine(loc.workingDbPath())
                    .render(loc.templatePath(QStringLiteral("notice.rpt")))
                    ->pages();
    });
    time("letters", runs,
         [&] { notices::saveNoticeLetters(loc, store, chosen, pdf, false, today); });
    out() << "  " << pages << " pages, " << QFileInfo(pdf).size() / 1024 << " KiB\n";
    time("record", runs, [&] {
        QTemporaryDir dir;
        data::ProgramStore fresh(dir.path());
        notices::recordNotices(fresh, loc.schoolCode, QString(), chosen, {1, 1, 1446}, pdf);
    });
    return 0;
}
