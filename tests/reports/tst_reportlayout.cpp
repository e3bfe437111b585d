/*
 * Checks the report engine's table layout, its PDF output and its preview window by rendering real
 * templates. Most tests build a SchoolFixture, fill its working database for one of the three
 * table templates (repot1.rpt, gshr.rpt, gsnwy.rpt) with the fill helpers, install the templates
 * into the work directory and render through render(). They then ask the document's ReportLayout
 * page model where rows, cells and header cells stand and how many lines each cell takes. PDF
 * tests write the file and read it back with the poppler tools pdftotext, pdftoppm and pdfinfo,
 * and skip when a needed tool is missing. Preview tests drive PreviewWindow with ScriptedDialogs,
 * which supplies the files chosen in save dialogs and records the messages shown.
 */
#include "Fixtures.h"
#include "TestMain.h"
#include "WorkingFixture.h"

#include "ScriptedDialogs.h"

#include "reports/PdfText.h"
#include "reports/PreviewWindow.h"
#include "reports/RatioReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "ui/Remembered.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextLayout>
#include <QTimer>

using testsupport::SchoolFixture;
using namespace reporttest;

// The engine's own table layout, asked through its page model: which rows
// stand on which page and where every cell is.
class TestReportLayout : public QObject
{
    Q_OBJECT
private slots:
    // Each slot with a _data partner runs once per row its data function adds, and reads that
    // row's columns with QFETCH.
    void rowsNeverSplit_data();
    void rowsNeverSplit();
    void wideNumbersStayOnOneLine();
    void headerRowsRepeatedAndIntact_data();
    void headerRowsRepeatedAndIntact();
    void thirtyStudentsOnOnePage_data();
    void thirtyStudentsOnOnePage();
    void overlongNameIsCut();
    void sheetsPrintLongNamesWhole_data();
    void sheetsPrintLongNamesWhole();
    void textCentredInCells_data();
    void textCentredInCells();
    void studyDaysUnderTheTitle();
    void pdfTextAndMetadata_data();
    void pdfTextAndMetadata();
    void ligaturesFoundInPdf_data();
    void ligaturesFoundInPdf();
    void glyphTextsReadWhole_data();
    void glyphTextsReadWhole();
    void newGlyphsOnLaterPagesMapped_data();
    void newGlyphsOnLaterPagesMapped();
    void mirroredSignsRead_data();
    void mirroredSignsRead();
    void unreadablePdfLeftAsItIs_data();
    void unreadablePdfLeftAsItIs();
    void cancelledPdfLeavesNoFile();
    void formerTemplatesReplaced();
    void previewPagesAndKeys();
    void previewSaveCanBeCancelled();
    void previewRefusesACheckedFile();
    void previewKeepsZoomAndSize();
};

namespace {

// A name long enough to need several lines in its cell.
QString longName(int i)
{
    // Joins four consecutive studentName values with connecting words, so longName(0) uses
    // studentName(0) through studentName(3); rowsNeverSplit relies on such a name making its row
    // taller than a plain one.
    return studentName(i) + QStringLiteral(" بن ") + studentName(i + 1) + QStringLiteral(" بن ") +
           studentName(i + 2) + QStringLiteral(" آل ") + studentName(i + 3);
}

// The text pdftotext reads from `pdf`.
QString pdfText(const QString &pdftotext, const QString &pdf)
{
    // Passes "-" as the output file, which makes pdftotext write the text to standard output
    // instead of a file.
    QProcess text;
    text.start(pdftotext,
               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    // waitForFinished uses Qt's default timeout; a timeout, a process that never started or a
    // non-zero exit all give an empty string, so the callers' contains() checks fail instead of
    // reading stale text.
    if (!text.waitForFinished() || text.exitCode() != 0)
        return {};
    return QString::fromUtf8(text.readAllStandardOutput());
}

// Writes `names.size()` rows into Report1 directly (serial, name, figures).
void fillReport1(data::Database &working, const QStringList &names, int firstSerial = 1)
{
    // The header tables come first, then one anwan row whose AMM is ratioCaption(0), then
    // ReportDays with 90 and 95, whose sum 185 is stored as All_F and used again as the divisor of
    // every Nsbah below.
    addHeader(working);
    working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), reports::ratioCaption(0)}});
    working.insert(
        QStringLiteral("ReportDays"),
        {{QStringLiteral("f1"), 90}, {QStringLiteral("f2"), 95}, {QStringLiteral("All_F"), 185}});
    // Figures come from the index so that rows differ: for i = 8, f1a = 3, f1b = 1, MF1 = 4, ma =
    // 5, Mb = 4, MMM = 9 (MF1 plus the fixed 5 of MF2) and Nsbah = absenceRatio(9, 185). TTT
    // counts up from firstSerial.
    QList<QVariantList> rows;
    for (int i = 0; i < names.size(); ++i)
        rows << QVariantList{firstSerial + i,
                             names.at(i),
                             QStringLiteral("الأول المتوسط"),
                             QStringLiteral("1"),
                             i % 5,
                             i % 7,
                             i % 5 + i % 7,
                             2,
                             3,
                             5,
                             i % 5 + 2,
                             i % 7 + 3,
                             i % 5 + i % 7 + 5,
                             reports::absenceRatio(i % 5 + i % 7 + 5, 185)};
    // Each QVariantList gives its fourteen values in the order of these fourteen column names, so
    // adding a column means adding a value at the same place in every row.
    working.insertMany(QStringLiteral("Report1"),
                       {"TTT", "Full_Name", "alsaf", "alfasel", "f1a", "f1b", "MF1", "f2a", "f2b",
                        "MF2", "ma", "Mb", "MMM", "Nsbah"},
                       rows);
}

// A name that takes three lines or more in the sheets' name column.
QString longerName(int i)
{
    // One studentName longer than longName, so that sheetsPrintLongNamesWhole can require at least
    // three lines in the sheets' name column.
    return longName(i) + QLatin1Char(' ') + studentName(i + 4);
}

// Fills GhyabSHR for the monthly sheet under a fixed title; TTT is i + 1, which
// sheetsPrintLongNamesWhole later matches in its UPDATE.
void fillMonthly(data::Database &working, int students)
{
    addHeader(working);
    working.insert(QStringLiteral("anwan"),
                   {{QStringLiteral("AMM"),
                     QStringLiteral("كشف متابعة الغياب الشهري خلال شهر رمضان من عام 1447هـ للصف "
                                    "الأول المتوسط / 1")}});
    for (int i = 0; i < students; ++i) {
        data::Row row{{QStringLiteral("TTT"), i + 1},
                      {QStringLiteral("Full_Name"), studentName(i)},
                      {QStringLiteral("Athr"), 12},
                      {QStringLiteral("Bdon"), 19}};
        // Each day column holds 30 - d % 30: d1 is 29, d29 is 1, d30 is 30 and d31 is 29, so every
        // day cell has a figure to print.
        for (int d = 1; d <= 31; ++d)
            row.insert(QStringLiteral("d%1").arg(d), 30 - d % 30);
        // Every fourth student, starting with the first (i = 0, 4, 8 ...), also gets dmore = 12.
        if (i % 4 == 0)
            row.insert(QStringLiteral("dmore"), 12);
        working.insert(QStringLiteral("GhyabSHR"), row);
    }
}

