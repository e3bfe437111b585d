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
    // Which glyph of which face it is: a PDF shows each by one code of one
    // font, so a page whose glyphs were all seen before tells nothing new.
    QString face;
    quint32 glyph = 0;
    bool operator==(const PdfGlyph &) const = default;
};

// What every glyph painted into a PDF stands for, page after page in the
// order of painting: a joined form stands for its letter, a ligature (lam
// with alef, the word of God) for all the letters it joins.
class PdfGlyphText
{
public:
    PdfGlyphText() { m_pages.emplaceBack(); }

    void startPage() { m_pages.emplaceBack(); }
    // Paints line `line` of `layout` at `at` as QTextLine::draw would, glyph
    // run after glyph run, so that the PDF shows its glyphs in the order
    // recorded (QTextLine::draw may order the runs of mixed fonts otherwise).
    void drawLine(QPainter &painter, const QTextLayout &layout, int line, const QPointF &at);

    const QList<QList<PdfGlyph>> &pages() const { return m_pages; }

private:
    QList<QList<PdfGlyph>> m_pages;
    QHash<QPair<const QTextLayout *, int>, QList<PdfGlyph>> m_lines; // each line worked out once
};

// What each glyph of one laid-out line stands for, in the order of its
// glyph runs. `letterByLetter` asks the layout for the glyphs of every
// letter, where plain pieces of text are otherwise read whole (the same
// answer, for the tests to compare).
QList<PdfGlyph> glyphTexts(const QTextLayout &layout, int line, bool letterByLetter = false);

// The PDF that Qt's writer gave, with the text map (ToUnicode) of each of
// its fonts written anew from `pages`, so that a viewer's search and copy and
// pdftotext give every letter, those of ligatures included. The pages look
// the same: the new maps (and the widths text extraction measures glyphs
// by) are appended as an incremental update, and every glyph is still
// placed by its own position. A page whose glyphs do not match what was
// recorded adds nothing; a file that cannot be read so is returned as it is.
QByteArray withGlyphText(const QByteArray &pdf, const QList<QList<PdfGlyph>> &pages);

} // namespace reports
