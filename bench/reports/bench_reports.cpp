// Times the general absence report for a whole school: building Report1,
// laying the report out, writing the PDF and the spreadsheet forms.
//
//   tavrin_bench_reports SCHOOL_DIR WORK_DIR [--runs N]
//
// Run it under /usr/bin/time -v for the peak memory. The last step lays out
// a report whose one name holds 100,000 characters.
// SCHOOL_DIR holds maAREF.mdb (tavrin_gen_school writes one). The working
// database in WORK_DIR is rebuilt by the entry sequence; where that leaves
// the totals empty, the harness fills them from the school database itself.

#include "data/Database.h"
#include "data/Locations.h"
#include "reports/PdfText.h"
#include "reports/RatioReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"
#include "sync/EntrySync.h"

#include "ui/Style.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <ctime>

namespace {

// Every result line goes to standard output through this one stream; usage and error messages use
// separate stderr streams, so the results stay apart from them.
QTextStream out(stdout);

// Per-student totals as the entry computes them: one grouped pass over the
// absence records of enrolled students.
void fillWorkingTables(const QString &schoolPath, data::Database &working)
{
    // The school database is only queried here; every write goes to `working`.
    const data::Database school = data::Database::open(schoolPath);
    // These map a grade number to its name, and a (grade, section number) pair to the section
    // name, so each totals row carries names rather than numbers.
    QHash<int, QString> grades;
    QHash<QPair<int, int>, QString> sections;
    // These rows are copied unchanged into the working st_sofoof and st_fosool tables below, in
    // rowid order.
    QList<QVariantList> gradeRows;
    QList<QVariantList> sectionRows;
    school.forEach(QStringLiteral("SELECT alsaf, safname FROM st_sofoof ORDER BY rowid"), {},
                   [&](const QSqlQuery &q) {
                       grades.insert(q.value(0).toInt(), q.value(1).toString());
                       gradeRows << QVariantList{q.value(0), q.value(1)};
                   });
    school.forEach(
        QStringLiteral("SELECT alsaf, mosalsalf, faslname FROM st_fosool ORDER BY rowid"), {},
        [&](const QSqlQuery &q) {
            sections.insert({q.value(0).toInt(), q.value(1).toInt()}, q.value(2).toString());
            sectionRows << QVariantList{q.value(0), q.value(1), q.value(2)};
        });
    // These four school-wide values go unchanged into the single mudeer row inserted below.
    const QVariant year = school.scalar(QStringLiteral("SELECT aamderasi FROM sch_start1"));
    const QVariant manager = school.scalar(QStringLiteral("SELECT manager FROM sch_start1"));
    const QVariant authority = school.scalar(QStringLiteral("SELECT edarah1 FROM sch_start1"));
    const QVariant name = school.scalar(QStringLiteral("SELECT schoolname FROM sch_school1"));

    QList<QVariantList> totals;
    // The inner JOIN leaves out students with no st_tavrin rows, and GROUP BY s.rowid gives one
    // row per student. Columns 7 to 15 are nine counts split by othr and term. For example, two
    // records with othr '1', term 1 and one with othr '2', term 2 give 2,0,0,1,2,1,3,2,1.
    school.forEach(
        QStringLiteral("SELECT s.numberh, s.name1, s.name2, s.name3, s.name4, s.alsaf, s.alfasel,"
                       " SUM(CASE WHEN t.othr = '1' AND t.term = 1 THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN t.othr = '2' AND t.term = 1 THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN t.othr = '1' AND t.term = 2 THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN t.othr = '2' AND t.term = 2 THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN t.othr = '1' THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN t.othr = '2' THEN 1 ELSE 0 END),"
                       " COUNT(*),"
                       " SUM(CASE WHEN t.term = 1 THEN 1 ELSE 0 END),"
                       " SUM(CASE WHEN t.term = 2 THEN 1 ELSE 0 END)"
                       " FROM st_student s JOIN st_tavrin t ON t.numberh = s.numberh"
                       " WHERE s.all1 = 1000 GROUP BY s.rowid ORDER BY s.rowid"),
        {}, [&](const QSqlQuery &q) {
            // fullName stays a null QVariant unless all four name parts are non-null, so a partial
            // name is never stored. A complete name keeps a trailing space: parts A, B, C, D give
            // "A B C D ".
            QVariant fullName;
            QString joined;
            bool complete = true;
            for (int i = 1; i <= 4; ++i) {
                complete = complete && !q.value(i).isNull();
                joined += q.value(i).toString() + QLatin1Char(' ');
            }
            if (complete)
                fullName = joined;
            // A grade or section number missing from the lookups yields an empty QString, not an
            // error.
            const int grade = q.value(5).toInt();
            // The order must match the Full_Tabel column list below: numberh, Full_Name, then the
            // grade and section names under alsaf and alfasel, then query columns 7 to 15 as f1a
            // through MF2.
            QVariantList row{q.value(0), fullName, grades.value(grade),
                             sections.value({grade, q.value(6).toInt()})};
            for (int i = 7; i <= 15; ++i)
                row << q.value(i);
            totals << row;
        });

    // The four tables are emptied first, inside the same transaction, so a second call replaces
    // the rows rather than adding to them.
    working.transaction([&] {
        for (const char *table : {"mudeer", "st_sofoof", "st_fosool", "Full_Tabel"})
            working.exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        working.insert(QStringLiteral("mudeer"), {{QStringLiteral("aamd"), year},
                                                  {QStringLiteral("muder"), manager},
                                                  {QStringLiteral("idarh"), authority},
                                                  {QStringLiteral("mdrsh"), name}});
        working.insertMany(QStringLiteral("st_sofoof"),
                           {QStringLiteral("alsaf"), QStringLiteral("safname")}, gradeRows);
        working.insertMany(
            QStringLiteral("st_fosool"),
            {QStringLiteral("alsaf"), QStringLiteral("mosalsalf"), QStringLiteral("faslname")},
            sectionRows);
        working.insertMany(QStringLiteral("Full_Tabel"),
                           {QStringLiteral("numberh"), QStringLiteral("Full_Name"),
                            QStringLiteral("alsaf"), QStringLiteral("alfasel"),
                            QStringLiteral("f1a"), QStringLiteral("f1b"), QStringLiteral("f2a"),
                            QStringLiteral("f2b"), QStringLiteral("ma"), QStringLiteral("Mb"),
                            QStringLiteral("MMM"), QStringLiteral("MF1"), QStringLiteral("MF2")},
                           totals);
    });
}

// CPU time of this thread: on a shared machine the wall clock also counts the
// waits for a free core.
double threadCpuMs()
{
    // This is the clock of the calling thread, returned in milliseconds with a fraction: 2 s and
    // 500,000 ns give 2000.5 ms.
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Timing holds one sample per run. median and text take the upper middle of the sorted samples, so
// 4, 1, 3, 2 sort to 1, 2, 3, 4 and give 3.
struct Timing
{
    QList<double> ms;
    // nsecsElapsed keeps the fraction of a millisecond, which elapsed() would drop.
    void add(const QElapsedTimer &t) { ms << t.nsecsElapsed() / 1e6; }
    void addMs(double value) { ms << value; }
    double median() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        // With no samples, median returns 0 rather than reading past the list.
        return sorted.isEmpty() ? 0 : sorted.at(sorted.size() / 2);
    }
    // main calls text only after the loop, and runs is at least 1, so every Timing it prints has
    // at least one sample.
    QString text() const
    {
        QList<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return QStringLiteral("min %1 ms, median %2 ms")
            .arg(sorted.first(), 0, 'f', 1)
            .arg(sorted.at(sorted.size() / 2), 0, 'f', 1);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    // Rendering needs fonts, not a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    // The program name is dropped, so index 0 is SCHOOL_DIR and index 1 is WORK_DIR.
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        QTextStream(stderr) << "usage: tavrin_bench_reports SCHOOL_DIR WORK_DIR [--runs N]\n";
        return 2;
    }
    int runs = 5;
    // Options are read in pairs from index 2. A trailing "--runs" with no value is ignored, and a
    // count that is not a number reads as 0 and is raised to 1, as is "--runs 0".
    for (qsizetype i = 2; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QStringLiteral("--runs"))
            runs = qMax(1, args.at(i + 1).toInt());
    }