// Fills GhyabSnh for the annual record with only a name and figures; no serial is written, so
// sheetsPrintLongNamesWhole matches row i to rowid i + 1.
void fillAnnual(data::Database &working, int students)
{
    addHeader(working);
    addAnnualHeading(working);
    for (int i = 0; i < students; ++i) {
        data::Row row{{QStringLiteral("FullName"), studentName(i)}};
        // ga1..ga4, gb1..gb4, ta1..ta4 and tb1..tb4 hold 10 + m, that is 11 to 14.
        for (const char *kind : {"ga", "gb", "ta", "tb"})
            for (int m = 1; m <= 4; ++m)
                row.insert(QLatin1String(kind) + QString::number(m), 10 + m);
        // The four totals are all 110, a figure pdfTextAndMetadata expects in the gsnwy text.
        for (const char *sum : {"mga", "mgb", "mta", "mtb"})
            row.insert(QLatin1String(sum), 110);
        working.insert(QStringLiteral("GhyabSnh"), row);
    }
}

// Uses the fixed kPrintDate so that any printed date does not depend on the day the test runs.
std::unique_ptr<reports::ReportDocument> render(const SchoolFixture &fx, const QString &name)
{
    reports::ReportEngine engine(fx.locations().workingDbPath());
    engine.setPrintDate(kPrintDate);
    return engine.renderReport(fx.locations().templatePath(name));
}

// The general report of `students` students; null when the templates could
// not be installed.
std::unique_ptr<reports::ReportDocument> generalReport(SchoolFixture &fx, int students)
{
    // Returns null instead of failing because QVERIFY can only return from a function returning
    // void; callers check the pointer with QVERIFY(doc).
    data::Database working = fx.createWorking();
    QStringList names;
    for (int i = 0; i < students; ++i)
        names << studentName(i);
    fillReport1(working, names);
    if (!data::installTemplates(fx.workDir()))
        return nullptr;
    return render(fx, QStringLiteral("repot1.rpt"));
}

// The page model's own promises, for any report.
void checkPages(const reports::ReportLayout &layout)
{
    // Walks every page's rows in page order and checks the model's promises together, with 0.01 of
    // slack for floating-point rounding in the layout's sums.
    const QRectF area = layout.contentRect();
    int expected = 0;
    for (int page = 0; page < layout.pageCount(); ++page) {
        const QRectF table = layout.tableRect(page);
        for (int row : layout.rowsOnPage(page)) {
            // expected counts rows seen so far, so each row must be exactly the next number: page
            // 0 holding 0..29 forces page 1 to start at 30.
            QCOMPARE(row, expected++); // in order, none left out, none twice
            QCOMPARE(layout.pageOfRow(row), page);
            const QRectF r = layout.rowRect(row);
            QVERIFY2(r.top() >= area.top() && r.bottom() <= area.bottom() + 0.01,
                     qPrintable(QStringLiteral("row %1 leaves the page").arg(row)));
            QVERIFY(r.bottom() <= table.bottom() + 0.01);
            double width = 0;
            for (int c = 0; c < layout.columnCount(); ++c) {
                const QRectF cell = layout.cellRect(row, c);
                QCOMPARE(cell.top(), r.top());
                QCOMPARE(cell.height(), r.height());
                // Column c's right edge meets column c - 1's left edge, so column 0 is the
                // rightmost and the columns leave no gaps.
                if (c > 0) // columns follow one another from the right
                    QVERIFY(qAbs(cell.right() - layout.cellRect(row, c - 1).left()) < 0.01);
                width += cell.width();
            }
            // The cells' widths summed across the row must fit the content width.
            QVERIFY(width <= area.width() + 0.01);
        }
    }
    // Catches rows left off the end: the in-order check alone passes if the last rows stand on no
    // page.
    QCOMPARE(expected, layout.rowCount());
}

} // namespace

// Row counts from one to 250; 30 and 31 lie on either side of the thirty rows
// thirtyStudentsOnOnePage requires on one page, and longEvery 1 makes every row tall.
void TestReportLayout::rowsNeverSplit_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("longEvery"); // every n-th name needs more lines; 0 none
    QTest::newRow("one row") << 1 << 0;
    QTest::newRow("30 rows") << 30 << 0;
    QTest::newRow("31 rows") << 31 << 0;
    QTest::newRow("80 rows, every third tall") << 80 << 3;
    QTest::newRow("120 tall rows") << 120 << 1;
    QTest::newRow("250 rows, every seventh tall") << 250 << 7;
}

void TestReportLayout::rowsNeverSplit()
{
    QFETCH(int, rows);
    QFETCH(int, longEvery);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    QStringList names;
    for (int i = 0; i < rows; ++i)
        names << (longEvery > 0 && i % longEvery == 0 ? longName(i) : studentName(i));
    fillReport1(working, names);
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    const reports::ReportLayout &layout = doc->layout();
    checkPages(layout);
    if (longEvery > 0) // the tall rows are really taller
        QVERIFY(layout.rowRect(0).height() > layout.rowRect(1).height() || longEvery == 1);
    // A page ends only where the next row would not fit.
    for (int page = 0; page + 1 < layout.pageCount(); ++page) {
        const QList<int> on = layout.rowsOnPage(page);
        // A page listing no rows has no last row to test against and is skipped.
        if (on.isEmpty())
            continue;
        // Example: if page 0 ends with row 29, bottom 2300, and row 30 is 80 high, 2380 must pass
        // contentRect().bottom(), or row 30 would have fitted on page 0.
        const int next = on.last() + 1;
        if (next < layout.rowCount())
            QVERIFY(layout.rowRect(on.last()).bottom() + layout.rowRect(next).height() >
                    layout.contentRect().bottom());
    }
}

// Puts the widest figures into five rows: four-digit serials 998 to 1002, three-digit counts and a
// ratio of 335.135, and requires the checked columns to keep each on a single line.
void TestReportLayout::wideNumbersStayOnOneLine()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    addHeader(working);
    working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), reports::ratioCaption(0)}});
    // Serials from 998 on, ratios of three whole digits.
    QList<QVariantList> rows;
    for (int i = 0; i < 5; ++i)
        rows << QVariantList{998 + i,
                             studentName(i),
                             QStringLiteral("الأول"),
                             QStringLiteral("1"),
                             150,
                             160,
                             310,
                             150,
                             160,
                             310,
                             300,
                             320,
                             620,
                             335.135};
    working.insertMany(QStringLiteral("Report1"),
                       {"TTT", "Full_Name", "alsaf", "alfasel", "f1a", "f1b", "MF1", "f2a", "f2b",
                        "MF2", "ma", "Mb", "MMM", "Nsbah"},
                       rows);
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    const reports::ReportLayout &layout = doc->layout();
    // The last column, in which the ratio text is read below.
    const int last = layout.columnCount() - 1;
    for (int row = 0; row < layout.rowCount(); ++row) {
        for (int column : {0, 12, last}) {
            QCOMPARE(layout.cellLines(row, column), 1);
        }
    }
    // Row 4 has serial 998 + 4 = 1002, the only four-digit-wide serial past 999 checked by text;
    // the ratio comes out with all three decimals it was given.
    QCOMPARE(layout.cellText(4, 0), QStringLiteral("1002"));
    QCOMPARE(layout.cellText(4, last), QStringLiteral("335.135"));
    // Every row as high as a plain one: nothing wrapped.
    QCOMPARE(layout.rowRect(4).height(), layout.rowRect(0).height());
}

