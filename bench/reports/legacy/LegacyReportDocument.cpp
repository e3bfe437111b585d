/*
 * Lays an HTML report out once, at kDpi, on a 1×1 image used only for its resolution, then paints
 * it page by page onto images, PDF files or printers. The constructor fixes the paper and the
 * content rectangle in layout pixels and sets the page height to the content height. paintPage
 * moves one page-height slice of the layout into the content rectangle, then lays out and paints
 * the optional footer below it in a throwaway document. paintPages scales from layout pixels to
 * the target's resolution and calls newPage between pages; writePdf and print set the A4 layout
 * and drive it.
 */
#include "LegacyReportDocument.h"

#include "reports/ReportError.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextOption>

namespace legacy {
using reports::ReportError;

namespace {

double mmToPx(double mm)
{
    // For example, 25.4 mm gives kDpi pixels, and A4's 210 mm gives about 2480.3 pixels.
    return mm / 25.4 * ReportDocument::kDpi;
}

QFont printFont()
{
    return QFont(QStringLiteral("Noto Naskh Arabic"), 11);
}

// Common set-up of the report and footer documents. The paint device goes
// in before the page size: otherwise the layout is done at screen
// resolution and the text comes out far too small on paper.
void prepare(QTextDocument &doc, QPaintDevice *device)
{
    doc.documentLayout()->setPaintDevice(device);
    doc.setDefaultFont(printFont());
    doc.setDocumentMargin(0);
    doc.setUseDesignMetrics(true);
    QTextOption option = doc.defaultTextOption();
    option.setTextDirection(Qt::RightToLeft);
    doc.setDefaultTextOption(option);
}

// The text is painted black whatever the palette, and the clip keeps drawing within the given
// rectangle.
QAbstractTextDocumentLayout::PaintContext blackText(const QRectF &clip)
{
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    return context;
}

} // namespace

ReportDocument::ReportDocument(QPageLayout::Orientation orientation, const QMarginsF &marginsMm,
                               QObject *parent)
    : QTextDocument(parent), m_device(1, 1, QImage::Format_ARGB32_Premultiplied),
      m_orientation(orientation)
{
    // This converts dots per inch to dots per metre, rounded: kDpi / 0.0254 for 300 dpi is
    // 11811.02, which becomes 11811.
    const int dotsPerMetre = qRound(kDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMetre);
    m_device.setDotsPerMeterY(dotsPerMetre);

    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF paperMm = orientation == QPageLayout::Landscape ? a4.transposed() : a4;
    m_paper = QSizeF(mmToPx(paperMm.width()), mmToPx(paperMm.height()));
    // With 10 mm margins on portrait A4, the content runs from about (118.1, 118.1) to (2362.2,
    // 3390.9).
    m_content = QRectF(QPointF(mmToPx(marginsMm.left()), mmToPx(marginsMm.top())),
                       QPointF(m_paper.width() - mmToPx(marginsMm.right()),
                               m_paper.height() - mmToPx(marginsMm.bottom())));

    prepare(*this, &m_device);
    // The page size is the content size, so pageCount counts content-height slices, not whole
    // sheets.
    setPageSize(m_content.size());
}

ReportDocument::~ReportDocument()
{
    // Base-class parts are destroyed after the members, so the layout is detached here, before
    // m_device goes away.
    documentLayout()->setPaintDevice(nullptr);
}

void ReportDocument::setBody(const QString &html)
{
    setHtml(html);
}

QPageLayout ReportDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), m_orientation, QMarginsF(0, 0, 0, 0));
}

int ReportDocument::pages() const
{
    return pageCount();
}

void ReportDocument::paintPage(QPainter *painter, int index) const
{
    const double height = m_content.height();
    // Page index 2 with a content height of 3000 selects layout rows 6000 to 9000.
    const QRectF slice(0, index * height, m_content.width(), height);

    painter->save();
    // The translation brings the slice's top to the content top; the clip hides the neighbouring
    // pages.
    painter->translate(m_content.left(), m_content.top() - slice.top());
    painter->setClipRect(slice);
    documentLayout()->draw(painter, blackText(slice));
    painter->restore();

    if (!m_footer)
        return;
    QTextDocument footer;
    // The const_cast is needed because paintPage is const. Sharing m_device gives the footer the
    // same resolution as the body.
    prepare(footer, const_cast<QImage *>(&m_device));
    footer.setTextWidth(m_content.width());
    footer.setHtml(m_footer(index + 1, pages()));
    painter->save();
    // The footer sits 4 mm below the content, inside the bottom margin.
    painter->translate(m_content.left(), m_content.bottom() + mmToPx(4));
    footer.documentLayout()->draw(painter, blackText(QRectF(QPointF(0, 0), footer.size())));
    painter->restore();
    // As in the destructor, the device is detached before the footer document is destroyed.
    footer.documentLayout()->setPaintDevice(nullptr);
}

QImage ReportDocument::pageImage(int index, double scale) const
{
    // The image is the paper size times scale: 0.25 gives about 620×877 pixels.
    QImage image((m_paper * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    paintPage(&painter, index);
    return image;
}

void ReportDocument::paintPages(QPainter &painter, double scale, int from, int to,
                                const std::function<void()> &newPage) const
{
    const int count = pages();
    // A from or to of 0 or less means the whole range. to is clamped to the page count, and a from
    // past the last page paints nothing.
    const int first = from > 0 ? from : 1;
    const int last = to > 0 ? qMin(to, count) : count;
    for (int page = first; page <= last; ++page) {
        // Writers and printers open on a first page, so newPage is called only between pages.
        if (page > first)
            newPage();
        painter.save();
        painter.scale(scale, scale);
        paintPage(&painter, page - 1);
        painter.restore();
    }
}

void ReportDocument::writePdf(const QString &path) const
{
    QPdfWriter writer(path);
    writer.setResolution(kDpi);
    writer.setPageLayout(pageLayout());
    writer.setCreator(QStringLiteral("Tavrin"));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(
            QStringLiteral("تعذرت كتابة الملف %1").arg(QDir::toNativeSeparators(path)));
    // The writer's resolution was just set to kDpi, so the scale here normally comes out as 1; a
    // 600 dpi printer in print gives 2.
    const double scale = double(writer.logicalDpiX()) / kDpi;
    paintPages(painter, scale, 0, 0, [&writer] { writer.newPage(); });
    painter.end();
}

void ReportDocument::print(QPrinter &printer, int from, int to) const
{
    // Full-page mode puts the origin at the paper corner, which is where paintPage expects it.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("تعذرت الطباعة على الطابعة المختارة"));
    const double scale = double(printer.logicalDpiX()) / kDpi;
    paintPages(painter, scale, from, to, [&printer] { printer.newPage(); });
    painter.end();
}

} // namespace legacy
