/*
 * Qt Test cases for ReportEngine, which renders .rpt templates against the working database into a
 * ReportDocument whose text, table layout, pages and PDF the tests inspect. Helpers fill the
 * working database for each of the three installed templates (the ratio report, the monthly sheet
 * and the annual record) and render them with a fixed print date. Other cases write small broken
 * or shared template files and check that ReportTemplate::load and the engine throw ReportError
 * with an Arabic-only user sentence and a technical detail. The last cases show the document in a
 * PreviewWindow with scripted dialogs and check saving, printing and fitting on small screens.
 */
#include "Fixtures.h"
#include "ScriptedDialogs.h"
#include "TestMain.h"
#include "WorkingFixture.h"

#include "reports/PreviewWindow.h"
#include "reports/RatioReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportError.h"
#include "reports/ReportLayoutModel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

using testsupport::SchoolFixture;
using namespace reporttest;

class TestReportEngine : public QObject
{
    Q_OBJECT
private slots:
    void printDates();
    void ratioReportRendered();
    void longReportRepeatsTableHeader();
    void emptyReportKeepsTitle();
    void monthlySheetRendered();
    void annualRecordRendered();
    void pdfWrittenForEachTemplate_data();
    void pdfWrittenForEachTemplate();
    void layoutIsAtPrintResolution();
    void missingTemplateNamed();
    void brokenTemplateNamed_data();
    void brokenTemplateNamed();
    void sharedPartIncluded();
    void brokenSharedPartNamed_data();
    void brokenSharedPartNamed();
    void missingWorkingDatabase();
    void previewWindowSavesAndPrints();
    void previewFitsTheScreen_data();
    void previewFitsTheScreen();
};