// Each template at 0, 1 and 95 rows, nine rows in all: an empty table, a single row and one long
// enough to need more pages.
void TestReportLayout::headerRowsRepeatedAndIntact_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    // addRow formats names such as "gshr.rpt, 95 rows".
    for (const char *t : {"repot1.rpt", "gshr.rpt", "gsnwy.rpt"}) {
        for (int rows : {0, 1, 95}) {
            QTest::addRow("%s, %d rows", t, rows) << QString::fromLatin1(t) << rows;
        }
    }
}

void TestReportLayout::headerRowsRepeatedAndIntact()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // The template's name decides which fill function writes the rows.
    if (name == QStringLiteral("repot1.rpt")) {
        QStringList names;
        for (int i = 0; i < rows; ++i)
            names << studentName(i);
        fillReport1(working, names);
    } else if (name == QStringLiteral("gshr.rpt")) {
        fillMonthly(working, rows);
    } else {
        fillAnnual(working, rows);
    }
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, name);
    const reports::ReportLayout &layout = doc->layout();
    checkPages(layout);
    // A table of 90 rows or more must spread over more than one page; of the counts used, only 95
    // is bound by it.
    QVERIFY(rows < 90 || layout.pageCount() > 1);

    // header holds the template's placed header cells, each with a grid row and a rowSpan;
    // headerCellRects(page) gives one rectangle per cell in the same order, which the size
    // comparison checks.
    const QList<reports::PlacedHeaderCell> &header = layout.content().header;
    const QList<QRectF> first = layout.headerCellRects(0);
    QCOMPARE(first.size(), header.size());
    const QRectF table = layout.tableRect(0);
    // headerBottom starts at the table's top, so a header without cells ends where the table
    // starts; otherwise it is the lowest bottom edge of any header cell.
    double headerBottom = table.top();
    for (const QRectF &r : first)
        headerBottom = qMax(headerBottom, r.bottom());
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QRectF r = first.at(i);
        // Inside the table, as high as its caption's lines need, and a cell
        // over the last header row reaches the header's bottom.
        QVERIFY(r.left() >= table.left() - 0.01 && r.right() <= table.right() + 0.01);
        // Each caption line needs at least 30 units of height, so a caption of two lines must be
        // at least 60 high; the caption is printed on failure.
        QVERIFY2(r.height() >= layout.headerLines(int(i)) * 30, qPrintable(header.at(i).caption));
        // Only an empty caption may take no lines.
        QVERIFY(layout.headerLines(int(i)) >= 1 || header.at(i).caption.isEmpty());
        // rowsBelow is the header's number of grid rows: for cells at row 0 span 2, row 0 span 1
        // and row 1 span 1 it is 2, and the cells ending at 2, the spanning one and the one on row
        // 1, must reach headerBottom.
        int rowsBelow = 0;
        for (const reports::PlacedHeaderCell &h : header)
            rowsBelow = qMax(rowsBelow, h.row + h.rowSpan);
        if (header.at(i).row + header.at(i).rowSpan == rowsBelow)
            QCOMPARE(r.bottom(), headerBottom);
    }
    // The same header rows at the top of the table on every page.
    for (int page = 1; page < layout.pageCount(); ++page) {
        const QList<QRectF> again = layout.headerCellRects(page);
        if (again.isEmpty()) // a last page holding only the lines under the table
            continue;
        QCOMPARE(again.size(), first.size());
        // A later page's header may start at a different height, so each of its rectangles is
        // compared to the first page's moved by the same vertical shift; a shift of -200 moves
        // every cell 200 units up.
        const double shift = again.first().top() - first.first().top();
        for (qsizetype i = 0; i < first.size(); ++i)
            QCOMPARE(again.at(i), first.at(i).translated(0, shift));
        // The first body row of the page starts right under the shifted header.
        QCOMPARE(layout.rowRect(layout.rowsOnPage(page).first()).top(), headerBottom + shift);
    }
    // With no rows an empty note takes the body's place directly under the header and must fit the
    // content area.
    if (rows == 0) {
        const QRectF note = layout.emptyNoteRect();
        QVERIFY(!note.isNull());
        QCOMPARE(note.top(), headerBottom);
        QVERIFY(note.bottom() <= layout.contentRect().bottom());
        // The sentence stands inside its row: no rule crosses its letters.
        const QRectF ink = layout.emptyNoteTextRect();
        QVERIFY(!ink.isEmpty());
        QVERIFY2(ink.top() > note.top() && ink.bottom() < note.bottom(),
                 qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(note.top())
                                .arg(note.bottom())));
        // The note's sentence must appear in the document's plain text, and the whole report must
        // fit one page.
        QVERIFY(doc->toPlainText().contains(QStringLiteral("لا يوجد طلاب")));
        QCOMPARE(layout.pageCount(), 1);
    } else {
        // With rows, the first row starts right under the header on page 0.
        QCOMPARE(layout.rowRect(0).top(), headerBottom);
    }
}

namespace {

// The three templates that print a table of students, as test rows.
void addTableTemplates()
{
    // Adds only the name column; tests using these rows pick the fill function by comparing the
    // name.
    QTest::addColumn<QString>("name");
    QTest::newRow("ratio report") << QStringLiteral("repot1.rpt");
    QTest::newRow("monthly sheet") << QStringLiteral("gshr.rpt");
    QTest::newRow("annual record") << QStringLiteral("gsnwy.rpt");
}

} // namespace

void TestReportLayout::thirtyStudentsOnOnePage_data()
{
    addTableTemplates();
}

void TestReportLayout::thirtyStudentsOnOnePage()
{
    QFETCH(QString, name);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    if (name == QStringLiteral("repot1.rpt")) {
        QStringList names;
        for (int i = 0; i < 30; ++i)
            names << studentName(i);
        fillReport1(working, names);
    } else if (name == QStringLiteral("gshr.rpt")) {
        fillMonthly(working, 30);
    } else {
        fillAnnual(working, 30);
    }
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, name);
    // Thirty rows of every template must fit a single landscape page.
    QCOMPARE(doc->layout().rowCount(), 30);
    QCOMPARE(doc->pages(), 1);
    QCOMPARE(doc->pageLayout().orientation(), QPageLayout::Landscape);
    // Names and figures at 9 pt or more.
    const reports::ReportTemplate &t = doc->content().layout;
    for (const reports::ReportColumn &c : t.table.columns) {
        const reports::FontSpec base =
            c.kind == reports::CellKind::Number ? t.numberFont : t.textFont;
        QVERIFY(c.font.over(t.table.bodyFont.over(base)).pointSize >= 9);
    }
}

