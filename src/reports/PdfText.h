#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

class QPainter;
class QPointF;
class QTextLayout;

namespace reports {

// What one glyph painted into a PDF stands for.
struct PdfGlyph
{
    QString text; // its letters as text extraction reads them back; may be empty
    // -1 or 1 for a glyph drawn with no advance of its own over its
    // neighbour before or after (the alef of lam-alef in our print font):
    // it gives the letters of both and takes that neighbour's width.
    int drawnOver = 0;
    bool operator==(const PdfGlyph &) const = default;
};

// What every glyph painted into a PDF stands for, page after page in the
// order of painting: a joined form stands for its letter, a ligature (lam
// with alef, the word of God) for all the letters it joins.
// Kept compact, each glyph as the number of its meaning among the few the
// document uses, so that thousands of pages take a few bytes a glyph.
class PdfGlyphText
{
public:
    PdfGlyphText() { m_pages.emplaceBack(); }
    // The pages given as they are (a test's altered record).
    explicit PdfGlyphText(const QList<QList<PdfGlyph>> &pages);

    void startPage() { m_pages.emplaceBack(); }
    // Paints line `line` of `layout` at `at` as QTextLine::draw would, glyph
    // run after glyph run, so that the PDF shows its glyphs in the order
    // recorded (QTextLine::draw may order the runs of mixed fonts otherwise).
    void drawLine(QPainter &painter, const QTextLayout &layout, int line, const QPointF &at);
    // Forgets the lines worked out so far: their layouts are gone, and a new
    // one may come at the same address.
    void forgetLines() { m_lines.clear(); }

    qsizetype pageCount() const { return m_pages.size(); }
    qsizetype glyphCount(qsizetype page) const { return m_pages.at(page).size(); }
    const PdfGlyph &glyph(qsizetype page, qsizetype index) const
    {
        return m_meanings.at(m_pages.at(page).at(index));
    }
    // Every page's glyphs in full.
    QList<QList<PdfGlyph>> pages() const;

private:
    void append(const QList<int> &meanings) { m_pages.last() += meanings; }
    int meaningOf(const PdfGlyph &glyph);

    QList<PdfGlyph> m_meanings;
    QHash<QString, QList<int>> m_byText; // meanings by their text
    QList<QList<int>> m_pages;
    QHash<QPair<const QTextLayout *, int>, QList<int>> m_lines; // each line worked out once
};

// What each glyph of one laid-out line stands for, in the order of its
// glyph runs.
QList<PdfGlyph> glyphTexts(const QTextLayout &layout, int line);

// The PDF that Qt's writer gave, with the text map (ToUnicode) of each of
// its fonts written anew from `pages`, so that a viewer's search and copy and
// pdftotext give every letter, those of ligatures included. The pages look
// the same: the new maps (and the widths text extraction measures glyphs
// by) are appended as an incremental update, and every glyph is still
// placed by its own position. A page whose glyphs do not match what was
// recorded adds nothing; a file that cannot be read so is returned as it is.
QByteArray withGlyphText(const QByteArray &pdf, const QList<QList<PdfGlyph>> &pages);
QByteArray withGlyphText(const QByteArray &pdf, const PdfGlyphText &glyphs);
// Only what withGlyphText() appends to `pdf` (empty when nothing), for a
// writer that has the file's first part written already.
QByteArray glyphTextUpdate(const QByteArray &pdf, const PdfGlyphText &glyphs);

} // namespace reports
