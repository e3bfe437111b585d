/*
 * Checks that report content turns into spreadsheet files that read back right: XLSX sheets, CSV
 * tables, the cellNumber parse that decides numeric cells, the "report" command line, the preview
 * window's save buttons, and PreviewSink's checks on which outputs it accepts. Each case fills a
 * fresh working database through the fill helpers, installs the templates, and gets ReportContent
 * from ReportEngine. The result is written with writeXlsx or writeCsv and read back: readWorkbook
 * unzips the XLSX parts into a cell map, and parseCsv splits the CSV text. Dialogs are answered by
 * ScriptedDialogs or by a zero-delay timer that finds the modal dialog once it is open.
 */
#include "Fixtures.h"
#include "SheetTestData.h"
#include "TestMain.h"
#include "WorkingFixture.h"

#include "ScriptedDialogs.h"

#include "cli/Runner.h"
#include "reports/PreviewWindow.h"
#include "reports/RatioReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"
#include "reports/ReportSink.h"
#include "ui/Remembered.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QXmlStreamReader>

using testsupport::SchoolFixture;

// QTest::addColumn and QFETCH can carry these two types only once they are declared as metatypes.
Q_DECLARE_METATYPE(reports::OutputKinds)
Q_DECLARE_METATYPE(reports::ReportId)

// The spreadsheet forms of the reports, read back from the written files.
class TestReportExport : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs each slot that has a matching _data slot once for every row that slot adds.
    void xlsxHoldsTheReport_data();
    void xlsxHoldsTheReport();
    void xlsxOfEmptyReport();
    void csvHoldsTheTable();
    void cellNumbers_data();
    void cellNumbers();
    void unwritableFile();
    void commandWritesFiles_data();
    void commandWritesFiles();
    void commandNeedsAFile();
    void previewSavesSpreadsheets();
    void sinkWritesTheFileAsked_data();
    void sinkWritesTheFileAsked();
    void sinkRefusesAnUndeclaredOutput_data();
    void sinkRefusesAnUndeclaredOutput();
    void sinkPrintsThroughThePrintDialog();
};

