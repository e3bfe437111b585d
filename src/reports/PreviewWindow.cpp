/*
 * Puts a rendered report on screen and sends it on. PageView paints each page of the
 * ReportDocument as a cached image in a column sized by the zoom, and PreviewWindow builds the
 * tool bar around it and keeps the page box in step with the scroll position. It also turns print,
 * PDF and spreadsheet requests into calls on the document. Every zoom change goes through
 * PreviewWindow::setZoom, which resizes the view and then scrolls back to the page that was
 * current. Long jobs run through withProgress, whose step callback is told the pages done and
 * answers false once cancelled.
 */
#include "PreviewWindow.h"

#include "ReportDocument.h"
#include "ReportEngine.h"
#include "ReportExport.h"
#include "ReportLayoutModel.h"
#include "SpreadsheetDialog.h"

#include "data/ArabicText.h"
#include "ui/Dialogs.h"
#include "ui/FlowLayout.h"
#include "ui/Geometry.h"
#include "ui/Remembered.h"
#include "ui/Style.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace reports {

namespace {
// Also taken off the scroll position when going to a page, so the gap above it stays in view, and
// off the viewport twice when fitting the width or the page.
constexpr int kGap = 16;        // screen pixels around and between pages
// Once full, pageImage drops one entry before adding another, so no more than this many images are
// held; which one goes follows the QHash order, not how long ago it was painted.
constexpr int kCachedPages = 6; // pictures of pages kept while scrolling

// Prints pages `from`..`to` (from 1; 0 for all) on a printer set up by the
// caller. Throws ReportError when the printer cannot be used; false when stopped.
bool printDocument(const ReportDocument &doc, QPrinter &printer, int from, int to,
                   const ReportDocument::Progress &progress)
{
    // With the full page, painter coordinates start at the paper's corner rather than inside the
    // printer's margins, as the document's own layout expects.
    printer.setFullPage(true);
    printer.setPageLayout(doc.pageLayout());
    printer.setDocName(doc.title());
    printer.setCreator(QStringLiteral("Tavrin"));
    QPainter painter;
    // A printer that cannot be painted on is reported as a ReportError, which printOn turns into
    // an error box.
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("تعذرت الطباعة على الطابعة المختارة"));
    // The layout is measured at ReportDocument::kDpi units an inch; this factor turns them into
    // printer dots, so a printer at four times kDpi gives a scale of 4.
    const double scale = double(printer.logicalDpiX()) / ReportDocument::kDpi;
    // The lambda starts a new sheet between pages; paintPages returns false when the progress
    // callback asks it to stop.
    const bool done = doc.paintPages(
        painter, scale, from, to, [&printer] { printer.newPage(); }, progress);
    // A stopped job aborts the print run instead of ending it normally.
    if (!done)
        printer.abort();
    painter.end();
    return done;
}
} // namespace