namespace {

// The rendered document, owned here, and its plain text taken right after rendering.
struct Rendered
{
    std::unique_ptr<reports::ReportDocument> doc;
    QString text;
};

// Renders with the fixed kPrintDate so the Hijri and Gregorian date lines are the same on every
// run.
Rendered render(const SchoolFixture &fx, const QString &name)
{
    reports::ReportEngine engine(fx.locations().workingDbPath());
    engine.setPrintDate(kPrintDate);
    Rendered r;
    r.doc = engine.renderReport(fx.locations().templatePath(name));
    // The text is read while the document is still held here; a caller may later move the document
    // out and keep the text.
    r.text = r.doc->toPlainText();
    return r;
}

// Keeps a copy of a report's PDF for looking at it when pictures are asked for.
void keepPdf(const reports::ReportDocument &doc, const QString &name)
{
    // Does nothing unless TAVRIN_SCREENSHOT_DIR is set. mkpath creates the folder and any missing
    // parents.
    const QString dir = qEnvironmentVariable("TAVRIN_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    doc.writePdf(QDir(dir).filePath(name + QStringLiteral(".pdf")));
}

// How many header rows the table has.
int headerRows(const reports::ReportLayout &layout)
{
    int rows = 0;
    for (const reports::PlacedHeaderCell &h : layout.content().header)
        rows = qMax(rows, h.row + h.rowSpan);
    return rows;
}

// Student i is in the second grade when i is odd, in section 1 + i%3, with term counts i%4,
// (i*7)%11, i%3 and (i*5)%13. For i=1 that is 1, 7, 1, 5. The build is band 0, school-wide, with
// T=185, so every student is listed.
void fillRatioReport(data::Database &working, int students)
{
    addHeader(working);
    working.transaction([&] {
        for (int i = 0; i < students; ++i)
            addTotals(working, studentName(i),
                      i % 2 ? QStringLiteral("الثاني المتوسط") : QStringLiteral("الأول المتوسط"),
                      QStringLiteral("%1").arg(1 + i % 3), i % 4, (i * 7) % 11, i % 3,
                      (i * 5) % 13);
    });
    // writeHeading takes the build result and stores the title and study days that the template
    // reads.
    reports::writeHeading(working,
                          reports::buildRatioReport(working, 0, {{}, {}, false, true}, {90, 95}));
}

// Each GhyabSHR row has TTT, the name, the Athr and Bdon counts and one dN field per record.
void fillMonthlySheet(data::Database &working)
{
    addHeader(working);
    working.insert(QStringLiteral("anwan"),
                   {{QStringLiteral("AMM"),
                     QStringLiteral("كشف متابعة الغياب الشهري خلال شهر رمضان من عام 1447هـ للصف "
                                    "الأول المتوسط / 1")}});
    for (int i = 0; i < 24; ++i) {
        data::Row row{{QStringLiteral("TTT"), i + 1},
                      {QStringLiteral("Full_Name"), studentName(i)}};
        // records runs from 0 to 8. For i=1 it is 7, giving Athr=(7+1)/2=4, Bdon=3, and
        // d1=(3+1)%29+1=5. A student with no records gets neither count.
        const int records = (i * 7) % 9;
        if (records > 0) {
            row.insert(QStringLiteral("Athr"), (records + 1) / 2);
            if (records / 2 > 0)
                row.insert(QStringLiteral("Bdon"), records / 2);
        }
        for (int d = 1; d <= records; ++d)
            row.insert(QStringLiteral("d%1").arg(d), (d * 3 + i) % 29 + 1);
        working.insert(QStringLiteral("GhyabSHR"), row);
    }
    // One student with more records than day fields.
    data::Row full{{QStringLiteral("TTT"), 25},
                   {QStringLiteral("Full_Name"), QStringLiteral("يوسف أحمد يوسف الشهري")},
                   {QStringLiteral("Athr"), 20},
                   {QStringLiteral("Bdon"), 14},
                   {QStringLiteral("dmore"), 3}};
    // (d-1)%30+1 gives days 1 to 30 and then 1 again, so d31 holds 1.
    for (int d = 1; d <= 31; ++d)
        full.insert(QStringLiteral("d%1").arg(d), (d - 1) % 30 + 1);
    working.insert(QStringLiteral("GhyabSHR"), full);
}

// Each GhyabSnh row carries four kinds for months 1 to 4 and their sums in mga, mgb, mta and mtb.
void fillAnnualRecord(data::Database &working)
{
    addHeader(working);
    addAnnualHeading(working);
    for (int i = 0; i < 20; ++i) {
        data::Row row{{QStringLiteral("FullName"), studentName(i + 5)}};
        int sums[4] = {0, 0, 0, 0};
        const QStringList kinds{"ga", "gb", "ta", "tb"};
        for (int m = 1; m <= 4; ++m) {
            for (int k = 0; k < 4; ++k) {
                // The first two kinds take values 0 to 3 and the last two 0 to 2. For i=0, k=0,
                // m=1 the value is (0+3)%4=3.
                const int v = (i * (k + 2) + m * 3) % (k < 2 ? 4 : 3);
                row.insert(kinds.at(k) + QString::number(m), v);
                sums[k] += v;
            }
        }
        row.insert(QStringLiteral("mga"), sums[0]);
        row.insert(QStringLiteral("mgb"), sums[1]);
        row.insert(QStringLiteral("mta"), sums[2]);
        row.insert(QStringLiteral("mtb"), sums[3]);
        working.insert(QStringLiteral("GhyabSnh"), row);
    }
}

} // namespace

// kPrintDate is fixed, so the expected Hijri and Gregorian texts are constants.
void TestReportEngine::printDates()
{
    // Umm al-Qura: the tabular calendar says 11 ربيع الأول.
    QCOMPARE(reports::hijriDateText(kPrintDate), QStringLiteral("12 ربيع الأول 1447 هـ"));
    QCOMPARE(reports::gregorianDateText(kPrintDate), QStringLiteral("4 سبتمبر 2025 م"));
}

// 28 days of T=185 is a ratio of 15.135, and 28 falls inside band 2 (18.5 to 28), so the single
// student is listed.
void TestReportEngine::ratioReportRendered()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    addHeader(working);
    addTotals(working, QStringLiteral("سعد محمد علي الحربي"), QStringLiteral("الأول"),
              QStringLiteral("أ"), 3, 10, 7, 8);
    reports::writeHeading(
        working, reports::buildRatioReport(
                     working, 2, {QStringLiteral("الأول"), QStringLiteral("أ")}, {90, 95}));
    QVERIFY(data::installTemplates(fx.workDir()));