namespace {

// A name holding double quotes and a comma, so the CSV writer has to wrap the field in quotes and
// double the inner quotes.
const QString kQuoted = QStringLiteral("عبدالله \"أبو فهد\", الحربي");

// Three students give the ratio report rows: an ordinary name, kQuoted, and a name beginning with
// '='. The heading is built with band 0 and the study days 90 and 95, the same values the command
// rows pass as --band 0, --days1 90 and --days2 95.
void fillRatio(data::Database &working)
{
    reporttest::addHeader(working);
    reporttest::addTotals(working, QStringLiteral("سعد محمد علي الحربي"), QStringLiteral("الأول"),
                          QStringLiteral("أ"), 3, 10, 7, 8);
    reporttest::addTotals(working, kQuoted, QStringLiteral("الأول"), QStringLiteral("ب"), 0, 1, 0,
                          4);
    reporttest::addTotals(working, QStringLiteral("=فهد ناصر"), QStringLiteral("الثاني"),
                          QStringLiteral("أ"), 2, 0, 0, 0);
    reports::writeHeading(working,
                          reports::buildRatioReport(working, 0, {{}, {}, false, true}, {90, 95}));
}

void fillMonthly(data::Database &working)
{
    reporttest::addHeader(working);
    working.insert(QStringLiteral("anwan"),
                   {{QStringLiteral("AMM"),
                     QStringLiteral("كشف متابعة الغياب الشهري خلال شهر رمضان من عام 1447هـ")}});
    // This row has absences on d1, d2 and dmore, so the monthly table has non-empty number cells.
    working.insert(QStringLiteral("GhyabSHR"), {{QStringLiteral("TTT"), 1},
                                                {QStringLiteral("Full_Name"), kQuoted},
                                                {QStringLiteral("Athr"), 2},
                                                {QStringLiteral("d1"), 4},
                                                {QStringLiteral("d2"), 17},
                                                {QStringLiteral("dmore"), 3}});
    // Nothing in the month: empty cells, not zeros.
    working.insert(
        QStringLiteral("GhyabSHR"),
        {{QStringLiteral("TTT"), 2}, {QStringLiteral("Full_Name"), QStringLiteral("خالد")}});
}

void fillAnnual(data::Database &working)
{
    reporttest::addHeader(working);
    working.insert(
        QStringLiteral("anwan"),
        {{QStringLiteral("AMM"), QStringLiteral("سجل الغياب والتأخر السنوي للعام 1447هـ")}});
    // Four month names; the GhyabSnh row below has one value per month for each of these four.
    working.insert(QStringLiteral("shhoor"), {{QStringLiteral("shr1"), QStringLiteral("محرم")},
                                              {QStringLiteral("shr2"), QStringLiteral("صفر")},
                                              {QStringLiteral("shr3"), QStringLiteral("رجب")},
                                              {QStringLiteral("shr4"), QStringLiteral("شعبان")}});
    data::Row row{{QStringLiteral("FullName"), QStringLiteral("سعد علي")}};
    // Each field gets suffixes 1 to 4 holding the month number, for example ga1=1 through ga4=4.
    // The totals mga, mgb, mta and mtb are each 10.
    for (const char *f : {"ga", "gb", "ta", "tb"})
        for (int m = 1; m <= 4; ++m)
            row.insert(QLatin1String(f) + QString::number(m), m);
    for (const char *f : {"mga", "mgb", "mta", "mtb"})
        row.insert(QLatin1String(f), 10);
    working.insert(QStringLiteral("GhyabSnh"), row);
}

// Builds the content from the fixture's working database and the named template. The print date is
// fixed so every run gives the engine the same date.
reports::ReportContent contentOf(const SchoolFixture &fx, const QString &templateName)
{
    reports::ReportEngine engine(fx.locations().workingDbPath());
    engine.setPrintDate(QDate(2025, 9, 4));
    return engine.content(fx.locations().templatePath(templateName));
}

// A cell of the sheet as stored: its type attribute and value.
struct Cell
{
    QString type; // "s" shared string, "" number
    QString value;
    bool hasValue = false;
};

// The parts of a written workbook that the tests look at.
struct Workbook
{
    QString sheetXml;
    QString workbookXml;
    QHash<QPair<int, int>, Cell> cells; // (row, column), both from 0
    QStringList mergeRanges;
    // The text of the _xlnm.Print_Titles defined name in workbook.xml, or empty if there is none.
    QString printTitles;

    // A cell with no entry in the map gives an empty string, the same as a cell with no value.
    QString text(int row, int column) const { return cells.value({row, column}).value; }
};

// Streams one member of the zip archive through the unzip command. If the process does not finish
// within QProcess's default wait, or exits non-zero, the result is empty, so callers see a missing
// part as empty XML.
QString unzipped(const QString &zip, const QString &member)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, member});
    if (!unzip.waitForFinished() || unzip.exitCode() != 0)
        return {};
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// Turns an A1-style reference into a 0-based (row, column) pair. The letters are read as base 26
// with A=1, and the digits that follow are the row. "B3" gives column 2 and row 3, so (2, 1).
// "AA10" gives column 1*26+1=27, so (9, 26). Only uppercase letters map right.
QPair<int, int> cellPlace(const QString &ref)
{
    int column = 0;
    int i = 0;
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        column = column * 26 + (ref.at(i).unicode() - 'A' + 1);
    return {ref.mid(i).toInt() - 1, column - 1};
}