void TestReportLayout::overlongNameIsCut()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    QString huge;
    // Builds a name of exactly 100000 characters from studentName values chosen by the current
    // length modulo 97; the third row is 100000 copies of one Arabic letter, with no space at
    // which to break.
    while (huge.size() < 100000)
        huge += studentName(int(huge.size() % 97)) + QLatin1Char(' ');
    huge.truncate(100000);
    fillReport1(working, {huge, studentName(1), QString(100000, QChar(0x0645))});
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    const reports::ReportLayout &layout = doc->layout();
    // maxLines is the template's limit on lines in a body cell; both huge names must reach it
    // exactly and be shortened well below 1000 characters.
    const int maxLines = doc->content().layout.table.maxLines;
    for (int row : {0, 2}) {
        QCOMPARE(layout.cellLines(row, 1), maxLines);
        QVERIFY(layout.cellText(row, 1).size() < 1000);
        // Cut with an ellipsis (three dots where the font has no ellipsis sign).
        const QString shown = layout.cellText(row, 1);
        QVERIFY(shown.endsWith(QChar(0x2026)) || shown.endsWith(QStringLiteral("...")));
    }
    // The short name between them is printed whole, untouched by the cuts around it.
    QCOMPARE(layout.cellText(1, 1), studentName(1));
    checkPages(layout);
    // Since each cut row stops at maxLines, the three rows still fit on one page.
    QCOMPARE(doc->pages(), 1);
}

// For each sheet: three students with only the last long; 45 students long from row 15, enough to
// pass the first page's end; and four students where row 1 gets a name of 5000 characters or more
// and row 3 is long.
void TestReportLayout::sheetsPrintLongNamesWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("longFrom"); // rows from here have long names
    QTest::addColumn<int>("hugeRow");  // a name no page can hold; -1 none
    for (const char *t : {"gshr.rpt", "gsnwy.rpt"}) {
        QTest::addRow("%s, one long name", t) << QString::fromLatin1(t) << 3 << 2 << -1;
        QTest::addRow("%s, long names over the page end", t)
            << QString::fromLatin1(t) << 45 << 15 << -1;
        QTest::addRow("%s, a name longer than a page", t) << QString::fromLatin1(t) << 4 << 3 << 1;
    }
}

// The sheets print a long name whole, wrapped within its row, and the row
// moves whole to the next page; only a name no page could hold is cut.
void TestReportLayout::sheetsPrintLongNamesWhole()
{
    QFETCH(QString, name);
    QFETCH(int, students);
    QFETCH(int, longFrom);
    QFETCH(int, hugeRow);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    const bool monthly = name == QStringLiteral("gshr.rpt");
    if (monthly)
        fillMonthly(working, students);
    else
        fillAnnual(working, students);
    QStringList names;
    for (int i = 0; i < students; ++i) {
        // Row hugeRow starts empty and grows by studentName pieces and spaces until it has 5000
        // characters or more; rows from longFrom get longerName and the rest plain names.
        QString n = i == hugeRow ? QString() : i >= longFrom ? longerName(i) : studentName(i);
        while (i == hugeRow && n.size() < 5000)
            n += studentName(int(n.size() % 31)) + QLatin1Char(' ');
        // trimmed() drops the trailing space, so names.at(row) is exactly the text the cell must
        // show.
        names << n.trimmed();
        // The fill functions wrote plain names first; the UPDATE replaces them, monthly rows found
        // by their TTT serial i + 1 and annual rows by rowid i + 1.
        working.exec(monthly ? QStringLiteral("UPDATE GhyabSHR SET Full_Name = ? WHERE TTT = ?")
                             : QStringLiteral("UPDATE GhyabSnh SET FullName = ? WHERE rowid = ?"),
                     {names.last(), i + 1});
    }
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, name);
    const reports::ReportLayout &layout = doc->layout();
    QCOMPARE(layout.rowCount(), students);
    checkPages(layout);
    // Rows before longFrom keep plain names and are not checked here.
    for (int row = longFrom; row < students; ++row) {
        const QString shown = layout.cellText(row, 1);
        // A cut name ends with an ellipsis and its row stays within one page's content height.
        if (row == hugeRow) {
            QVERIFY(shown.endsWith(QChar(0x2026)) || shown.endsWith(QStringLiteral("...")));
            QVERIFY(layout.rowRect(row).height() <= layout.contentRect().height());
            continue;
        }
        // A long name comes back unchanged, spread over at least three lines.
        QCOMPARE(shown, names.at(row));
        QVERIFY2(layout.cellLines(row, 1) >= 3, qPrintable(shown));
        // The other cells of the row share its height.
        QCOMPARE(layout.cellRect(row, 2).height(), layout.rowRect(row).height());
    }
    // With 45 students and long names from row 15, the table must run onto a second page.
    if (students > 40)
        QVERIFY(layout.pageCount() > 1);
}

// Each template twice: painted by the layout itself and drawn from the written PDF by pdftoppm.
void TestReportLayout::textCentredInCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pdf"); // the PDF as a viewer shows it, else the painted page
    for (const char *t : {"repot1.rpt", "gshr.rpt", "gsnwy.rpt"}) {
        QTest::addRow("%s, painted", t) << QString::fromLatin1(t) << false;
        QTest::addRow("%s, PDF", t) << QString::fromLatin1(t) << true;
    }
}

