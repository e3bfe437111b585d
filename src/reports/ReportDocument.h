#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QPageLayout>

#include <functional>

class QPainter;
class QPrinter;

namespace reports {

// A rendered report: laid out once in A4 pages of fixed resolution, so every
// target (PDF file, printer, preview window) shows the same pages. The layout
// never depends on the screen; painting scales it to the target.
class ReportDocument
{
public:
    static constexpr int kDpi = ReportLayout::kDpi; // resolution of the layout

    // Told after each page; answers false to stop.
    using Progress = std::function<bool(int done, int total)>;

    explicit ReportDocument(ReportContent content);

    const ReportLayout &layout() const { return m_layout; }
    const ReportContent &content() const { return m_layout.content(); }
    // The report's title: the PDF's Title.
    QString title() const { return m_layout.content().title; }

    // The paper (A4 in the chosen orientation) without printer margins.
    QPageLayout pageLayout() const;
    QSizeF paperSize() const { return m_layout.paperSize(); } // in layout pixels
    int pages() const { return m_layout.pageCount(); }

    // Paints page `index` (from 0), in layout pixels with the paper's
    // top-left corner at the origin.
    void paintPage(QPainter *painter, int index) const { m_layout.paintPage(painter, index); }

    // The page as a picture, `scale` layout pixels to one picture pixel.
    QImage pageImage(int index, double scale) const { return m_layout.pageImage(index, scale); }

    // Every text of the pages, page after page.
    QString toPlainText() const { return m_layout.plainText(); }

    // Writes every page; throws ReportError when the file cannot be written.
    // False when stopped through `progress`: no file is left then.
    bool writePdf(const QString &path, const Progress &progress = {}) const;

    // Prints pages `from`..`to` (from 1; 0 for all) on a printer set up by the
    // caller. Throws ReportError when the printer cannot be used; false when stopped.
    bool print(QPrinter &printer, int from = 0, int to = 0, const Progress &progress = {}) const;

private:
    bool paintPages(QPainter &painter, double scale, int from, int to,
                    const std::function<void()> &newPage, const Progress &progress) const;

    ReportLayout m_layout;
};

} // namespace reports