// Reads only sheet1, so every test here expects the report on the first sheet.
Workbook readWorkbook(const QString &path)
{
    Workbook book;
    book.sheetXml = unzipped(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    book.workbookXml = unzipped(path, QStringLiteral("xl/workbook.xml"));

    QStringList shared;
    // Shared strings are numbered by the order of their si elements. Text is joined across child
    // runs, so a rich-text entry reads as one plain string.
    QXmlStreamReader strings(unzipped(path, QStringLiteral("xl/sharedStrings.xml")));
    while (!strings.atEnd()) {
        if (strings.readNext() == QXmlStreamReader::StartElement && strings.name() == u"si")
            shared << strings.readElementText(QXmlStreamReader::IncludeChildElements);
    }

    // A single pass over the sheet XML. Each c element resets the current cell from its r and t
    // attributes. A v inside it fills the value, and the closing c stores the cell, so a cell with
    // no v is stored with hasValue false.
    QXmlStreamReader sheet(book.sheetXml);
    QPair<int, int> place;
    Cell cell;
    while (!sheet.atEnd()) {
        const auto token = sheet.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (sheet.name() == u"c") {
                place = cellPlace(sheet.attributes().value(QStringLiteral("r")).toString());
                cell = Cell{sheet.attributes().value(QStringLiteral("t")).toString(), {}, false};
            } else if (sheet.name() == u"v") {
                cell.value = sheet.readElementText();
                cell.hasValue = true;
                // For shared-string cells the stored v is an index into the list gathered above.
                // An index out of range gives an empty string.
                if (cell.type == u"s")
                    cell.value = shared.value(cell.value.toInt());
            } else if (sheet.name() == u"mergeCell") {
                book.mergeRanges << sheet.attributes().value(QStringLiteral("ref")).toString();
            }
        } else if (token == QXmlStreamReader::EndElement && sheet.name() == u"c") {
            book.cells.insert(place, cell);
        }
    }

    // Only the print-titles defined name is kept. Any other defined names are skipped.
    QXmlStreamReader workbook(book.workbookXml);
    while (!workbook.atEnd()) {
        if (workbook.readNext() == QXmlStreamReader::StartElement &&
            workbook.name() == u"definedName" &&
            workbook.attributes().value(QStringLiteral("name")) == u"_xlnm.Print_Titles")
            book.printTitles = workbook.readElementText();
    }
    return book;
}

// The inverse of cellPlace for columns: a 0-based index becomes letters. For 26 the loop starts at
// 27, prepends 'A'+(26%26)='A', and goes on with (26)/26=1, which prepends 'A'. The result is
// "AA". For 0 it gives "A".
QString columnName(int column)
{
    QString name;
    for (++column; column > 0; column = (column - 1) / 26)
        name.prepend(QChar('A' + (column - 1) % 26));
    return name;
}

// Fields of one RFC 4180 text: quoted fields may hold commas, quotes and line ends.
QList<QStringList> parseCsv(const QString &text)
{
    // A quote only opens a quoted section when it appears outside one. Inside a section a doubled
    // quote adds one quote, and a single quote closes the section. Commas and line ends inside
    // quotes stay in the field.
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"')
                field += ch, ++i;
            else if (ch == u'"')
                quoted = false;
            else
                field += ch;
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else {
            field += ch;
        }
    }
    return rows;
}

} // namespace

void TestReportExport::xlsxHoldsTheReport_data()
{
    // headerRows is how many sheet rows the table header takes for each template. The annual
    // report's header is one row deeper.
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<int>("headerRows");
    QTest::newRow("ratio") << "repot1.rpt" << 2;
    QTest::newRow("monthly") << "gshr.rpt" << 2;
    QTest::newRow("annual") << "gsnwy.rpt" << 3;
}