// On the painted page and in the PDF (as poppler draws it) the ink of every
// header caption and of the first rows' cells is as far from the cell's top
// rule as from its bottom one: digits and short words do not sit high, nor
// names with tall letters and deep tails.
void TestReportLayout::textCentredInCells()
{
    QFETCH(QString, name);
    QFETCH(bool, pdf);
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    // Only the PDF rows need poppler; the painted rows run without it.
    if (pdf && pdftoppm.isEmpty())
        QSKIP("poppler-utils is not installed");
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // Names with tall letters (alef, lam) and deep tails (ي, ر, ع).
    const QStringList names = {QStringLiteral("إبراهيم عبدالله الأحمدي"), longName(1),
                               QStringLiteral("سلطان ماجد العتيبي")};
    // Only repot1.rpt shows these three names; the sheets print the plain names their fill
    // functions write.
    if (name == QStringLiteral("repot1.rpt"))
        fillReport1(working, names);
    else if (name == QStringLiteral("gshr.rpt"))
        fillMonthly(working, 3);
    else
        fillAnnual(working, 3);
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, name);
    const reports::ReportLayout &layout = doc->layout();
    QImage page;
    if (pdf) {
        // At the layout's own 300 dpi, so that the cells stand where the layout puts them.
        const QDir dir(fx.workDir());
        QVERIFY(doc->writePdf(dir.filePath(QStringLiteral("report.pdf"))));
        QProcess ppm;
        // Draws only page 1 (-f 1 -l 1) at 300 dpi; -singlefile names the output page.png without
        // a page-number suffix.
        ppm.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                             QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                             QStringLiteral("1"), QStringLiteral("-singlefile"),
                             dir.filePath(QStringLiteral("report.pdf")),
                             dir.filePath(QStringLiteral("page"))});
        QVERIFY(ppm.waitForFinished() && ppm.exitCode() == 0);
        page = QImage(dir.filePath(QStringLiteral("page.png")));
        // The image must match the layout's paper size within about a pixel, since the cell
        // rectangles below are used directly as pixel coordinates.
        const QSizeF paper = layout.paperSize();
        QVERIFY2(qAbs(page.width() - paper.width()) < 2 && qAbs(page.height() - paper.height()) < 2,
                 qPrintable(QStringLiteral("%1x%2").arg(page.width()).arg(page.height())));
    } else {
        page = layout.pageImage(0, 1.0); // the layout's own 300 dpi
    }

    // The header cells of page 0 and every body cell are all measured.
    QList<QRectF> cells = layout.headerCellRects(0);
    for (int row = 0; row < layout.rowCount(); ++row)
        for (int c = 0; c < layout.columnCount(); ++c)
            cells << layout.cellRect(row, c);
    int measured = 0;
    for (const QRectF &cell : std::as_const(cells)) {
        // Inside the rules (2.5 px wide on the cell's edges); the rows of the
        // image where anything is inked.
        const QRect inner = cell.toAlignedRect().adjusted(5, 3, -5, -3);
        int first = -1;
        int last = -1;
        // In each pixel row the first pixel with gray below 140 marks the row as inked and ends
        // that row's scan; first keeps the topmost inked row, last the lowest.
        for (int y = inner.top(); y <= inner.bottom(); ++y) {
            for (int x = inner.left(); x <= inner.right(); ++x) {
                if (qGray(page.pixel(x, y)) < 140) {
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
            }
        }
        if (first < 0)
            continue; // an empty cell
        ++measured;
        // above runs from the cell's top to the first ink, below from just under the last inked
        // row to the cell's bottom; a 90-high cell allows a difference of max(4, 9) = 9, a 30-high
        // cell 4.
        const double above = first - cell.top();
        const double below = cell.bottom() - (last + 1);
        QVERIFY2(qAbs(above - below) <= qMax(4.0, 0.1 * cell.height()),
                 qPrintable(QStringLiteral("cell at %1,%2: %3 px above the ink, %4 below")
                                .arg(cell.left())
                                .arg(cell.top())
                                .arg(above)
                                .arg(below)));
    }
    // More than 20 cells must hold ink, so a blank page or misplaced rectangles cannot pass by
    // skipping every cell.
    QVERIFY(measured > 20);
}

void TestReportLayout::studyDaysUnderTheTitle()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    addHeader(working);
    addTotal(working, QStringLiteral("سعد محمد علي الحربي"), 20);
    // buildRatioReport gets ratio kind 0, an options list and the terms' days 88 and 97;
    // writeHeading writes its result into the working database, where the render finds it, and 88
    // + 97 = 185 is the total the second title must show.
    reports::writeHeading(working,
                          reports::buildRatioReport(working, 0, {{}, {}, false, true}, {88, 97}));
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    const QList<reports::TextLine> &titles = doc->content().titles;
    // Exactly two titles: the ratio caption, then one line naming both terms' days and their sum.
    QCOMPARE(titles.size(), 2);
    QCOMPARE(titles.at(0).text, reports::ratioCaption(0));
    for (const QString &part : {QStringLiteral("الفصل الأول 88"), QStringLiteral("الفصل الثاني 97"),
                                QStringLiteral("المجموع 185")})
        QVERIFY2(titles.at(1).text.contains(part), qPrintable(titles.at(1).text));
}

// Words each template's extracted text must contain, among them figures the fill functions wrote,
// such as 185 for repot1 and 110 for gsnwy.
void TestReportLayout::pdfTextAndMetadata_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("repot1") << QStringLiteral("repot1.rpt")
                            << QStringList{"تقرير",    "عام", "الغياب", "نسبة", "مدرسة",  "الرياض",
                                           "القحطاني", "185", "1447",   "مدير", "التوقيع"};
    QTest::newRow("gshr") << QStringLiteral("gshr.rpt")
                          << QStringList{"كشف", "متابعة", "رمضان", "القحطاني",
                                         "+12", "أيام",   "أخرى",  "التوقيع"};
    QTest::newRow("gsnwy") << QStringLiteral("gsnwy.rpt")
                           << QStringList{"سجل",  "السنوي",  "محرم",     "صفر",
                                          "ربيع", "المجموع", "القحطاني", "110"};
}

void TestReportLayout::pdfTextAndMetadata()
{
    QFETCH(QString, name);
    QFETCH(QStringList, words);
    // Both tools are needed; either missing skips the row.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdftotext.isEmpty() || pdfinfo.isEmpty())
        QSKIP("poppler-utils is not installed");
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    if (name == QStringLiteral("repot1.rpt"))
        fillReport1(working, {studentName(0), studentName(1)});
    else if (name == QStringLiteral("gshr.rpt"))
        fillMonthly(working, 3);
    else
        fillAnnual(working, 3);
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, name);
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("report.pdf"));
    QVERIFY(doc->writePdf(pdf));

    // The letters come back plain, not as the joined forms drawn.
    const QString extracted = pdfText(pdftotext, pdf);
    for (const QString &word : words)
        QVERIFY2(extracted.contains(word), qPrintable(word));

    QProcess info;
    info.start(pdfinfo, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    QVERIFY(info.waitForFinished());
    const QString meta = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo pads each field name with spaces to a fixed column, so the Creator line is matched
    // by the exact padding or by a regex allowing any whitespace before the name and a line end
    // after it.
    QVERIFY2(meta.contains(QStringLiteral("Creator:") + QStringLiteral("         Tavrin")) ||
                 meta.contains(QRegularExpression(QStringLiteral("Creator:\\s+Tavrin\\n"))),
             qPrintable(meta));
    // The title is escaped so that any character in it with a regex meaning matches literally.
    QVERIFY2(meta.contains(QRegularExpression(QStringLiteral("Title:\\s+") +
                                              QRegularExpression::escape(doc->title()))),
             qPrintable(meta));
    // An empty title would let the Title regex above match any Title line, so it is ruled out
    // here.
    QVERIFY(!doc->title().isEmpty());
}

void TestReportLayout::mirroredSignsRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("read");  // what the text layer gives
    QTest::addColumn<QString>("never"); // what a sign read wrongly gives
    // On a right-to-left line the shaper draws "<" with the glyph of ">".
    // A glyph drawn so only reads as the sign the text had, in logical
    // order; one also drawn for its own sign in the file (here the Latin
    // words' brackets and tags) reads as the sign it shows, wherever it stands.
    QTest::newRow("tags in a right-to-left line")
        << QStringLiteral("<u>Authority</u> سالم") << QStringLiteral("<u>Authority</u")
        << QStringLiteral(">u>Authority");
    // In each row never is what the text would read if a drawn glyph carried the other sign's
    // text, such as ">u>" for the opening tag.
    QTest::newRow("brackets on both sides") << QStringLiteral("(محمد) x(y) [z] علي")
                                            << QStringLiteral("x(y) [z") << QStringLiteral("x(y( ");
    QTest::newRow("brackets right to left only")
        << QStringLiteral("سالم (محمد) [علي] {فهد}") << QStringLiteral("(محمد) [علي] {فهد}")
        << QStringLiteral(")محمد(");
    QTest::newRow("brackets round figures")
        << QStringLiteral("سالم (12 يوم)") << QStringLiteral("(12 يوم)") << QStringLiteral(")12");
}