    const Rendered r = render(fx, QStringLiteral("repot1.rpt"));
    // The expected strings come from the header data, the fixed template text, the built title,
    // the student row and both print dates.
    for (const QString &expected :
         {QStringLiteral("الإدارة العامة للتعليم بمنطقة الرياض"),
          QStringLiteral("مدرسة الأمل الابتدائية"), QStringLiteral("1447"),
          QStringLiteral("صالح بن عبدالله الناصر"), QStringLiteral("مدير المدرسة"),
          QStringLiteral("التوقيع"), QStringLiteral("تقرير بمن بلغ غيابه من 10% إلى 15%"),
          QStringLiteral("سعد محمد علي الحربي"), QStringLiteral("15.135"),
          QStringLiteral("نسبة الغياب"), QStringLiteral("12 ربيع الأول 1447 هـ"),
          QStringLiteral("4 سبتمبر 2025 م")})
        QVERIFY2(r.text.contains(expected), qPrintable(expected));
    // A single student fits on one page.
    QCOMPARE(r.doc->pages(), 1);
}

// Seventy students run past one page. The table still reports its two header rows once, and every
// data row is counted in its rows.
void TestReportEngine::longReportRepeatsTableHeader()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatioReport(working, 70);
    QVERIFY(data::installTemplates(fx.workDir()));

    const Rendered r = render(fx, QStringLiteral("repot1.rpt"));
    QVERIFY2(r.doc->pages() >= 2, qPrintable(QString::number(r.doc->pages())));
    const reports::ReportLayout &table = r.doc->layout();
    QCOMPARE(headerRows(table), 2);
    QCOMPARE(table.rowCount(), 70);
    QVERIFY(r.text.contains(studentName(69)));
    keepPdf(*r.doc, QStringLiteral("repot1"));
}

// With no students in band 5, the page still shows the band's title and a no-students line, on a
// single page.
void TestReportEngine::emptyReportKeepsTitle()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    addHeader(working);
    reports::writeHeading(working,
                          reports::buildRatioReport(working, 5, {{}, {}, false, true}, {90, 95}));
    QVERIFY(data::installTemplates(fx.workDir()));
    const Rendered r = render(fx, QStringLiteral("repot1.rpt"));
    QVERIFY(r.text.contains(QStringLiteral("تقرير بمن بلغ غيابه 25% فأكثر")));
    QVERIFY(r.text.contains(QStringLiteral("لا يوجد طلاب")));
    QCOMPARE(r.doc->pages(), 1);
}

// The monthly sheet is checked through its table: its column count, and the last row's day and
// further-records cells.
void TestReportEngine::monthlySheetRendered()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillMonthlySheet(working);
    QVERIFY(data::installTemplates(fx.workDir()));
    const Rendered r = render(fx, QStringLiteral("gshr.rpt"));
    QVERIFY(r.text.contains(QStringLiteral("كشف متابعة الغياب الشهري خلال شهر رمضان")));
    QVERIFY(r.text.contains(QStringLiteral("يوسف أحمد يوسف الشهري")));
    QVERIFY(r.text.contains(QStringLiteral("مدرسة الأمل الابتدائية")));
    const reports::ReportLayout &table = r.doc->layout();
    // On paper from the right: serial, name, two counts, the 31 day fields
    // and the mark of further records; the columns count from the left.
    QCOMPARE(table.columnCount(), 36);
    // The helper counts back from the layout's last column, so 0 reads the last column and 1 the
    // one before it.
    const auto cellText = [&](int row, int column) {
        return table.cellText(row, table.columnCount() - 1 - column).trimmed();
    };
    // The last layout row is expected to hold the 25-record student added last.
    const int last = table.rowCount() - 1;
    // Which field stands in which column is in the expected file
    // (tst_expectedreports); the demo school has no month with more
    // records than day fields.
    QCOMPARE(cellText(last, 1), QStringLiteral("1"));  // d31
    QCOMPARE(cellText(last, 0), QStringLiteral("+3")); // dmore
    keepPdf(*r.doc, QStringLiteral("gshr"));
}