// setZoom(1.0) gives the widget its fixed size at once, so the scroll area knows the column's
// extent before anything is painted.
PageView::PageView(const ReportDocument &doc, QWidget *parent) : QWidget(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("pageView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setZoom(1.0);
}

double PageView::layoutToScreen() const
{
    // Screen pixels per layout unit: zoom times the screen's logical DPI over the document's DPI,
    // so at zoom 1 a page shows at its paper size.
    return m_zoom * logicalDpiX() / ReportDocument::kDpi;
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    // The cached pictures were rendered at the old scale and must be rendered again.
    m_cache.clear();
    const QSize page = (m_doc.paperSize() * layoutToScreen()).toSize();
    const int pages = qMax(1, m_doc.pages());
    // One page width plus a gap each side, and every page's height plus one gap, plus one more; a
    // 800 by 1100 page in a 3-page report gives 832 by 3364. An empty report still gets one page's
    // room.
    setFixedSize(page.width() + 2 * kGap, pages * (page.height() + kGap) + kGap);
    update();
}

QRect PageView::pageRect(int index) const
{
    const QSize page = (m_doc.paperSize() * layoutToScreen()).toSize();
    // Centred across the widget; page i starts at kGap + i * (height + kGap), so with a height of
    // 1100 page index 2 starts at 2248.
    return QRect(QPoint((width() - page.width()) / 2, kGap + index * (page.height() + kGap)), page);
}

const QImage &PageView::pageImage(int index)
{
    // The returned reference points into the hash and holds only until the cache next changes;
    // paintEvent draws it at once.
    auto it = m_cache.find(index);
    if (it != m_cache.end())
        return *it;
    if (m_cache.size() >= kCachedPages)
        m_cache.erase(m_cache.begin());
    // Rendered at the device pixel ratio so the picture stays sharp on a high-density screen, and
    // tagged with it so drawImage shows it at its logical size.
    const double ratio = devicePixelRatioF();
    QImage image = m_doc.pageImage(index, layoutToScreen() * ratio);
    image.setDevicePixelRatio(ratio);
    return *m_cache.insert(index, image);
}

void PageView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    for (int i = 0; i < m_doc.pages(); ++i) {
        const QRect r = pageRect(i);
        // Only pages within the area being repainted are rendered, so a page is painted only when
        // it comes into view.
        if (!r.intersects(event->rect()))
            continue;
        // The shadow, drawn first and shifted down and across by 3 pixels, shows only along the
        // edges the page picture leaves uncovered.
        painter.fillRect(r.translated(3, 3), QColor(0x40, 0x40, 0x40));
        painter.drawImage(r.topLeft(), pageImage(i));
    }
}