// A clerk who copies or searches a name in brackets finds it as written
// where the file allows it: one glyph has one text throughout a file.
void TestReportLayout::mirroredSignsRead()
{
    QFETCH(QString, name);
    QFETCH(QString, read);
    QFETCH(QString, never);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("poppler-utils is not installed");
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // The sign-bearing text goes in the name of row 0, with a plain name in row 1.
    fillReport1(working, {name, studentName(1)});
    QVERIFY(data::installTemplates(fx.workDir()));
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("report.pdf"));
    QVERIFY(render(fx, QStringLiteral("repot1.rpt"))->writePdf(pdf));
    const QString extracted = pdfText(pdftotext, pdf);
    // pdftotext marks runs of another direction and moves a blank at their
    // edges: both go before comparing.
    const auto plain = [](QString text) {
        return text.remove(QRegularExpression(QStringLiteral("[\\s\\x{202A}-\\x{202E}]")));
    };
    // In the same extraction the correct reading must be present and the mirrored one absent.
    QVERIFY2(plain(extracted).contains(plain(read)), qPrintable(extracted));
    QVERIFY2(!plain(extracted).contains(plain(never)), qPrintable(extracted));
}

void TestReportLayout::ligaturesFoundInPdf_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("words");
    // Lam with alef and the word of God are single glyphs of the print font.
    QTest::newRow("students") << QStringList{QStringLiteral("عبدالله سلطان عبدالإله الشلاحي"),
                                             studentName(3)}
                              << QStringList{"عبدالله", "سلطان",  "عبدالإله", "الشلاحي",
                                             "الإدارة", "الطلاب", "الأول"};
    // With no names the report has no rows, and the note and the fixed template words must still
    // be found.
    QTest::newRow("none") << QStringList{} << QStringList{"لا يوجد", "الإدارة", "الطلاب"};
}

void TestReportLayout::ligaturesFoundInPdf()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, words);
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftotext.isEmpty() || pdftoppm.isEmpty())
        QSKIP("poppler-utils is not installed");
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillReport1(working, names);
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    const QDir dir(fx.workDir());
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(doc->writePdf(pdf));

    const QString extracted = pdfText(pdftotext, pdf);
    for (const QString &word : words)
        QVERIFY2(extracted.contains(word), qPrintable(word + QLatin1Char('\n') + extracted));

    // The mended file draws the very pages that Qt's writer draws of the
    // report's lines.
    QBuffer plain;
    QVERIFY(plain.open(QIODevice::WriteOnly));
    QVERIFY(doc->paintPdf(&plain, nullptr));
    QBuffer painted;
    QVERIFY(painted.open(QIODevice::WriteOnly));
    reports::PdfGlyphText glyphs;
    QVERIFY(doc->paintPdf(&painted, &glyphs));
    // Writes the bytes to name.pdf, draws its first page at 100 dpi to name.png and loads it; a
    // failed write gives a null image, and a failed drawing shows up as a null or different image.
    const auto pixels = [&](const QByteArray &bytes, const QString &name) {
        const QString in = dir.filePath(name + QStringLiteral(".pdf"));
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return QImage();
        file.close();
        QProcess ppm;
        ppm.start(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                             QStringLiteral("-singlefile"), in, dir.filePath(name)});
        ppm.waitForFinished();
        return QImage(dir.filePath(name + QStringLiteral(".png")));
    };
    // The reference must draw; withGlyphText rewrites the painted bytes with the collected pages,
    // and the result must look pixel for pixel the same as the untouched output.
    const QImage before = pixels(plain.data(), QStringLiteral("qt"));
    const QImage after =
        pixels(reports::withGlyphText(painted.data(), glyphs.pages()), QStringLiteral("mended"));
    QVERIFY(!before.isNull());
    QCOMPARE(after, before);
}

void TestReportLayout::glyphTextsReadWhole_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    const QString print = QStringLiteral("Noto Naskh Arabic");
    const QString screen = QStringLiteral("Noto Sans Arabic");
    QTest::newRow("plain name") << print << QStringLiteral("محمد سعد فهد العتيبي");
    QTest::newRow("word of God") << print << QStringLiteral("عبدالله سلطان الشلاحي");
    QTest::newRow("lam-alef") << print << QStringLiteral("صلاح بلال علاء");
    QTest::newRow("marks") << print << QStringLiteral("مُحَمَّد سَعْد");
    QTest::newRow("digits") << print << QStringLiteral("1447");
    QTest::newRow("mixed") << print << QStringLiteral("الصف 3 أ (12 طالباً)");
    QTest::newRow("latin") << print << QStringLiteral("Tavrin 1.0");
    QTest::newRow("spaces") << print << QStringLiteral("  عبد   الرحمن  ");
    QTest::newRow("screen face") << screen << QStringLiteral("عبدالله صلاح الدين 12");
}

// Pieces of plain text are read whole; what each glyph stands for is what
// asking the layout letter by letter gives.
void TestReportLayout::glyphTextsReadWhole()
{
    QFETCH(QString, font);
    QFETCH(QString, text);
    QTextLayout layout(text, QFont(font, 14));
    layout.setTextOption(QTextOption(Qt::AlignRight));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<reports::PdfGlyph> whole = reports::glyphTexts(layout, 0);
    QVERIFY(!whole.isEmpty());
    // The list read in whole pieces must equal what the call with true gives.
    QCOMPARE(whole, reports::glyphTexts(layout, 0, true));
}

void TestReportLayout::newGlyphsOnLaterPagesMapped_data()
{
    // first goes on row 0 and later on row 60 of 120, halfway through the table.
    QTest::addColumn<QString>("first"); // the name on the first row
    QTest::addColumn<QString>("later"); // the name on a page in the middle
    QTest::addColumn<QString>("read");  // what pdftotext must find of it
    QTest::newRow("letters seen nowhere before")
        << studentName(0) << QStringLiteral("ظافر لؤي") << QStringLiteral("ظافر لؤي");
    QTest::newRow("lam-alef forms seen nowhere before")
        << studentName(0) << QStringLiteral("ظلال آلاء لإياس") << QStringLiteral("ظلال آلاء لإياس");
    QTest::newRow("Latin letters")
        << studentName(0) << QStringLiteral("Zoë Quixote") << QStringLiteral("Zoë Quixote");
    // Brackets drawn mirrored on the first page, then for their own signs
    // with glyphs all seen before: the later page still changes their maps.
    QTest::newRow("brackets first mirrored, then not")
        << QStringLiteral("(سالم) Ali Q") << QStringLiteral("Ali (Q) x")
        << QStringLiteral("Ali (Q) x");
}