// The sheet shows what the printed report shows: header lines and titles,
// the header cells with their spans, and every row in column order, Number
// columns as numbers and empty texts as cells without a value.
void TestReportExport::xlsxHoldsTheReport()
{
    QFETCH(QString, templateName);
    QFETCH(int, headerRows);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // The template name picks which fill helper runs; any name other than the first two gets the
    // annual data.
    if (templateName == u"repot1.rpt")
        fillRatio(working);
    else if (templateName == u"gshr.rpt")
        fillMonthly(working);
    else
        fillAnnual(working);
    QVERIFY(data::installTemplates(fx.workDir()));
    const reports::ReportContent content = contentOf(fx, templateName);
    QVERIFY(!content.rows.isEmpty());

    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("report.xlsx"));
    reports::writeXlsx(content, path);
    const Workbook book = readWorkbook(path);
    QVERIFY2(!book.sheetXml.isEmpty(), "the workbook has no sheet");

    // These three page settings are looked for as plain text in the sheet XML, not parsed.
    QVERIFY(book.sheetXml.contains(QStringLiteral("rightToLeft=\"1\"")));
    QVERIFY(book.sheetXml.contains(QStringLiteral("orientation=\"landscape\"")));
    QVERIFY(book.sheetXml.contains(QStringLiteral("paperSize=\"9\"")));

    // The header rows are the print titles, and the panes freeze under them.
    const QRegularExpressionMatch titles =
        QRegularExpression(QStringLiteral("!\\$(\\d+):\\$(\\d+)$")).match(book.printTitles);
    QVERIFY2(titles.hasMatch(), qPrintable(book.printTitles));
    // The titles name ends like "!$3:$4". That gives top = 2 (0-based) and a header of 4 - 2 = 2
    // rows, so table rows start at sheet row 4 (0-based). The frozen pane must split there, as
    // ySplit="4".
    const int top = titles.captured(1).toInt() - 1;
    QCOMPARE(titles.captured(2).toInt() - top, headerRows);
    const int firstRow = top + headerRows;
    QVERIFY(book.sheetXml.contains(QStringLiteral("ySplit=\"%1\"").arg(firstRow)));
    QVERIFY(book.sheetXml.contains(QStringLiteral("state=\"frozen\"")));

    // Header lines and titles stand above the table.
    QStringList above;
    // Every cell value above the header rows, in any column, counts as text standing above the
    // table.
    for (auto it = book.cells.cbegin(); it != book.cells.cend(); ++it) {
        if (it.key().first < top)
            above << it->value;
    }
    for (const reports::TextLine &line : content.headerRight + content.titles)
        QVERIFY2(above.contains(line.text), qPrintable(line.text));

    // Header cell positions are relative to the table, so they are shifted down by top. A cell at
    // row 0, column 1, spanning 2 columns with top = 2, must sit in B3 and be merged as "B3:C3".
    for (const reports::PlacedHeaderCell &h : content.header) {
        QCOMPARE(book.text(top + h.row, h.column), h.caption);
        if (h.rowSpan > 1 || h.columnSpan > 1) {
            const QString range = QStringLiteral("%1%2:%3%4")
                                      .arg(columnName(h.column))
                                      .arg(top + h.row + 1)
                                      .arg(columnName(h.column + h.columnSpan - 1))
                                      .arg(top + h.row + h.rowSpan);
            QVERIFY2(book.mergeRanges.contains(range), qPrintable(range));
        }
    }

    // Row r of the content is sheet row firstRow + r, with columns in the same order as the
    // layout's columns.
    const QList<reports::ReportColumn> &columns = content.layout.table.columns;
    for (int r = 0; r < content.rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QString &text = content.rows.at(r).at(c);
            const Cell cell = book.cells.value({firstRow + r, c});
            const QString where =
                QStringLiteral("row %1 column %2: \"%3\"").arg(r).arg(c).arg(text);
            // The writer has three cases. An empty text leaves the cell with no value. A Number
            // column stores a typed number equal to cellNumber's parse. Anything else becomes a
            // shared string with the same text.
            if (text.isEmpty()) {
                QVERIFY2(!cell.hasValue, qPrintable(where));
            } else if (columns.at(c).kind == reports::CellKind::Number) {
                QVERIFY2(cell.type.isEmpty(), qPrintable(where));
                QCOMPARE(cell.value.toDouble(), reports::cellNumber(text).value());
            } else {
                QCOMPARE(cell.type, QStringLiteral("s"));
                QCOMPARE(cell.value, text);
            }
        }
    }
}

// A report without rows keeps its title and says so in the table.
void TestReportExport::xlsxOfEmptyReport()
{
    // A heading built for band 5 over the same data gives a report with no rows. The test expects
    // the table's emptyText to appear in its place.
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    reporttest::addHeader(working);
    reports::writeHeading(working,
                          reports::buildRatioReport(working, 5, {{}, {}, false, true}, {90, 95}));
    QVERIFY(data::installTemplates(fx.workDir()));
    const reports::ReportContent content = contentOf(fx, QStringLiteral("repot1.rpt"));
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("empty.xlsx"));
    reports::writeXlsx(content, path);
    const Workbook book = readWorkbook(path);
    QStringList texts;
    for (const Cell &cell : book.cells)
        texts << cell.value;
    // 185 in the expected line is the sum of the 90 and 95 study days passed to buildRatioReport.
    QVERIFY(texts.contains(QStringLiteral(" تقرير بمن بلغ غيابه 25% فأكثر")));
    QVERIFY(texts.contains(content.layout.table.emptyText));
    // The study days used stand under the title.
    QVERIFY(texts.contains(QStringLiteral(
        "أيام الدراسة: الفصل الأول 90 يوماً، الفصل الثاني 95 يوماً، المجموع 185 يوماً")));
}

