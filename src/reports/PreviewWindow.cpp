#include "PreviewWindow.h"

#include "ReportDocument.h"
#include "ReportEngine.h"
#include "ReportExport.h"
#include "ReportLayoutModel.h"

#include "ui/Dialogs.h"
#include "ui/Style.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace reports {

namespace {
constexpr int kGap = 16;        // screen pixels around and between pages
constexpr int kCachedPages = 6; // pictures of pages kept while scrolling
} // namespace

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
    return m_zoom * logicalDpiX() / ReportDocument::kDpi;
}

void PageView::setZoom(double zoom)
{
    m_zoom = zoom;
    m_cache.clear();
    const QSize page = (m_doc.paperSize() * layoutToScreen()).toSize();
    const int pages = qMax(1, m_doc.pages());
    setFixedSize(page.width() + 2 * kGap, pages * (page.height() + kGap) + kGap);
    update();
}

QRect PageView::pageRect(int index) const
{
    const QSize page = (m_doc.paperSize() * layoutToScreen()).toSize();
    return QRect(QPoint((width() - page.width()) / 2, kGap + index * (page.height() + kGap)), page);
}

const QImage &PageView::pageImage(int index)
{
    auto it = m_cache.find(index);
    if (it != m_cache.end())
        return *it;
    if (m_cache.size() >= kCachedPages)
        m_cache.erase(m_cache.begin());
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
        if (!r.intersects(event->rect()))
            continue;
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

    auto *printButton = new QPushButton(QStringLiteral("طباعة"), this);
    printButton->setObjectName(QStringLiteral("printButton"));
    auto *pdfButton = new QPushButton(QStringLiteral("حفظ PDF"), this);
    pdfButton->setObjectName(QStringLiteral("savePdfButton"));
    auto *zoomIn = new QPushButton(QStringLiteral("تكبير"), this);
    zoomIn->setObjectName(QStringLiteral("zoomInButton"));
    auto *zoomOut = new QPushButton(QStringLiteral("تصغير"), this);
    zoomOut->setObjectName(QStringLiteral("zoomOutButton"));
    auto *closeButton = new QPushButton(QStringLiteral("إغلاق"), this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    m_zoomLabel = new QLabel(this);
    auto *pagesLabel = new QLabel(QStringLiteral("عدد الصفحات: %1").arg(m_doc->pages()), this);
    pagesLabel->setObjectName(QStringLiteral("pagesLabel"));
    for (QPushButton *b : {printButton, pdfButton, zoomIn, zoomOut, closeButton}) {
        b->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
        b->setAutoDefault(false);
    }

    auto *bar = new QHBoxLayout;
    bar->addWidget(printButton);
    bar->addWidget(pdfButton);
    bar->addSpacing(24);
    bar->addWidget(zoomIn);
    bar->addWidget(zoomOut);
    bar->addWidget(m_zoomLabel);
    bar->addStretch();
    bar->addWidget(pagesLabel);
    bar->addSpacing(24);
    bar->addWidget(closeButton);

    // The table as a spreadsheet, beside "حفظ PDF".
    auto *excelButton = new QPushButton(QStringLiteral("حفظ Excel"), this);
    excelButton->setObjectName(QStringLiteral("saveExcelButton"));
    excelButton->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
    excelButton->setAutoDefault(false);
    bar->insertWidget(bar->indexOf(pdfButton) + 1, excelButton);
    connect(excelButton, &QPushButton::clicked, this, &PreviewWindow::saveExcel);

    m_view = new PageView(*m_doc, this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("pageScroll"));
    m_scroll->setWidget(m_view);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(printButton, &QPushButton::clicked, this, &PreviewWindow::printReport);
    connect(pdfButton, &QPushButton::clicked, this, &PreviewWindow::savePdf);
    connect(zoomIn, &QPushButton::clicked, this, [this] { zoomBy(1.25); });
    connect(zoomOut, &QPushButton::clicked, this, [this] { zoomBy(0.8); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    // Starts with a page's width fitting the screen, at most at its real size.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize avail = screen ? screen->availableGeometry().size() : QSize(1280, 900);
    const double realWidth =
        m_doc->paperSize().width() * m_view->logicalDpiX() / ReportDocument::kDpi;
    m_view->setZoom(qMin(1.0, (avail.width() - 120) / realWidth));
    zoomBy(1.0);
    resize(qMin(m_view->width() + 60, avail.width() - 40),
           qMin(m_view->pageRect(0).height() + 120, avail.height() - 60));
}

PreviewWindow::~PreviewWindow() = default;

void PreviewWindow::zoomBy(double factor)
{
    const double zoom = qBound(0.3, m_view->zoom() * factor, 3.0);
    m_view->setZoom(zoom);
    m_zoomLabel->setText(QStringLiteral("%1%").arg(qRound(zoom * 100)));
}

bool PreviewWindow::saveAs(const QString &path)
{
    try {
        m_doc->writePdf(path);
        return true;
    } catch (const ReportError &e) {
        if (m_dialogs)
            m_dialogs->message(this, e.userText(), QStringLiteral("خطأ"),
                               ui::Dialogs::Icon::Critical);
        return false;
    }
}

bool PreviewWindow::printOn(QPrinter &printer, int from, int to)
{
    try {
        m_doc->print(printer, from, to);
        return true;
    } catch (const ReportError &e) {
        if (m_dialogs)
            m_dialogs->message(this, e.userText(), QStringLiteral("خطأ"),
                               ui::Dialogs::Icon::Critical);
        return false;
    }
}

void PreviewWindow::printReport()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_doc->pageLayout());
    QPrintDialog dialog(&printer, this);
    dialog.setMinMax(1, m_doc->pages());
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (printer.printRange() == QPrinter::PageRange)
        printOn(printer, printer.fromPage(), printer.toPage());
    else
        printOn(printer);
}

void PreviewWindow::savePdf()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("حفظ PDF"), QDir(folder).filePath(QStringLiteral("تقرير.pdf")),
        QStringLiteral("PDF (*.pdf)"));
    if (path.isEmpty())
        return;
    QString target = path;
    if (!target.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        target += QStringLiteral(".pdf");
    if (saveAs(target) && m_dialogs)
        m_dialogs->message(
            this,
            QStringLiteral("تم حفظ التقرير في الملف %1").arg(QDir::toNativeSeparators(target)),
            QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

bool PreviewWindow::saveSpreadsheet(const QString &path)
{
    try {
        if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
            writeCsv(m_doc->content(), path);
        else
            writeXlsx(m_doc->content(), path);
        return true;
    } catch (const ReportError &e) {
        if (m_dialogs)
            m_dialogs->message(this, e.userText(), QStringLiteral("خطأ"),
                               ui::Dialogs::Icon::Critical);
        return false;
    }
}

// The folder of the last spreadsheet saved is offered again next time.
void PreviewWindow::saveExcel()
{
    const QString folderKey = QStringLiteral("reports/spreadsheetFolder");
    QSettings settings;
    const QString folder =
        settings
            .value(folderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    const QString xlsx = QStringLiteral("Excel (*.xlsx)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    QString filter = xlsx;
    const QString path = QFileDialog::getSaveFileName(
        this, QStringLiteral("حفظ Excel"), QDir(folder).filePath(QStringLiteral("تقرير.xlsx")),
        xlsx + QStringLiteral(";;") + csv, &filter);
    if (path.isEmpty())
        return;
    QString target = path;
    const QString suffix = filter == csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    if (!target.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
        !target.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        target += suffix;
    if (!saveSpreadsheet(target))
        return;
    settings.setValue(folderKey, QFileInfo(target).absolutePath());
    if (m_dialogs)
        m_dialogs->message(
            this,
            QStringLiteral("تم حفظ التقرير في الملف %1").arg(QDir::toNativeSeparators(target)),
            QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

} // namespace reports