// Only the pages that show something not seen before are read back: a name
// on a later page (not the last, whose signatures are new anyway) whose
// glyphs appear nowhere earlier still reads back whole, and the maps are
// those that reading every page gives.
void TestReportLayout::newGlyphsOnLaterPagesMapped()
{
    QFETCH(QString, first);
    QFETCH(QString, later);
    QFETCH(QString, read);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    QStringList names{first};
    for (int i = 1; i < 120; ++i)
        names << (i == 60 ? later : studentName(i));
    fillReport1(working, names);
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    // At least four pages are needed for row 60 to stand away from both ends.
    QVERIFY(doc->pages() >= 4);
    QBuffer painted;
    QVERIFY(painted.open(QIODevice::WriteOnly));
    reports::PdfGlyphText glyphs;
    QVERIFY(doc->paintPdf(&painted, &glyphs));
    // The text-map update built from the painted bytes must not be empty and must equal what the
    // call with true gives.
    const QByteArray update = reports::glyphTextUpdate(painted.data(), glyphs);
    QVERIFY(!update.isEmpty());
    QCOMPARE(update, reports::glyphTextUpdate(painted.data(), glyphs, true));

    // The map comparison runs without poppler; only reading the text back needs pdftotext, so the
    // skip comes after it.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("poppler-utils is not installed");
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("report.pdf"));
    QVERIFY(doc->writePdf(pdf));
    const QString extracted = pdfText(pdftotext, pdf);
    // On failure only the last 2000 characters are printed, to keep the message short.
    QVERIFY2(extracted.contains(read), qPrintable(extracted.right(2000)));
}

void TestReportLayout::unreadablePdfLeftAsItIs_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("empty") << "empty";
    QTest::newRow("not a PDF") << "text";
    QTest::newRow("cut in half") << "half";
    QTest::newRow("cross-reference off") << "xref";
    QTest::newRow("a page fewer recorded") << "pages";
    QTest::newRow("stream cut") << "stream";
}

// The text maps are mended only where the file reads as Qt writes it; any
// other file is given back untouched, never a broken one.
void TestReportLayout::unreadablePdfLeftAsItIs()
{
    QFETCH(QString, damage);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillReport1(working, {QStringLiteral("عبدالله سلطان الشلاحي")});
    QVERIFY(data::installTemplates(fx.workDir()));
    const auto doc = render(fx, QStringLiteral("repot1.rpt"));
    QBuffer painted;
    QVERIFY(painted.open(QIODevice::WriteOnly));
    reports::PdfGlyphText glyphs;
    QVERIFY(doc->paintPdf(&painted, &glyphs));
    QByteArray pdf = painted.data();
    QList<QList<reports::PdfGlyph>> pages = glyphs.pages();
    // Undamaged, the file does change, so a result equal to the input below means withGlyphText
    // refused it rather than had nothing to do.
    QVERIFY(reports::withGlyphText(pdf, pages) != pdf); // the whole file is mended

    // Damages: clear the bytes, replace them with a few bare PDF keywords, cut the file in half,
    // mark cross-reference entries x instead of n, record one extra empty page of glyphs so the
    // count no longer matches the file, or misspell /Length so streams lose their lengths.
    if (damage == QStringLiteral("empty"))
        pdf.clear();
    else if (damage == QStringLiteral("text"))
        pdf = "startxref\n12\n%%EOF\nxref\n0 1\n";
    else if (damage == QStringLiteral("half"))
        pdf.truncate(pdf.size() / 2);
    else if (damage == QStringLiteral("xref"))
        pdf.replace(" 00000 n", " 00000 x");
    else if (damage == QStringLiteral("pages"))
        pages.emplaceBack();
    else if (damage == QStringLiteral("stream"))
        pdf.replace("/Length", "/Lenght");
    QCOMPARE(reports::withGlyphText(pdf, pages), pdf);
}

void TestReportLayout::cancelledPdfLeavesNoFile()
{
    SchoolFixture fx;
    const auto doc = generalReport(fx, 100);
    QVERIFY(doc);
    QVERIFY(doc->pages() >= 3);
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("stopped.pdf"));
    QList<int> told;
    // The progress callback gets pages done and the total and returns whether to go on; returning
    // false at done = 2 stops the write, so writePdf reports failure.
    QVERIFY(!doc->writePdf(pdf, [&told](int done, int total) {
        told << done << total;
        return done < 2;
    }));
    // Called once per finished page: after page 1 it goes on, after page 2 it stops, so told is 1,
    // total, 2, total and no third call follows.
    QCOMPARE(told, (QList<int>{1, doc->pages(), 2, doc->pages()}));
    // The stopped write leaves no partial file at the path.
    QVERIFY(!QFile::exists(pdf));
}

void TestReportLayout::formerTemplatesReplaced()
{
    SchoolFixture fx;
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("gshr.rpt"));
    QDir().mkpath(fx.workDir());
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // An old-form template with a [body] section and no [table].
    old.write("[page]\norientation = landscape\n[body]\n<html></html>\n");
    old.close();
    // Installing moves it aside to gshr.rpt.old and writes the present template, which has [table]
    // and no [body].
    QVERIFY(data::installTemplates(fx.workDir()));
    QVERIFY(QFile::exists(path + QStringLiteral(".old")));
    // Gives an empty array when the file cannot be opened, which then fails the checks.
    const auto read = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray text = read();
    QVERIFY(text.contains("[table]"));
    QVERIFY(!text.contains("[body]"));
    // A template of the present form, edited by the user, stays as it is.
    QFile edited(path);
    // The appended line keeps the present form, so a second install must leave the file as the
    // user left it.
    QVERIFY(edited.open(QIODevice::Append));
    edited.write("# edited\n");
    edited.close();
    QVERIFY(data::installTemplates(fx.workDir()));
    QVERIFY(read().endsWith("# edited\n"));
}