    data::Locations loc;
    loc.schoolRoot = QDir(args.at(0)).absolutePath();
    loc.workDir = QDir(args.at(1)).absolutePath();
    loc.schoolDbPath = QDir(loc.schoolRoot).filePath(QStringLiteral("maAREF.mdb"));
    QDir().mkpath(loc.workDir);
    // Deleting the old working database makes every benchmark start from the state the entry
    // sequence builds. installTemplates puts repot1.rpt where templatePath finds it.
    QFile::remove(loc.workingDbPath());
    data::installTemplates(loc.workDir);

    try {
        QElapsedTimer t;
        t.start();
        // The entry sequence runs once and is timed by the wall clock only.
        entrysync::runEntrySequence(loc.schoolDbPath, loc.workingDbPath());
        out << "entry sequence: " << t.elapsed() << " ms\n";
        data::Database working = data::Database::open(loc.workingDbPath());
        // The harness fills the totals only when the entry sequence left Full_Tabel empty.
        if (working.count(QStringLiteral("Full_Tabel")) == 0) {
            t.restart();
            fillWorkingTables(loc.schoolDbPath, working);
            out << "totals filled by the harness (the entry left none): " << t.elapsed() << " ms\n";
        }
        out << "students with absence (Full_Tabel): " << working.count(QStringLiteral("Full_Tabel"))
            << "\n";

        const reports::ReportScope school{{}, {}, false, true};
        const reports::StudyDays days{90, 95};
        Timing build, layout, pdf, plainPdf;
        // Processor time of this thread: the steps of the report, and the
        // searchable-PDF pass apart (painting while noting each glyph's
        // letters, beyond Qt's own painting, and mending the text maps).
        Timing buildCpu, layoutCpu, pdfCpu, plainCpu, recordCpu, mendCpu;
        // The spreadsheet forms: the content filled once more, then each file.
        Timing content, xlsx, xlsxCpu, csv;
        const QString xlsxPath = QDir(loc.workDir).filePath(QStringLiteral("general.xlsx"));
        const QString csvPath = QDir(loc.workDir).filePath(QStringLiteral("general.csv"));
        qsizetype rows = 0;
        int pages = 0;
        const QString templatePath = loc.templatePath(QStringLiteral("repot1.rpt"));
        const QString pdfPath = QDir(loc.workDir).filePath(QStringLiteral("general.pdf"));
        reports::ReportEngine engine(loc.workingDbPath());
        // Each run repeats the same steps in the same order. rows and pages keep the values of the
        // last run.
        for (int i = 0; i < runs; ++i) {
            t.restart();
            double cpu = threadCpuMs();
            reports::ReportRequest request{reports::ReportId::Ratio, school};
            request.days = days;
            rows = reports::runBuilder(reports::buildRatio, {working}, request).rows;
            build.add(t);
            buildCpu.addMs(threadCpuMs() - cpu);

            t.restart();
            cpu = threadCpuMs();
            // Layout follows the build in every run and reads the same working database path the
            // engine was given.
            std::unique_ptr<reports::ReportDocument> doc = engine.renderReport(templatePath);
            pages = doc->pages();
            layout.add(t);
            layoutCpu.addMs(threadCpuMs() - cpu);
            t.restart();
            cpu = threadCpuMs();
            doc->writePdf(pdfPath);
            pdf.add(t);
            pdfCpu.addMs(threadCpuMs() - cpu);
            // The same pages as Qt's writer gives them, without the text
            // maps mended (what writing cost before they were).
            t.restart();
            cpu = threadCpuMs();
            // Painting into a memory buffer keeps file writing out of the plain and glyph-noting
            // measurements, so they compare only the painting.
            QBuffer plain;
            plain.open(QIODevice::WriteOnly);
            doc->paintPdf(&plain, nullptr);
            plainPdf.add(t);
            plainCpu.addMs(threadCpuMs() - cpu);
            // The pass in its two parts.
            cpu = threadCpuMs();
            QBuffer painted;
            painted.open(QIODevice::WriteOnly);
            reports::PdfGlyphText glyphs;
            doc->paintPdf(&painted, &glyphs);
            recordCpu.addMs(threadCpuMs() - cpu);
            cpu = threadCpuMs();
            // The mended bytes are discarded; only the cost of producing them is measured.
            const QByteArray mended = reports::withGlyphText(painted.data(), glyphs);
            mendCpu.addMs(threadCpuMs() - cpu);

            t.restart();
            // The content is filled again for export and timed apart from the layout above.
            const reports::ReportContent filled = engine.content(templatePath);
            content.add(t);
            t.restart();
            cpu = threadCpuMs();
            reports::writeXlsx(filled, xlsxPath);
            xlsx.add(t);
            xlsxCpu.addMs(threadCpuMs() - cpu);
            t.restart();
            reports::writeCsv(filled, csvPath);
            csv.add(t);
        }
        out << "general report, whole school: " << rows << " rows, " << runs << " runs\n";
        out << "  build Report1 + anwan:     " << build.text() << "\n";
        out << "  (" << pages << " pages)\n";
        out << "    lay out:                 " << layout.text() << "\n";
        out << "    write PDF:               " << pdf.text() << "\n";
        out << "    PDF, text maps as Qt's:  " << plainPdf.text() << "\n";
        out << "    lay out + PDF (median):  "
            << QString::number(layout.median() + pdf.median(), 'f', 1) << " ms\n";
        out << "  processor time (medians)\n";
        out << "    build Report1 + anwan:   " << buildCpu.text() << "\n";
        out << "    lay out:                 " << layoutCpu.text() << "\n";
        out << "    write PDF:               " << pdfCpu.text() << "\n";
        out << "    paint, Qt's text maps:   " << plainCpu.text() << "\n";
        out << "    paint, noting glyphs:    " << recordCpu.text() << "\n";
        out << "    mend the text maps:      " << mendCpu.text() << "\n";
        // pass is the extra cost of noting glyphs over plain painting, plus the mending. Record
        // 120, plain 100 and mend 5 give 25 ms; with a report of 500 ms it prints 5.0 %.
        const double report = buildCpu.median() + layoutCpu.median() + pdfCpu.median();
        const double pass = recordCpu.median() - plainCpu.median() + mendCpu.median();
        out << "    report (build + lay out + PDF): " << QString::number(report, 'f', 1)
            << " ms; searchable-PDF pass " << QString::number(pass, 'f', 1) << " ms ("
            << QString::number(100 * pass / report, 'f', 1) << " %)\n";
        out << "    fill content (export):   " << content.text() << "\n";
        out << "    write XLSX:              " << xlsx.text() << "\n";
        out << "    write XLSX, CPU time:    " << xlsxCpu.text() << "\n";
        out << "    write CSV:               " << csv.text() << "\n";

        // One name of 100,000 characters among the rows.
        working.exec(QStringLiteral("UPDATE Report1 SET Full_Name = ? WHERE TTT = 1"),
                     {QString(100000, QChar(0x0645))});
        t.restart();
        const auto doc = engine.renderReport(templatePath);
        doc->writePdf(pdfPath);
        out << "  one name of 100,000 characters, lay out + PDF: " << t.elapsed() << " ms\n";
    } catch (const data::DbError &e) {
        QTextStream(stderr) << e.userText() << "\n";
        return 1;
    } catch (const reports::ReportError &e) {
        QTextStream(stderr) << e.userText() << "\n";
        return 1;
    }
    return 0;
}
