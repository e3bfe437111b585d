#pragma once

#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QTextDocument>

#include <functional>
#include <memory>

class QPainter;
class QPrinter;

namespace legacy {

// A rendered report: the document laid out in A4 pages of fixed resolution,
// so every target (PDF file, printer, preview window) shows the same pages.
// The layout never depends on the screen; painting scales it to the target.
class ReportDocument : public QTextDocument
{
    Q_OBJECT
public:
    static constexpr int kDpi = 300; // resolution of the layout

    // The footer of one page, as HTML, from its number (from 1) and the count.
    using FooterHtml = std::function<QString(int page, int pages)>;

    ReportDocument(QPageLayout::Orientation orientation, const QMarginsF &marginsMm,
                   QObject *parent = nullptr);
    ~ReportDocument() override;

    // Lays the HTML body out in pages.
    void setBody(const QString &html);
    void setFooter(FooterHtml footer) { m_footer = std::move(footer); }

    // The paper (A4 in the chosen orientation) without printer margins.
    QPageLayout pageLayout() const;
    QSizeF paperSize() const { return m_paper; } // in layout pixels
    int pages() const;

    // Paints page `index` (from 0) with its footer, in layout pixels with the
    // paper's top-left corner at the origin.
    void paintPage(QPainter *painter, int index) const;

    // The page as a picture, `scale` layout pixels to one picture pixel.
    QImage pageImage(int index, double scale) const;

    // Throws ReportError when the file cannot be written.
    void writePdf(const QString &path) const;

    // Prints pages `from`..`to` (from 1; 0 for all) on a printer set up by the caller.
    void print(QPrinter &printer, int from = 0, int to = 0) const;

private:
    void paintPages(QPainter &painter, double scale, int from, int to,
                    const std::function<void()> &newPage) const;

    QImage m_device; // only its resolution is used: the layout's paint device
    QPageLayout::Orientation m_orientation;
    QSizeF m_paper;
    QRectF m_content; // the printed area inside the margins
    FooterHtml m_footer;
};

// Renders an HTML template from the working database.
std::unique_ptr<ReportDocument> render(const QString &templatePath, const QString &workingDbPath);

} // namespace legacy