// The annual record is checked for its month names and heading, and for its table shape.
void TestReportEngine::annualRecordRendered()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillAnnualRecord(working);
    QVERIFY(data::installTemplates(fx.workDir()));
    const Rendered r = render(fx, QStringLiteral("gsnwy.rpt"));
    for (const QString &month : {QStringLiteral("محرم"), QStringLiteral("صفر"),
                                 QStringLiteral("ربيع الأول"), QStringLiteral("ربيع الآخر")})
        QVERIFY2(r.text.contains(month), qPrintable(month));
    QVERIFY(r.text.contains(QStringLiteral("سجل الغياب والتأخر السنوي للعام 1447")));
    QVERIFY(r.text.contains(studentName(5)));
    const reports::ReportLayout &table = r.doc->layout();
    // Serial, name, four kinds for each of four months and for the totals.
    QCOMPARE(table.columnCount(), 22);
    // The annual header takes three rows.
    QCOMPARE(headerRows(table), 3);
    QCOMPARE(table.rowCount(), 20);
    keepPdf(*r.doc, QStringLiteral("gsnwy"));
}

// Each row names an installed template and a piece of text its rendering must contain.
void TestReportEngine::pdfWrittenForEachTemplate_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("repot1") << QStringLiteral("repot1.rpt")
                            << QStringLiteral("تقرير عام عن الغياب");
    QTest::newRow("gshr") << QStringLiteral("gshr.rpt") << QStringLiteral("كشف متابعة الغياب");
    QTest::newRow("gsnwy") << QStringLiteral("gsnwy.rpt") << QStringLiteral("ربيع الآخر");
}

void TestReportEngine::pdfWrittenForEachTemplate()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    // Each template reads different tables, so each is filled with its own helper.
    if (name == QStringLiteral("repot1.rpt"))
        fillRatioReport(working, 5);
    else if (name == QStringLiteral("gshr.rpt"))
        fillMonthlySheet(working);
    else
        fillAnnualRecord(working);
    QVERIFY(data::installTemplates(fx.workDir()));

    QVERIFY(render(fx, name).text.contains(expected));
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("report.pdf"));
    // writePdf renders again from the template on a new engine, separately from render().
    reports::ReportEngine(fx.locations().workingDbPath())
        .writePdf(fx.locations().templatePath(name), pdf);
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // At least one page object must be in the file.
    QVERIFY(bytes.contains("/Type /Page"));
    // Only the template's own faces are embedded: a sign the Arabic face
    // lacks ("%", "/") takes the numbers face, not a fallback of the system.
    static const QRegularExpression baseFont(QStringLiteral("/BaseFont */([A-Za-z+-]+)"));
    int fonts = 0;
    // The bytes are read as Latin-1 so that font names in the file's dictionaries match the ASCII
    // pattern.
    for (const QRegularExpressionMatch &m : baseFont.globalMatch(QString::fromLatin1(bytes))) {
        const QString face = m.captured(1).section(QLatin1Char('+'), -1);
        QVERIFY2(face.startsWith(QStringLiteral("NotoNaskhArabic")) ||
                     face.startsWith(QStringLiteral("NotoSans-")),
                 qPrintable(face));
        ++fonts;
    }
    // Finding no font at all would let the loop pass without checking anything.
    QVERIFY(fonts > 0);
}

// Checks that the document is laid out at 300 dpi and that a table row has a printable height.
void TestReportEngine::layoutIsAtPrintResolution()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatioReport(working, 3);
    QVERIFY(data::installTemplates(fx.workDir()));
    const Rendered r = render(fx, QStringLiteral("repot1.rpt"));
    QCOMPARE(reports::ReportDocument::kDpi, 300);
    // A4 landscape at 300 dpi is 3508 pixels wide; a 10 pt line is about 42 pixels high.
    QCOMPARE(qRound(r.doc->paperSize().width()), 3508);
    // A row's rectangle is in layout pixels at kDpi.
    const QRectF firstRow = r.doc->layout().rowRect(0);
    QVERIFY2(firstRow.height() > 30, qPrintable(QString::number(firstRow.height())));
}