PreviewWindow::PreviewWindow(std::unique_ptr<ReportDocument> doc, ui::Dialogs *dialogs,
                             QWidget *parent)
    : QDialog(parent), m_doc(std::move(doc)), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("معاينة التقرير"));
    setLayoutDirection(Qt::RightToLeft);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    const auto button = [this](const QString &name, const QString &text, const QString &tip = {}) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
        // Not a default button, so Enter typed into the page box does not press a button.
        b->setAutoDefault(false);
        if (!tip.isEmpty())
            b->setToolTip(tip);
        return b;
    };
    QPushButton *printButton =
        button(QStringLiteral("printButton"), QStringLiteral("طباعة"), QStringLiteral("Ctrl+P"));
    QPushButton *pdfButton = button(QStringLiteral("savePdfButton"), QStringLiteral("حفظ PDF"),
                                    QStringLiteral("Ctrl+S"));
    // Right to left: the first page is at the right, so the arrows point
    // right for going back and left for going on.
    QPushButton *first = button(QStringLiteral("firstPageButton"), QStringLiteral("⏭"),
                                QStringLiteral("الصفحة الأولى"));
    QPushButton *previous = button(QStringLiteral("previousPageButton"), QStringLiteral("▶"),
                                   QStringLiteral("الصفحة السابقة"));
    QPushButton *next = button(QStringLiteral("nextPageButton"), QStringLiteral("◀"),
                               QStringLiteral("الصفحة التالية"));
    QPushButton *last = button(QStringLiteral("lastPageButton"), QStringLiteral("⏮"),
                               QStringLiteral("الصفحة الأخيرة"));
    QPushButton *zoomIn = button(QStringLiteral("zoomInButton"), QStringLiteral("تكبير"));
    QPushButton *zoomOut = button(QStringLiteral("zoomOutButton"), QStringLiteral("تصغير"));
    QPushButton *widthButton =
        button(QStringLiteral("fitWidthButton"), QStringLiteral("ملء العرض"));
    QPushButton *pageButton =
        button(QStringLiteral("fitPageButton"), QStringLiteral("الصفحة كاملة"));
    QPushButton *closeButton = button(QStringLiteral("closeButton"), QStringLiteral("إغلاق"));

    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("pageBox"));
    // At least 1, so the box has a valid range even for a report with no pages.
    m_pageBox->setRange(1, qMax(1, m_doc->pages()));
    // valueChanged comes only when the number is confirmed, not at each digit typed, so the view
    // does not jump through partial numbers.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pageBox->setAlignment(Qt::AlignCenter);
    m_pageBox->setMinimumWidth(60);
    m_zoomLabel = new QLabel(this);
    auto *pagesLabel = new QLabel(QStringLiteral("عدد الصفحات: %1").arg(m_doc->pages()), this);
    pagesLabel->setObjectName(QStringLiteral("pagesLabel"));

    // The tool bar wraps into a second row in a narrow window (a small
    // screen, or a large scale): every button stays within reach.
    auto *tools = new QWidget(this);
    tools->setObjectName(QStringLiteral("toolBar"));
    auto *bar = new ui::FlowLayout(tools);
    bar->setContentsMargins(0, 0, 0, 0);
    // The table as a spreadsheet, beside "حفظ PDF".
    QPushButton *excelButton =
        button(QStringLiteral("saveExcelButton"), QStringLiteral("حفظ Excel"));
    connect(excelButton, &QPushButton::clicked, this, &PreviewWindow::saveExcel);
    // Letters have no table to put in a sheet.
    excelButton->setVisible(!m_doc->content().layout.isLetter());
    auto *pageLabel = new QLabel(QStringLiteral("صفحة"), this);
    // The number with each widget goes to FlowLayout::addWidget: 16 opens each group (output, page
    // moving, zoom, closing), 0 follows within a group.
    const QList<std::pair<QWidget *, int>> items{
        {printButton, 0}, {pdfButton, 0},   {excelButton, 0}, {first, 16},
        {previous, 0},    {pageLabel, 0},   {m_pageBox, 0},   {next, 0},
        {last, 0},        {pagesLabel, 0},  {zoomIn, 16},     {zoomOut, 0},
        {m_zoomLabel, 0}, {widthButton, 0}, {pageButton, 0},  {closeButton, 16}};
    for (const auto &[widget, gap] : items)
        bar->addWidget(widget, gap);

    m_view = new PageView(*m_doc, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(tools);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QPushButton::clicked, this, &PreviewWindow::printReport);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewWindow::savePdf);
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this,
            &PreviewWindow::printReport);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            &PreviewWindow::savePdf);
    // showPage bounds the page, so going back at the first page or on at the last leaves the view
    // where it is.
    connect(first, &QPushButton::clicked, this, [this] { showPage(1); });
    connect(previous, &QPushButton::clicked, this, [this] { showPage(currentPage() - 1); });
    connect(next, &QPushButton::clicked, this, [this] { showPage(currentPage() + 1); });
    connect(last, &QPushButton::clicked, this, [this] { showPage(m_doc->pages()); });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int page) {
        // A number naming the page already shown does not scroll the view to that page's top.
        if (page != currentPage())
            showPage(page);
    });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &PreviewWindow::pageScrolled);
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(0.8); });
    connect(widthButton, &QPushButton::clicked, this, &PreviewWindow::fitWidth);
    connect(pageButton, &QPushButton::clicked, this, &PreviewWindow::fitPage);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Opens at the size the clerk left it at, else as large as the screen
    // lets it be; the page is fitted to the width once placed (showEvent).
    const QScreen *screen = QGuiApplication::primaryScreen();
    // A fixed fallback size when no primary screen is known.
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1280, 900);
    // Kept as a whole percentage, 125 standing for 1.25; zero or less means none was kept.
    const int keptZoom = ui::remembered::previewZoom();
    if (keptZoom > 0)
        m_chosenZoom = keptZoom / 100.0;
    // The zoom comes before sizing: the fallback size below is worked out from the view at that
    // zoom.
    setZoom(m_chosenZoom.value_or(1.0));
    const QSize keptSize = ui::remembered::previewSize();
    if (keptSize.isValid())
        resize(keptSize.boundedTo(avail));
    else
        resize(qMin(m_view->width() + 60, avail.width() - 40),
               qMin(m_view->pageRect(0).height() + 120, avail.height() - 60));
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::showEvent(QShowEvent *event)
{
    // Once, inside the screen; a window the user moved stays where it was put.
    if (!m_placed) {
        ui::keepOnScreen(this);
        m_placed = true;
        // Once the view has its size.
        QTimer::singleShot(0, this, &PreviewWindow::fitAtFirst);
    }
    QDialog::showEvent(event);
}

