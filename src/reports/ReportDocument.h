#pragma once

#include "ReportLayout.h"

#include <QImage>
#include <QPageLayout>

#include <functional>

class QIODevice;
class QPainter;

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
    // False when stopped through `progress`: no file is left then. Written
    // whole or not at all: an older file of that name stays until the new one
    // is complete. The text of the file can be searched and copied, ligatures
    // included.
    bool writePdf(const QString &path, const Progress &progress = {}) const;

    // Writes `content` as writePdf() does. A letter template's letters (one
    // page each) are laid out and painted a few at a time, each part
    // forgotten once painted, so that the memory taken does not grow with
    // the number of letters.
    static bool writePdfByParts(ReportContent content, const QString &path,
                                const Progress &progress = {});
    // Letters laid out at a time by writePdfByParts().
    static constexpr int kLettersPerPart = 50;

    // The pages as Qt's PDF writer paints them into `out`, with what each
    // glyph stands for told to `glyphs` (writePdf() then mends the file's
    // text maps). False when stopped.
    bool paintPdf(QIODevice *out, PdfGlyphText *glyphs, const Progress &progress = {}) const;

    // Paints pages `from`..`to` (from 1; 0 for all) with a painter begun on a
    // paged device, `scale` device pixels to one layout pixel; `newPage` moves
    // the device to its next sheet. The printer's side lives with the windows,
    // which alone may use the print support. False when stopped.
    bool paintPages(QPainter &painter, double scale, int from, int to,
                    const std::function<void()> &newPage, const Progress &progress) const;

private:
    ReportLayout m_layout;
};

} // namespace reports