// No templates are installed, so the template path does not exist. The message starts with the
// fixed phrase and names the path with native separators.
void TestReportEngine::missingTemplateNamed()
{
    SchoolFixture fx;
    fx.createWorking();
    const QString path = fx.locations().templatePath(QStringLiteral("repot1.rpt"));
    try {
        reports::ReportEngine(fx.locations().workingDbPath()).render(path);
        QFAIL("a missing template was rendered");
    } catch (const reports::ReportError &e) {
        QVERIFY(e.userText().startsWith(QStringLiteral("قالب التقرير غير موجود")));
        QVERIFY(e.userText().contains(QDir::toNativeSeparators(path)));
    }
    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("out.pdf"));
    // writePdf throws as well and creates no file.
    QVERIFY_THROWS_EXCEPTION(
        reports::ReportError,
        reports::ReportEngine(fx.locations().workingDbPath()).writePdf(path, pdf));
    QVERIFY(!QFile::exists(pdf));
}

// Each row gives broken template text and a piece its technical text must contain. The shared
// snippet is a table whose rows come from query t.
void TestReportEngine::brokenTemplateNamed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("detail");
    const QString table = QStringLiteral("[table]\nrows = t\ncolumn = {{AMM}}\n");
    // A query with no [table] section is refused.
    QTest::newRow("no table") << QStringLiteral("[query t]\nSELECT AMM FROM anwan\n")
                              << QStringLiteral("[table]");
    // Only SELECT queries are accepted, so a query that writes is refused.
    QTest::newRow("writing query")
        << QStringLiteral("[query t]\nDELETE FROM anwan\n") + table << QStringLiteral("SELECT");
    // A second statement after a SELECT is refused too.
    QTest::newRow("two statements")
        << QStringLiteral("[query t]\nSELECT 1; DELETE FROM anwan\n") + table
        << QStringLiteral("SELECT");
    // A query on a missing table is named by its query name.
    QTest::newRow("unknown table") << QStringLiteral("[query t]\nSELECT x FROM nothing\n") + table
                                   << QStringLiteral("query \"t\"");
    // A field missing from the query's result is named in quotes.
    QTest::newRow("unknown field")
        << QStringLiteral("[query t]\nSELECT AMM FROM anwan\n[table]\nrows = t\ncolumn = {{x}}\n")
        << QStringLiteral("\"x\"");
    QTest::newRow("open reference")
        << QStringLiteral("[query t]\nSELECT AMM FROM anwan\n[table]\nrows = t\ncolumn = {{AMM\n")
        << QStringLiteral("line 5");
    // rows names a query that is never defined.
    QTest::newRow("rows of no query")
        << QStringLiteral("[table]\nrows = t\ncolumn = x\n") << QStringLiteral("rows = t");
    // The header's one row is refused against a table of one column.
    QTest::newRow("header wider than the columns")
        << QStringLiteral("[query t]\nSELECT AMM FROM anwan\n") + table +
               QStringLiteral("header = a >2\n")
        << QStringLiteral("header row 1");
    // A [body] of HTML is refused.
    QTest::newRow("former html form")
        << QStringLiteral("[body]\n<p>x</p>\n") << QStringLiteral("[body]");
    QTest::newRow("bad orientation")
        << QStringLiteral("[page]\norientation = sideways\n[table]\ncolumn = x\n")
        << QStringLiteral("line 2");
    QTest::newRow("text before") << QStringLiteral("hello\n[table]\ncolumn = x\n")
                                 << QStringLiteral("line 1");
    // A page repeated for each row of query t, with no [letter] section yet.
    const QString letters = QStringLiteral("[page]\neach = t\n[query t]\nSELECT AMM FROM anwan\n");
    // each names query t, which is never defined.
    QTest::newRow("letters of no query")
        << QStringLiteral("[page]\neach = t\n[letter]\nright = x\n") << QStringLiteral("each = t");
    // A letter page may not also have a table.
    QTest::newRow("letter with a table")
        << letters + QStringLiteral("[letter]\nright = x\n") + table << QStringLiteral("[table]");
    // each without a [letter] section is refused.
    QTest::newRow("letter without lines") << letters << QStringLiteral("[letter]");
    // [letter] lines without each on [page] are refused.
    QTest::newRow("letter lines without each")
        << QStringLiteral("[query t]\nSELECT AMM FROM anwan\n") + table +
               QStringLiteral("[letter]\nright = x\n")
        << QStringLiteral("each");
    // An unknown field in a letter line is named in quotes.
    QTest::newRow("letter field unknown")
        << letters + QStringLiteral("[letter]\nright = {{x}}\n") << QStringLiteral("\"x\"");
}

