#pragma once

#include <QByteArray>
#include <QGlyphRun>
#include <QHash>
#include <QList>
#include <QRawFont>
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
    // Drawn with the glyph of its mirror (a bracket in right-to-left text):
    // `text` is the sign the text had, the glyph shows the other.
    bool mirrored = false;
    // Which glyph of which face it is: a PDF shows each by one code of one
    // font throughout the file, so a page whose glyphs were all seen before
    // tells nothing new of them.
    QString face;
    quint32 glyph = 0;
    bool operator==(const PdfGlyph &) const = default;
};

size_t qHash(const PdfGlyph &glyph, size_t seed = 0);

// What every glyph painted into a PDF stands for, page after page in the
// order of painting: a joined form stands for its letter, a ligature (lam
// with alef, the word of God) for all the letters it joins.
// Kept compact: each line as the number of its glyphs' meanings, the same
// line of every letter kept once, so that thousands of pages take a few
// bytes a line.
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
    // Forgets which laid-out lines were worked out: their layouts are gone,
    // and a new one may come at the same address.
    void forgetLines() { m_lines.clear(); }

    qsizetype pageCount() const { return m_pages.size(); }
    // The glyphs of one page, in the order of painting.
    QList<PdfGlyph> page(qsizetype index) const;
    // Every page's glyphs.
    QList<QList<PdfGlyph>> pages() const;

    // The record as it is kept: each page a list of line numbers, each line
    // a list of meaning numbers.
    const QList<int> &pageLines(qsizetype index) const { return m_pages.at(index); }
    const QList<int> &lineMeanings(int line) const { return m_lineMeanings.at(line); }
    qsizetype lineCount() const { return m_lineMeanings.size(); }
    const PdfGlyph &meaning(int id) const { return m_meanings.at(id); }
    qsizetype meaningCount() const { return m_meanings.size(); }

private:
    int meaningOf(const PdfGlyph &glyph);
    int lineOf(const QList<int> &meanings);

    QList<PdfGlyph> m_meanings;
    QHash<PdfGlyph, int> m_meaningIds;
    QList<QList<int>> m_lineMeanings; // each distinct line's meanings
    QHash<QList<int>, int> m_lineIds;
    QList<QList<int>> m_pages; // the lines of each page
    struct Drawn
    {
        int line = 0;          // its meanings' line
        QList<QGlyphRun> runs; // kept once the line is drawn a second time
    };
    QHash<QPair<const QTextLayout *, int>, Drawn> m_lines; // each laid-out line worked out once
    QList<std::pair<QRawFont, QString>> m_faces;           // each font's face, named once
};

// What each glyph of one laid-out line stands for, in the order of its
// glyph runs. `letterByLetter` asks the layout for the glyphs of every
// letter, where plain pieces of text are otherwise read whole (the same
// answer, for the tests to compare).
QList<PdfGlyph> glyphTexts(const QTextLayout &layout, int line, bool letterByLetter = false);
// The same of the line's glyph runs `runs`, naming faces through `faces`.
QList<PdfGlyph> glyphTextsOf(const QTextLayout &layout, int line, const QList<QGlyphRun> &runs,
                             bool letterByLetter, QList<std::pair<QRawFont, QString>> &faces);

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
// writer that has the file's first part written already. Only the pages
// that show a glyph not seen before, or seen in a way not seen before, are
// read back; `everyPage` reads them all (the same answer, for the tests to
// compare).
QByteArray glyphTextUpdate(const QByteArray &pdf, const PdfGlyphText &glyphs,
                           bool everyPage = false);

} // namespace reports