void TestReportLayout::previewPagesAndKeys()
{
    SchoolFixture fx;
    // 200 students must give at least five pages.
    auto doc = generalReport(fx, 200);
    QVERIFY(doc);
    const int pages = doc->pages();
    QVERIFY(pages >= 5);
    testsupport::ScriptedDialogs dialogs;
    // The window takes the document; doc is empty after the move, which is why pages was read
    // before it.
    reports::PreviewWindow preview(std::move(doc), &dialogs, nullptr);
    preview.resize(1000, 700);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *box = preview.findChild<QSpinBox *>(QStringLiteral("pageBox"));
    QVERIFY(box);
    QCOMPARE(box->value(), 1);
    // Finds a button by object name and left-clicks it; a missing button fails the test, though
    // QVERIFY only leaves the lambda.
    const auto click = [&](const char *name) {
        auto *b = preview.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    click("nextPageButton");
    QCOMPARE(box->value(), 2);
    QCOMPARE(preview.currentPage(), 2);
    click("lastPageButton");
    QCOMPARE(box->value(), pages);
    click("firstPageButton");
    QCOMPARE(box->value(), 1);
    QCOMPARE(preview.currentPage(), 1);
    click("previousPageButton"); // stays on the first page
    QCOMPARE(box->value(), 1);
    // Setting the spin box directly moves the view to that page too.
    box->setValue(3);
    QCOMPARE(preview.currentPage(), 3);

    auto *scroll = preview.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    click("fitWidthButton");
    // Fit width makes the page no wider than the viewport and at most 2 * 16 + 4 = 36 narrower.
    const int room = scroll->viewport()->width();
    QVERIFY(preview.pageView()->pageRect(0).width() <= room);
    QVERIFY(preview.pageView()->pageRect(0).width() >= room - 2 * 16 - 4);
    QCOMPARE(preview.currentPage(), 3); // the same page stays in view
    // Fit page must fit both the viewport's height and its width.
    click("fitPageButton");
    QVERIFY(preview.pageView()->pageRect(0).height() <= scroll->viewport()->height());
    QVERIFY(preview.pageView()->pageRect(0).width() <= scroll->viewport()->width());

    // Ctrl+S saves (its file asked through the dialogs) and Ctrl+P prints
    // (through the chooser the print dialog stands for).
    const QString saved = QDir(fx.workDir()).filePath(QStringLiteral("saved.pdf"));
    // chooseNext queues the file the next save dialog returns.
    dialogs.chooseNext(saved);
    QTest::keyClick(&preview, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(QFileInfo(saved).size() > 1000);
    // A message titled with the word checked here must follow the save.
    QCOMPARE(dialogs.last().title, QStringLiteral("تمام"));
    const QString printed = QDir(fx.workDir()).filePath(QStringLiteral("printed.pdf"));
    // The chooser takes the print dialog's place: it sends output to a PDF file, picks pages 2 to
    // 3 and returns true to go ahead.
    preview.setPrinterChooser([&](QPrinter &printer, int &from, int &to) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        from = 2;
        to = 3;
        return true;
    });
    QTest::keyClick(&preview, Qt::Key_P, Qt::ControlModifier);
    QVERIFY(QFileInfo(printed).size() > 1000);
    testsupport::saveScreenshot(&preview, QStringLiteral("PreviewWindow-pages"));
}

// Saving a long report shows its progress; "إلغاء" stops it and leaves no file.
void TestReportLayout::previewSaveCanBeCancelled()
{
    SchoolFixture fx;
    auto doc = generalReport(fx, 400);
    QVERIFY(doc);
    const int pages = doc->pages();
    // 400 students must give more pages than kProgressPages, so that saving opens the progress
    // window.
    QVERIFY(pages > reports::PreviewWindow::kProgressPages);
    testsupport::ScriptedDialogs dialogs;
    reports::PreviewWindow preview(std::move(doc), &dialogs, nullptr);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));

    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("stopped.pdf"));
    dialogs.chooseNext(pdf);
    // The progress window keeps events flowing while it is shown: the click
    // on its cancel button lands between two pages.
    int shownMaximum = -1;
    // A zero-delay timer runs at the next event loop turn, which the progress window gives; with
    // no progress window yet the lambda does nothing and shownMaximum stays -1, failing the check
    // below.
    QTimer::singleShot(0, &preview, [&] {
        auto *progress = preview.findChild<QProgressDialog *>(QStringLiteral("progressWindow"));
        if (!progress)
            return;
        shownMaximum = progress->maximum();
        auto *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("إلغاء"));
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    // The click returns after the save has ended, so the checks below see its final state.
    preview.findChild<QPushButton *>(QStringLiteral("savePdfButton"))->click();
    // The progress window counted up to the page count.
    QCOMPARE(shownMaximum, pages);
    QVERIFY(!QFile::exists(pdf));
    QVERIFY(dialogs.messageTexts().isEmpty()); // not told as saved
    // The progress window is gone once cancelled.
    QVERIFY(!preview.findChild<QProgressDialog *>(QStringLiteral("progressWindow")));
}

// A file the window's check refuses is left as it is: nothing written,
// nothing delivered, the reason told.
void TestReportLayout::previewRefusesACheckedFile()
{
    SchoolFixture fx;
    auto doc = generalReport(fx, 3);
    QVERIFY(doc);
    testsupport::ScriptedDialogs dialogs;
    reports::PreviewWindow preview(std::move(doc), &dialogs, nullptr);
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("kept.pdf"));
    {
        // A file with known content, read again at the end to show it was not touched.
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("letters");
    }
    dialogs.chooseNext(pdf);
    QString asked;
    // The check gets the chosen path and returns a reason; returning one here refuses the file.
    preview.setDestinationCheck([&](const QString &file) {
        asked = file;
        return QStringLiteral("لا يُكتب فوقه");
    });
    bool delivered = false;
    // delivered would be set if the window reported a finished save through this callback.
    preview.setDelivered([&](const QString &, const QString &) { delivered = true; });
    preview.findChild<QPushButton *>(QStringLiteral("savePdfButton"))->click();
    // The check receives the absolute path of the chosen file.
    QCOMPARE(asked, QFileInfo(pdf).absoluteFilePath());
    QVERIFY(!delivered);
    // The reason is the only message shown.
    QCOMPARE(dialogs.messageTexts(), QStringList{QStringLiteral("لا يُكتب فوقه")});
    QFile kept(pdf);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("letters"));
}

// The next preview opens at the zoom and size the last one was closed with.
void TestReportLayout::previewKeepsZoomAndSize()
{
    // Clears the remembered zoom and size so that an earlier test or run cannot set the starting
    // values.
    ui::remembered::setPreviewZoom(0);
    ui::remembered::setPreviewSize({});
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillReport1(working, {studentName(1), studentName(2)});
    QVERIFY(data::installTemplates(fx.workDir()));
    testsupport::ScriptedDialogs dialogs;
    // Rounds the zoom to a whole percent, so 0.754 becomes 75, and the comparison avoids
    // floating-point noise.
    auto zoomText = [](const reports::PreviewWindow &w) {
        return qRound(w.pageView()->zoom() * 100);
    };
    int zoom = 0;
    QSize closedAt;
    {
        // The first window lives in its own block, so it is closed and destroyed before the next
        // one opens.
        reports::PreviewWindow first(render(fx, QStringLiteral("repot1.rpt")), &dialogs, nullptr);
        first.show();
        QVERIFY(QTest::qWaitForWindowExposed(&first));
        // A size the screen and the window's least width both allow.
        const QSize avail = QGuiApplication::primaryScreen()->availableGeometry().size();
        first.resize(qMax(first.minimumSizeHint().width(), avail.width() - 20),
                     avail.height() - 60);
        closedAt = first.size();
        // One zoom-out step moves the zoom away from where the window opened.
        QTest::mouseClick(first.findChild<QPushButton *>(QStringLiteral("zoomOutButton")),
                          Qt::LeftButton);
        zoom = zoomText(first);
        // Closing through the window's button stores its zoom and size for the next preview.
        QTest::mouseClick(first.findChild<QPushButton *>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
    }
    reports::PreviewWindow next(render(fx, QStringLiteral("repot1.rpt")), &dialogs, nullptr);
    // The next window takes the same zoom and size before it is even shown.
    QCOMPARE(zoomText(next), zoom);
    QVERIFY(closedAt.isValid());
    QCOMPARE(next.size(), closedAt);
}

TAVRIN_TEST_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