// The template is written next to the working database and rendered; it must be refused, not
// partly run.
void TestReportEngine::brokenTemplateNamed()
{
    QFETCH(QString, text);
    QFETCH(QString, detail);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), QStringLiteral("العنوان")}});
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("bad.rpt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    try {
        reports::ReportEngine(fx.locations().workingDbPath()).render(path);
        QFAIL("a broken template was rendered");
    } catch (const reports::ReportError &e) {
        QVERIFY(e.userText().startsWith(QStringLiteral("قالب التقرير غير صالح")));
        QVERIFY(e.userText().contains(QDir::toNativeSeparators(path)));
        // The clerk reads Arabic only; what is wrong in the template's own
        // terms stands in the details, and a line at fault is named in both.
        QString sentence = e.userText();
        // The path may contain Latin letters, so it is removed before checking that the sentence
        // has none.
        sentence.remove(QDir::toNativeSeparators(path));
        QVERIFY2(!sentence.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(e.userText()));
        QVERIFY2(e.technicalText().contains(detail), qPrintable(e.technicalText()));
        // When the detail names a line, its number must also follow the fixed Arabic phrase in the
        // user sentence.
        if (detail.startsWith(QStringLiteral("line ")))
            QVERIFY2(e.userText().contains(QStringLiteral("في سطره ") + detail.mid(5)),
                     qPrintable(e.userText()));
    }
    // anwan still has its single row, so the queries that write were never run.
    QCOMPARE(working.count(QStringLiteral("anwan")), 1);
}

namespace {

// Truncate keeps an earlier, longer file from leaving text at the end.
void writeText(const QString &path, const QString &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// A shared part with a query named school, a header with the school name on the right and a footer
// with the page number in the centre.
const QString kPart = QStringLiteral("[query school]\nSELECT mdrsh FROM mudeer\n"
                                     "[header]\nright = {{school.mdrsh}}\n"
                                     "[footer]\ncentre = {{page}}\n");

} // namespace

// The lines of an included file stand where the include does; the template
// adds its title to the shared header.
void TestReportEngine::sharedPartIncluded()
{
    // load only reads and checks the template files; no working database is needed here.
    SchoolFixture fx;
    writeText(QDir(fx.workDir()).filePath(QStringLiteral("part.rpt")), kPart);
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("own.rpt"));
    writeText(path, QStringLiteral("[include part.rpt]\n[query t]\nSELECT AMM FROM anwan\n"
                                   "[header]\ntitle = {{t.AMM}}\nleft = own\n"
                                   "[table]\nrows = t\ncolumn = {{AMM}}\n"));
    const reports::ReportTemplate t = reports::ReportTemplate::load(path);
    // Two queries, with school first, because the part's lines stand at the include at the top.
    QCOMPARE(t.queries.size(), 2);
    QCOMPARE(t.queries.first().name, QStringLiteral("school"));
    // The right-hand header comes from the part, and the left-hand header and the title come from
    // the template.
    QCOMPARE(t.headerRight.size(), 1);
    QCOMPARE(t.headerRight.first().text, QStringLiteral("{{school.mdrsh}}"));
    QCOMPARE(t.headerLeft.size(), 1);
    QCOMPARE(t.titles.size(), 1);
    QCOMPARE(t.footer.size(), 1);
}