void TestReportExport::csvHoldsTheTable()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatio(working);
    QVERIFY(data::installTemplates(fx.workDir()));
    const reports::ReportContent content = contentOf(fx, QStringLiteral("repot1.rpt"));
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("report.csv"));
    reports::writeCsv(content, path);

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file must begin with the UTF-8 byte order mark, which is cut off before parsing, and end
    // with CR LF.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(bytes.mid(3)));
    // One extra row for the column captions before the data rows.
    QCOMPARE(rows.size(), content.rows.size() + 1);
    // The captions of each report's columns are in its expected file
    // (tst_expectedreports); here the rows as the writer quotes them.
    QStringList names;
    for (int r = 0; r < content.rows.size(); ++r) {
        const QStringList &expected = content.rows.at(r);
        const QStringList &got = rows.at(r + 1);
        QCOMPARE(got.size(), expected.size());
        // Column 1 holds the student name. A name starting with '=' is expected with a leading
        // apostrophe; every other row must match field for field.
        names << got.at(1);
        // A name a spreadsheet would take for a formula is kept as text.
        if (expected.at(1).startsWith(u'='))
            QCOMPARE(got.at(1), QLatin1Char('\'') + expected.at(1));
        else
            QCOMPARE(got, expected);
    }
    QVERIFY(names.contains(kQuoted));
    QVERIFY(names.contains(QStringLiteral("سعد محمد علي الحربي")));
    // The raw bytes show the quoting itself: kQuoted wrapped in quotes with each inner quote
    // doubled.
    QVERIFY(bytes.contains("\"عبدالله \"\"أبو فهد\"\", الحربي\""));
}

void TestReportExport::cellNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "12" << true << 12.0;
    QTest::newRow("ratio") << "15.135" << true << 15.135;
    // A leading plus sign is accepted, while blank text, letters and "inf" give no number.
    QTest::newRow("more") << "+3" << true << 3.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "  " << false << 0.0;
    QTest::newRow("text") << "أ" << false << 0.0;
    QTest::newRow("not finite") << "inf" << false << 0.0;
}

void TestReportExport::cellNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    const std::optional<double> number = reports::cellNumber(text);
    QCOMPARE(number.has_value(), isNumber);
    if (isNumber)
        QCOMPARE(*number, value);
}

void TestReportExport::unwritableFile()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatio(working);
    QVERIFY(data::installTemplates(fx.workDir()));
    const reports::ReportContent content = contentOf(fx, QStringLiteral("repot1.rpt"));
    // The folder in this path is never created, so both writers must fail with ReportError.
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("no-such-folder/report"));
    QVERIFY_THROWS_EXCEPTION(reports::ReportError, reports::writeXlsx(content, path + ".xlsx"));
    QVERIFY_THROWS_EXCEPTION(reports::ReportError, reports::writeCsv(content, path + ".csv"));
}

void TestReportExport::commandWritesFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("pdf");
    // The grade and section come from the sheet test data, so the monthly and annual commands pick
    // up the student added below.
    const QStringList section = {"--grade", sheettest::kGrade, "--section", sheettest::kSection};
    QTest::newRow("ratio") << QStringList{"ratio",   "--band", "0",       "--school-wide",
                                          "--days1", "90",     "--days2", "95"}
                           << false;
    QTest::newRow("ratio with pdf")
        << QStringList{"ratio", "--band", "0", "--school-wide", "--days1", "90", "--days2", "95"}
        << true;
    QTest::newRow("monthly") << QStringList{"monthly", "--kind", "absence", "--month", "5"} +
                                    section
                             << false;
    QTest::newRow("annual with pdf")
        << QStringList{"annual", "--term", "1", "--months", "5,6,7,8"} + section << true;
}