void PreviewWindow::placeWithin(const QRect &area)
{
    ui::keepWithin(this, area);
    // Marking the window as placed stops showEvent from moving it again or fitting a second time.
    m_placed = true;
    fitAtFirst();
}

void PreviewWindow::fitAtFirst()
{
    // The page's whole width in view; a smaller zoom the clerk chose is kept.
    fitWidth();
    // A remembered zoom only wins when smaller: a fitted 1.1 with 0.9 kept gives 0.9; with 1.4
    // kept it stays 1.1.
    if (m_chosenZoom && *m_chosenZoom < m_view->zoom())
        setZoom(*m_chosenZoom);
}

void PreviewWindow::done(int result)
{
    // Stored as a rounded percentage, read back by the constructor of the next preview.
    ui::remembered::setPreviewZoom(qRound(m_view->zoom() * 100));
    ui::remembered::setPreviewSize(size());
    QDialog::done(result);
}

void PreviewWindow::setZoom(double zoom)
{
    // The page is read before the zoom changes, since currentPage works from the scroll position
    // at the old scale.
    const int page = currentPage();
    // Bounded to 10% to 300%, whatever fitting or repeated zoom steps ask for.
    m_view->setZoom(qBound(0.1, zoom, 3.0));
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(m_view->zoom() * 100)));
    showPage(page);
}

void PreviewWindow::zoomBy(double factor)
{
    setZoom(m_view->zoom() * factor);
}

void PreviewWindow::fitWidth()
{
    const double width = m_view->pageRect(0).width();
    const double room = m_scroll->viewport()->width() - 2 * kGap;
    if (width > 0 && room > 0)
        setZoom(m_view->zoom() * room / width);
}

void PreviewWindow::fitPage()
{
    const QRect page = m_view->pageRect(0);
    // The smaller of the width and height ratios, so the whole page fits both ways.
    const double room = qMin(double(m_scroll->viewport()->width() - 2 * kGap) / page.width(),
                             double(m_scroll->viewport()->height() - 2 * kGap) / page.height());
    if (room > 0)
        setZoom(m_view->zoom() * room);
}

int PreviewWindow::currentPage() const
{
    // The page holding the line a quarter down the view.
    const int y = m_scroll->verticalScrollBar()->value() + m_scroll->viewport()->height() / 4;
    // Searches from the last page for the first whose top, less the gap, lies above the line: with
    // pages 1100 high, scroll 1500 and a viewport 800 high, y is 1700, page 3 begins at 2232 and
    // page 2 at 1116, so the answer is 2.
    for (int i = m_doc->pages() - 1; i >= 0; --i) {
        if (m_view->pageRect(i).top() - kGap <= y)
            return i + 1;
    }
    return 1;
}

void PreviewWindow::showPage(int page)
{
    page = qBound(1, page, qMax(1, m_doc->pages()));
    // The scroll bar holds the value to its maximum, which is why the last pages cannot come to
    // the top.
    m_scroll->verticalScrollBar()->setValue(m_view->pageRect(page - 1).top() - kGap);
    pageScrolled();
    // The last pages cannot reach the top of the view: the box still says the page asked for.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(page);
}

void PreviewWindow::pageScrolled()
{
    // Without the blocker, setting the box would send valueChanged and could scroll the view back
    // to a page's top in the middle of scrolling.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setValue(currentPage());
}

bool PreviewWindow::withProgress(
    const QString &label, const std::function<bool(const std::function<bool(int, int)> &)> &work)
{
    // Short reports run without a window; `work` then receives an empty progress function.
    if (m_doc->pages() <= kProgressPages)
        return work({});
    QProgressDialog progress(label, QStringLiteral("إلغاء"), 0, m_doc->pages(), this);
    progress.setObjectName(QStringLiteral("progressWindow"));
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setValue(0);
    return work([&progress](int done, int total) {
        // The maximum follows the total the work reports, which need not be the page count, for
        // example when printing only a range.
        progress.setMaximum(total);
        progress.setValue(done);
        // Returning false asks the work to stop; that false is passed on as the result.
        return !progress.wasCanceled();
    });
}