// Each row gives the part's text, the template's text, the file the user sentence must name and a
// technical detail.
void TestReportEngine::brokenSharedPartNamed_data()
{
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("file"); // the file the sentence names
    QTest::addColumn<QString>("detail");
    const QString table = QStringLiteral("[query t]\nSELECT AMM FROM anwan\n"
                                         "[table]\nrows = t\ncolumn = {{AMM}}\n");
    // The line of a fault in the part is counted within part.rpt.
    QTest::newRow("fault in the part") << QStringLiteral("[header]\nright = x | blinking\n")
                                       << QStringLiteral("[include part.rpt]\n") + table
                                       << QStringLiteral("part.rpt") << QStringLiteral("line 2");
    // An empty part means no part.rpt is written. The sentence names own.rpt, and the detail names
    // the missing file.
    QTest::newRow("missing part") << QString() << QStringLiteral("[include none.rpt]\n") + table
                                  << QStringLiteral("own.rpt") << QStringLiteral("none.rpt");
    QTest::newRow("header opened twice after the part")
        << kPart
        << QStringLiteral("[include part.rpt]\n[header]\ntitle = a\n[header]\ntitle = b\n") + table
        << QStringLiteral("own.rpt") << QStringLiteral("second [header]");
    // A part may not include another file; part.rpt is named.
    QTest::newRow("part including another")
        << QStringLiteral("[include other.rpt]\n") << QStringLiteral("[include part.rpt]\n") + table
        << QStringLiteral("part.rpt") << QStringLiteral("includes no other");
    QTest::newRow("text right after the include")
        << kPart << QStringLiteral("[include part.rpt]\ntitle = x\n") + table
        << QStringLiteral("own.rpt") << QStringLiteral("line 2");
}

// The user sentence must name the whole native path of the file at fault in the work folder.
void TestReportEngine::brokenSharedPartNamed()
{
    QFETCH(QString, part);
    QFETCH(QString, own);
    QFETCH(QString, file);
    QFETCH(QString, detail);
    SchoolFixture fx;
    // An empty part leaves part.rpt unwritten.
    if (!part.isEmpty())
        writeText(QDir(fx.workDir()).filePath(QStringLiteral("part.rpt")), part);
    const QString path = QDir(fx.workDir()).filePath(QStringLiteral("own.rpt"));
    writeText(path, own);
    try {
        reports::ReportTemplate::load(path);
        QFAIL("a broken template was read");
    } catch (const reports::ReportError &e) {
        QVERIFY2(e.userText().contains(QDir::toNativeSeparators(QDir(fx.workDir()).filePath(file))),
                 qPrintable(e.userText()));
        QVERIFY2(e.technicalText().contains(detail), qPrintable(e.technicalText()));
    }
}

// Without createWorking there is no working database, so the data layer throws DbError rather than
// ReportError.
void TestReportEngine::missingWorkingDatabase()
{
    SchoolFixture fx;
    QVERIFY(data::installTemplates(fx.workDir()));
    QVERIFY_THROWS_EXCEPTION(
        data::DbError, reports::ReportEngine(fx.locations().workingDbPath())
                           .render(fx.locations().templatePath(QStringLiteral("repot1.rpt"))));
}