// "tavrin report …" writes the spreadsheet files asked for, with or without a PDF.
void TestReportExport::commandWritesFiles()
{
    QFETCH(QStringList, args);
    QFETCH(bool, pdf);
    SchoolFixture fx;
    {
        // Inside this block the Database object is destroyed before cli::run opens the same
        // working database.
        data::Database working = fx.createWorking();
        sheettest::addReference(working);
        sheettest::addStudent(working, QStringLiteral("100"), kQuoted);
        sheettest::addAbsence(working, QStringLiteral("100"), 14, 5, QStringLiteral("2"));
        reporttest::addTotal(working, kQuoted, 12);
    }
    QVERIFY(data::installTemplates(fx.workDir()));
    const QDir dir(fx.workDir());
    // Both spreadsheet outputs are always asked for; the PDF only in the rows that want it.
    args << QStringList{"--xlsx", dir.filePath("out.xlsx"), "--csv", dir.filePath("out.csv")};
    if (pdf)
        args << QStringList{"--pdf", dir.filePath("out.pdf")};
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    // Exit code 0 and empty error output are both required.
    QCOMPARE(cli::run(QStringList{QStringLiteral("report")} + args, fx.locations(), out, err), 0);
    out.flush();
    err.flush();
    QVERIFY2(errText.isEmpty(), qPrintable(errText));
    // The PDF file must exist exactly when --pdf was given.
    QCOMPARE(QFileInfo::exists(dir.filePath("out.pdf")), pdf);

    const Workbook book = readWorkbook(dir.filePath("out.xlsx"));
    QStringList texts;
    for (const Cell &cell : book.cells)
        texts << cell.value;
    QVERIFY(texts.contains(kQuoted));
    QFile csv(dir.filePath("out.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll().mid(3)));
    // The caption row plus the single student row.
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows.at(1).contains(kQuoted));
}

void TestReportExport::commandNeedsAFile()
{
    SchoolFixture fx;
    fx.createWorking();
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    // Both commands name no output file, and each must exit with 2.
    QCOMPARE(
        cli::run({"report", "ratio", "--band", "0", "--school-wide"}, fx.locations(), out, err), 2);
    QCOMPARE(cli::run({"report", "monthly", "--kind", "absence", "--month", "5", "--grade", "x",
                       "--section", "y"},
                      fx.locations(), out, err),
             2);
    err.flush();
    // The error stream is flushed only after both runs, so this checks that the text mentioning
    // --xlsx appears in the combined error output.
    QVERIFY(errText.contains(QStringLiteral("--xlsx")));
}

// "حفظ Excel" offers XLSX and CSV in one save dialog, by file type, and opens
// next time in the folder it saved to; so does "حفظ PDF".
void TestReportExport::previewSavesSpreadsheets()
{
    // Test mode points standard paths, and so settings, at test locations. The remembered folder
    // is cleared so the first save starts without one.
    QStandardPaths::setTestModeEnabled(true);
    ui::remembered::setFileFolder({});
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatio(working);
    QVERIFY(data::installTemplates(fx.workDir()));
    testsupport::ScriptedDialogs dialogs;
    reports::ReportEngine engine(fx.locations().workingDbPath());
    reports::PreviewWindow preview(engine.renderReport(fx.locations().templatePath("repot1.rpt")),
                                   &dialogs, nullptr);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    auto *button = preview.findChild<QPushButton *>(QStringLiteral("saveExcelButton"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("حفظ Excel"));
    testsupport::saveScreenshot(&preview, QStringLiteral("preview-excel-button"));

    const QDir dir(fx.workDir());
    QVERIFY(dir.mkpath(QStringLiteral("exports")));
    const QString folder = dir.filePath(QStringLiteral("exports"));
    // Saves under `name` with the file type `filter`; tells the folder offered.
    auto save = [&](const QString &name, const QString &filter, QPushButton *on) {
        QString offered;
        // The zero-delay timer fires once the dialog's own event loop is running. It records the
        // folder offered, picks the type and name, and accepts. If the active modal widget is not
        // a file dialog it does nothing, and the empty folder makes the comparison fail.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            offered = dialog->directory().absolutePath();
            dialog->selectNameFilter(filter);
            dialog->selectFile(QDir(folder).filePath(name));
            static_cast<QDialog *>(dialog)->accept();
        });
        // The click blocks until the modal dialog closes, so offered is set by the time it is
        // returned.
        QTest::mouseClick(on, Qt::LeftButton);
        return offered;
    };
    // The first save's offered folder is not checked, since nothing was remembered yet. After it,
    // the remembered folder must be the exports folder.
    save(QStringLiteral("table"), QStringLiteral("CSV (*.csv)"), button);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath("table.csv")));
    QCOMPARE(dialogs.last().title, QStringLiteral("تمام"));
    QCOMPARE(ui::remembered::fileFolder(), folder);

    // The second Excel save and the PDF save must both open in the folder remembered from the save
    // before.
    QCOMPARE(save(QStringLiteral("book"), QStringLiteral("Excel (*.xlsx)"), button), folder);
    const Workbook book = readWorkbook(QDir(folder).filePath("book.xlsx"));
    QVERIFY(book.sheetXml.contains(QStringLiteral("rightToLeft=\"1\"")));

    auto *pdfButton = preview.findChild<QPushButton *>(QStringLiteral("savePdfButton"));
    QCOMPARE(save(QStringLiteral("report"), QStringLiteral("PDF (*.pdf)"), pdfButton), folder);
    QVERIFY(QFileInfo::exists(QDir(folder).filePath("report.pdf")));

    // A file that cannot be written is told, not taken for saved.
    dialogs.clear();
    // saveSpreadsheet returns false for a path in a folder that does not exist, and shows the
    // error title instead of the done message.
    QVERIFY(!preview.saveSpreadsheet(dir.filePath(QStringLiteral("missing/book.xlsx"))));
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
}