bool PreviewWindow::saveAs(const QString &path)
{
    try {
        // False both when writing failed and when it was cancelled.
        return withProgress(QStringLiteral("جارٍ حفظ التقرير…"),
                            [&](const auto &step) { return m_doc->writePdf(path, step); });
    } catch (const ReportError &e) {
        if (m_dialogs)
            m_dialogs->error(this, e.userText(), e.technicalText());
        return false;
    }
}

bool PreviewWindow::printOn(QPrinter &printer, int from, int to)
{
    try {
        return withProgress(QStringLiteral("جارٍ طباعة التقرير…"), [&](const auto &step) {
            return printDocument(*m_doc, printer, from, to, step);
        });
    } catch (const ReportError &e) {
        if (m_dialogs)
            m_dialogs->error(this, e.userText(), e.technicalText());
        return false;
    }
}

void PreviewWindow::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    // The layout and name are set before the dialog so it opens with the report's paper and title.
    printer.setPageLayout(m_doc->pageLayout());
    printer.setDocName(m_doc->title());
    // Zero for both means every page; only an explicit page range in the dialog changes them.
    int from = 0;
    int to = 0;
    if (m_choosePrinter) {
        if (!m_choosePrinter(printer, from, to))
            return;
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, m_doc->pages());
        if (dialog.exec() != QDialog::Accepted)
            return;
        if (printer.printRange() == QPrinter::PageRange) {
            from = printer.fromPage();
            to = printer.toPage();
        }
    }
    // Told only when printing ran to the end, with an empty file and the printer's name.
    if (printOn(printer, from, to) && m_delivered)
        m_delivered({}, printer.printerName());
}

ui::Dialogs &PreviewWindow::dialogs()
{
    // A preview opened without a facade still asks through the real one.
    static ui::QtDialogs real;
    // One shared set of real boxes, made on first use, serves every preview opened without a
    // facade.
    return m_dialogs ? *m_dialogs : real;
}

void PreviewWindow::savePdf()
{
    // The name ends in ".pdf": the file that is checked is the one written.
    const QString target =
        askReportPath(dialogs(), this, QStringLiteral("حفظ PDF"), OutputKind::Pdf);
    if (target.isEmpty())
        return;
    if (m_checkDestination) {
        // The check gets the absolute path; a non-empty refusal is shown and nothing is written.
        const QString refusal = m_checkDestination(QFileInfo(target).absoluteFilePath());
        if (!refusal.isEmpty()) {
            dialogs().error(this, refusal, {});
            return;
        }
    }
    // A failed or cancelled save ends here: nothing is told, remembered or announced.
    if (!saveAs(target))
        return;
    if (m_delivered)
        m_delivered(QFileInfo(target).absoluteFilePath(), {});
    ui::remembered::rememberSavedFile(target);
    if (m_dialogs)
        m_dialogs->message(this,
                           QStringLiteral("تم حفظ التقرير في الملف %1").arg(data::pathText(target)),
                           QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

bool PreviewWindow::saveSpreadsheet(const QString &path)
{
    try {
        writeSpreadsheet(m_doc->content(), path);
        return true;
    } catch (const ReportError &e) {
        if (m_dialogs)
            m_dialogs->error(this, e.userText(), e.technicalText());
        return false;
    }
}

void PreviewWindow::saveExcel()
{
    const QString path = askSpreadsheetPath(dialogs(), this, QStringLiteral("حفظ Excel"));
    // Unlike the PDF, a spreadsheet is written with no destination check and without telling the
    // delivered callback.
    if (path.isEmpty() || !saveSpreadsheet(path))
        return;
    ui::remembered::rememberSavedFile(path);
    if (m_dialogs)
        m_dialogs->message(this,
                           QStringLiteral("تم حفظ التقرير في الملف %1").arg(data::pathText(path)),
                           QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

} // namespace reports