// Checks the preview's labels and buttons and its page layout, then saving and printing, and the
// error dialog for a failed save.
void TestReportEngine::previewWindowSavesAndPrints()
{
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatioReport(working, 40);
    QVERIFY(data::installTemplates(fx.workDir()));
    testsupport::ScriptedDialogs dialogs;
    Rendered r = render(fx, QStringLiteral("repot1.rpt"));
    // The page count is read before the document is moved into the window.
    const int pages = r.doc->pages();
    // The window takes the document. The scripted dialogs record messages instead of showing them.
    reports::PreviewWindow preview(std::move(r.doc), &dialogs, nullptr);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QCOMPARE(preview.findChild<QLabel *>(QStringLiteral("pagesLabel"))->text(),
             QStringLiteral("عدد الصفحات: %1").arg(pages));
    for (const char *name : {"printButton", "savePdfButton"})
        QVERIFY(preview.findChild<QPushButton *>(QLatin1String(name)));
    QCOMPARE(preview.findChild<QPushButton *>(QStringLiteral("printButton"))->text(),
             QStringLiteral("طباعة"));
    QCOMPARE(preview.findChild<QPushButton *>(QStringLiteral("savePdfButton"))->text(),
             QStringLiteral("حفظ PDF"));
    // The pages stand one under the other at the paper's proportions.
    const QRect first = preview.pageView()->pageRect(0);
    QVERIFY(first.width() > first.height());
    // QRect::bottom() is top+height-1, so the next page starts one pixel below plus a 16-pixel
    // gap.
    QCOMPARE(preview.pageView()->pageRect(1).top(), first.bottom() + 1 + 16);
    testsupport::saveScreenshot(&preview, QStringLiteral("PreviewWindow"));

    const QString pdf = QDir(fx.workDir()).filePath(QStringLiteral("saved.pdf"));
    QVERIFY(preview.saveAs(pdf));
    QVERIFY(QFileInfo(pdf).size() > 1000);

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = QDir(fx.workDir()).filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    // Prints page 1 to page 1 only.
    QVERIFY(preview.printOn(printer, 1, 1));
    QVERIFY(QFileInfo(printed).size() > 1000);
    // A successful save and print show no message.
    QVERIFY(dialogs.calls().isEmpty());

    // A folder that does not exist: the message names the file.
    const QString nowhere = QDir(fx.workDir()).filePath(QStringLiteral("no/such/dir/x.pdf"));
    // A failed save shows exactly one error, titled as an error and naming the file.
    QVERIFY(!preview.saveAs(nowhere));
    QCOMPARE(dialogs.calls().size(), 1);
    QVERIFY(dialogs.last().text.contains(QDir::toNativeSeparators(nowhere)));
    QCOMPARE(dialogs.last().title, QStringLiteral("خطأ"));
}

void TestReportEngine::previewFitsTheScreen_data()
{
    // A screen's area in logical pixels, a panel of 40 pixels taken.
    QTest::addColumn<QRect>("area");
    // 768 minus a 40-pixel panel leaves 728. At 150 % that is 1366/1.5=910 by 728/1.5=485.
    QTest::newRow("1366 x 768 at 100 %") << QRect(0, 0, 1366, 728);
    QTest::newRow("1366 x 768 at 150 %") << QRect(0, 0, 910, 485);
    QTest::newRow("1920 x 1080 at 200 %") << QRect(0, 0, 960, 520);
}

// The preview placed on the screen stands inside it with every button of its
// tool bar within reach, and shows the page's whole width at first.
void TestReportEngine::previewFitsTheScreen()
{
    QFETCH(QRect, area);
    SchoolFixture fx;
    data::Database working = fx.createWorking();
    fillRatioReport(working, 40);
    QVERIFY(data::installTemplates(fx.workDir()));
    testsupport::ScriptedDialogs dialogs;
    reports::PreviewWindow preview(render(fx, QStringLiteral("repot1.rpt")).doc, &dialogs, nullptr);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    // placeWithin sizes and places the window inside the given area.
    preview.placeWithin(area);
    QVERIFY(preview.width() <= area.width());
    QVERIFY(preview.height() <= area.height());
    const QList<QPushButton *> buttons = preview.findChildren<QPushButton *>();
    // Ten or more buttons are expected, so an empty list cannot pass the loop.
    QVERIFY(buttons.size() >= 10);
    for (const QPushButton *b : buttons) {
        // Hidden buttons need no room.
        if (!b->isVisibleTo(&preview))
            continue;
        const QRect place(b->mapTo(&preview, QPoint(0, 0)), b->size());
        QVERIFY2(preview.rect().contains(place), qPrintable(b->objectName()));
        // A button narrower than its minimum size hint would cut off its text.
        QVERIFY2(b->width() >= b->minimumSizeHint().width(), qPrintable(b->objectName()));
    }
    const auto *scroll = preview.findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    QVERIFY(scroll);
    // The first page starts at the viewport's full width, within 60 pixels of it.
    QVERIFY(preview.pageView()->pageRect(0).width() <= scroll->viewport()->width());
    QVERIFY(preview.pageView()->pageRect(0).width() >= scroll->viewport()->width() - 60);
}

// The moc file is needed because the Q_OBJECT class is declared in this .cpp file.
TAVRIN_TEST_MAIN(TestReportEngine)
#include "tst_reportengine.moc"