void TestReportExport::sinkWritesTheFileAsked_data()
{
    QTest::addColumn<reports::OutputKinds>("output");
    QTest::addColumn<QString>("typed");   // the name typed in the file dialog
    QTest::addColumn<QString>("written"); // the file the sink writes
    QTest::addColumn<QByteArray>("start");
    // The name typed decides the format when its ending is one of the outputs asked for; otherwise
    // the first format in the set is used. "book" with XLSX and CSV gives book.xlsx, while "t"
    // with CSV alone gives t.csv. Files are told apart by their first bytes: %PDF, the zip
    // signature PK, or the byte order mark.
    const reports::OutputKinds sheets = reports::OutputKind::Xlsx | reports::OutputKind::Csv;
    QTest::newRow("pdf") << reports::OutputKinds(reports::OutputKind::Pdf) << "report"
                         << "report.pdf" << QByteArray("%PDF");
    QTest::newRow("sheet, first format") << sheets << "book"
                                         << "book.xlsx" << QByteArray("PK");
    QTest::newRow("sheet, csv named") << sheets << "table.csv"
                                      << "table.csv" << QByteArray("\xEF\xBB\xBF");
    QTest::newRow("csv alone") << reports::OutputKinds(reports::OutputKind::Csv) << "t"
                               << "t.csv" << QByteArray("\xEF\xBB\xBF");
}

namespace {

// A ratio report filled in a school's working database, with the templates
// installed, and the real sink asking and telling through scripted dialogs.
struct SinkFixture
{
    SchoolFixture fx;
    testsupport::ScriptedDialogs dialogs;
    // Members are built in the order declared, so dialogs exists before sink takes a reference to
    // it.
    reports::PreviewSink sink{dialogs};

    // Fills the ratio data and installs the templates. It returns whether the install succeeded.
    bool ready()
    {
        data::Database working = fx.createWorking();
        fillRatio(working);
        return data::installTemplates(fx.workDir());
    }
};

} // namespace

// The sink asks the file through the dialogs, writes it in the format its
// name ends in, and says where.
void TestReportExport::sinkWritesTheFileAsked()
{
    QFETCH(reports::OutputKinds, output);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    SinkFixture f;
    QVERIFY(f.ready());
    const QDir dir(f.fx.workDir());
    // The next file the scripted dialogs are asked for is answered with the typed name in the work
    // folder.
    f.dialogs.chooseNext(dir.filePath(typed));
    f.sink.deliver(reports::FilledReport::inWorking(f.fx.locations(), reports::ReportId::Ratio),
                   output, nullptr);
    QFile file(dir.filePath(written));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(f.dialogs.messageTexts().join('\n')));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(start));
    if (written.endsWith(QStringLiteral(".csv")))
        QVERIFY(QString::fromUtf8(bytes).contains(QStringLiteral("سعد محمد علي الحربي")));
    // Exactly two dialog calls: first the file choice, then a message titled with the done title
    // whose text contains the written file name.
    QCOMPARE(f.dialogs.calls().size(), 2);
    QCOMPARE(f.dialogs.calls().first().kind, testsupport::ScriptedDialogs::Call::Kind::File);
    QCOMPARE(f.dialogs.last().title, QStringLiteral("تمام"));
    QVERIFY(f.dialogs.last().text.contains(written));
}

void TestReportExport::sinkRefusesAnUndeclaredOutput_data()
{
    QTest::addColumn<reports::ReportId>("report");
    QTest::addColumn<reports::OutputKinds>("output");
    // A letter a page has no table to put in a sheet.
    QTest::newRow("letters as xlsx")
        << reports::ReportId::NoticeLetters << reports::OutputKinds(reports::OutputKind::Xlsx);
    // Preview can't be combined with another output, and an empty set is refused as well.
    QTest::newRow("preview and print at once")
        << reports::ReportId::Ratio << (reports::OutputKind::Preview | reports::OutputKind::Print);
    QTest::newRow("preview and a file at once")
        << reports::ReportId::Ratio << (reports::OutputKind::Preview | reports::OutputKind::Pdf);
    QTest::newRow("nothing") << reports::ReportId::Ratio << reports::OutputKinds();
}

// Refused before any file is asked: the error box, nothing written.
void TestReportExport::sinkRefusesAnUndeclaredOutput()
{
    QFETCH(reports::ReportId, report);
    QFETCH(reports::OutputKinds, output);
    SinkFixture f;
    QVERIFY(f.ready());
    f.dialogs.chooseNext(QDir(f.fx.workDir()).filePath(QStringLiteral("refused.xlsx")));
    f.sink.deliver(reports::FilledReport::inWorking(f.fx.locations(), report), output, nullptr);
    // Only the error message is shown, so the file queued with chooseNext is never asked for, and
    // refused.xlsx must not exist. The message names the report kind's title.
    QCOMPARE(f.dialogs.calls().size(), 1);
    QCOMPARE(f.dialogs.last().title, ui::Dialogs::errorTitle());
    QVERIFY2(f.dialogs.last().text.contains(reports::reportKind(report).title),
             qPrintable(f.dialogs.last().text));
    QVERIFY(!QFile::exists(QDir(f.fx.workDir()).filePath(QStringLiteral("refused.xlsx"))));
}

// Printing without the preview asks for the printer and the pages as the
// preview's "طباعة" does; cancelled, nothing is printed or told.
void TestReportExport::sinkPrintsThroughThePrintDialog()
{
    SinkFixture f;
    QVERIFY(f.ready());
    // lastPage stays 0 if no print dialog opens, which fails the check below.
    int lastPage = 0;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        lastPage = dialog->maxPage();
        // Rejecting the dialog cancels printing. The sink must then show no messages, so the
        // scripted dialogs record no calls.
        dialog->reject();
    });
    f.sink.deliver(reports::FilledReport::inWorking(f.fx.locations(), reports::ReportId::Ratio),
                   reports::OutputKind::Print, nullptr);
    // The print dialog must offer page 1 as its last page, so the ratio report here must fill
    // exactly one page.
    QCOMPARE(lastPage, 1);
    QVERIFY(f.dialogs.calls().isEmpty());
}

// Defines the test executable's entry point for this class. The moc include supplies the
// meta-object code for the slots declared in this file.
TAVRIN_TEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
