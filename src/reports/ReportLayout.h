#pragma once

#include "ReportLayoutModel.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <deque>
#include <memory>
#include <optional>

class QPainter;
class QTextLayout;

namespace reports {

class PdfGlyphText;

// A text shaped once for one font and width: its lines, ready to paint.
struct ShapedText
{
    std::unique_ptr<QTextLayout> layout;
    QString shown; // the text as painted (cut with an ellipsis when too long)
    int lines = 0;
    double width = 0; // of the widest line
    QList<double> lineWidths;
    // The ink of each line, from its start and its baseline: measured when
    // first painted or asked for, so that a text is centred by what it shows.
    mutable std::optional<QList<QRectF>> inks;
    ~ShapedText();
};

// The pages of a report laid out by our own table layout, in pixels of a
// 300 dpi page with the paper's top-left corner at the origin. Every row is
// measured once; pages break only between rows; the table's header rows
// stand at the top of the table on every page. The page model (which rows
// are on which page, every cell's rectangle) can be asked for.
class ReportLayout
{
public:
    static constexpr int kDpi = 300;

    explicit ReportLayout(ReportContent content);
    ~ReportLayout();
    ReportLayout(const ReportLayout &) = delete;
    ReportLayout &operator=(const ReportLayout &) = delete;

    const ReportContent &content() const { return m_content; }
    QSizeF paperSize() const { return m_paper; }
    QRectF contentRect() const { return m_area; }
    int pageCount() const { return int(m_pages.size()); }

    // --- the page model ---
    int rowCount() const { return int(m_rows.size()); }
    int columnCount() const { return int(m_columnWidth.size()); }
    int pageOfRow(int row) const { return m_rows.at(row).page; }
    QList<int> rowsOnPage(int page) const;
    QRectF rowRect(int row) const;
    QRectF cellRect(int row, int column) const;
    double columnWidth(int column) const { return m_columnWidth.at(column); }
    // What a cell shows and in how many lines.
    QString cellText(int row, int column) const;
    int cellLines(int row, int column) const;
    // The header cells on `page`, in the order of ReportContent::header.
    QList<QRectF> headerCellRects(int page) const;
    int headerLines(int index) const; // lines of header cell `index`
    QRectF tableRect(int page) const; // header rows and the rows of the page
    QRectF emptyNoteRect() const;     // null unless the table has no rows
    // Where the ink of a cell's text (or of the empty table's note) stands
    // as painted; null when it shows nothing.
    QRectF cellTextRect(int row, int column) const;
    QRectF emptyNoteTextRect() const;
    int summaryPage() const { return m_summaryPage; }
    QRectF summaryRect() const { return m_summaryRect; }
    // The fonts the page model measured with (at 300 dpi).
    QFont bodyFont() const;

    // --- a letter template's pages (one letter each) ---
    bool isLetter() const { return m_content.layout.isLetter(); }
    // From the top of the letter's first line to the foot of its last.
    QRectF letterBodyRect(int page) const;
    // The slip at the foot of the page, below its cut line; null without one.
    QRectF slipRect(int page) const;
    // Whether a line of the letter had to be shortened or left out so that
    // the letter keeps to its one page.
    bool letterCut(int page) const { return m_letterPages.at(page).cut; }

    // Pages numbered from `first` + 1 of `total` in their footers: these
    // pages are a part of a longer document laid out part by part.
    void numberPages(int first, int total)
    {
        m_firstPage = first;
        m_totalPages = total;
    }

    // Paints page `index` (from 0).
    void paintPage(QPainter *painter, int index) const;
    // While set, every line is painted through `record`, which notes what
    // its glyphs stand for (a PDF being written).
    void recordGlyphText(PdfGlyphText *record) const { m_glyphText = record; }
    QImage pageImage(int index, double scale) const;

    // Every text of the report in reading order, page after page.
    QString plainText() const;

private:
    struct Row
    {
        int page = 0;
        double top = 0;
        double height = 0;
        QList<const ShapedText *> cells;
    };
    struct Page
    {
        int firstRow = 0;
        int endRow = 0;
        double blockTop = -1; // header block and titles (first page)
        double tableTop = 0;  // top of the table's header rows
    };
    struct Line
    {
        const ShapedText *text = nullptr;
        int font = 0;
        Align align = Align::Centre;
    };
    struct Block // lines at the right, middle and left, side by side
    {
        QList<Line> lines[3];
        double height = 0;
    };

    int fontIndex(const FontSpec &wanted);
    // A text shaped in `font`: wrapped at `width` into at most `maxLines`
    // lines (width 0: one line as long as it is), or, with `cut`, one line
    // cut to `width`.
    const ShapedText &shape(const QString &text, int font, double width, int maxLines, bool rtl,
                            bool cut = false) const;
    double lineStep(int font) const { return m_steps.at(font); }
    double cellHeight(const ShapedText &t, int font) const;
    Block makeBlock(const QList<TextLine> &lines, const FontSpec &base);
    void measureColumns();
    void measureHeader();
    void measureRows();
    void breakPages();
    void layLetters();
    void paintLetter(QPainter &p, int index) const;
    void paintFooter(QPainter &p, const QList<TextLine> &footer) const;
    QList<TextLine> footerLines(int index) const;
    void paintBlock(QPainter &p, const Block &block, double top) const;
    void paintText(QPainter &p, const ShapedText &t, int font, const QRectF &box, Align align,
                   bool centreVertically) const;
    // Where line `i` of `t` starts and where its baseline runs, painted in `box`.
    QPointF lineOrigin(const ShapedText &t, int i, int font, const QRectF &box, Align align,
                       bool centreVertically) const;
    const QList<QRectF> &inksOf(const ShapedText &t) const;
    QRectF textRect(const ShapedText &t, int font, const QRectF &box, Align align) const;

    ReportContent m_content;
    QImage m_device; // gives the layout its 300 dpi
    QSizeF m_paper;
    QRectF m_area;
    double m_padX = 0;
    double m_padY = 0;
    double m_headerPadY = 0;

    QList<QFont> m_fonts;
    QList<double> m_steps;    // line step of each font
    QList<double> m_baseline; // from a line's top to its baseline
    QHash<QString, int> m_fontIds;
    struct Key
    {
        QString text;
        int font;
        int width;
        int mode; // lines wanted, or -1 for a cut line, with the direction
        bool operator==(const Key &o) const
        {
            return font == o.font && width == o.width && mode == o.mode && text == o.text;
        }
    };
    friend size_t qHash(const Key &k, size_t seed)
    {
        return qHashMulti(seed, k.text, k.font, k.width, k.mode);
    }
    mutable QHash<Key, ShapedText *> m_cache;
    mutable std::deque<ShapedText> m_shaped;

    QList<int> m_columnFont;
    QList<double> m_columnWidth;
    QList<double> m_columnRight; // right edge of each column
    int m_headerFont = 0;
    QList<const ShapedText *> m_headerText;
    QList<double> m_headerRowHeight;
    double m_headerHeight = 0;

    Block m_top;
    QList<Line> m_titles;
    double m_titlesHeight = 0;
    Block m_summary;
    QList<Line> m_footer;

    struct Placed // a line at its place on the page
    {
        Line line;
        double top = 0;
        double height = 0;
    };
    struct LetterPage
    {
        Block top;
        QList<Placed> lines; // the titles, then the letter's lines
        int firstBody = 0;   // index of the first of the letter's own lines
        QList<Placed> slip;
        double cutLine = -1; // where the slip is torn off; -1 without a slip
        bool cut = false;
    };
    QList<LetterPage> m_letterPages;

    QList<Row> m_rows;
    QList<Page> m_pages;
    const ShapedText *m_emptyNote = nullptr;
    int m_emptyFont = 0;
    double m_emptyHeight = 0;
    int m_summaryPage = 0;
    QRectF m_summaryRect;
    mutable PdfGlyphText *m_glyphText = nullptr;
    int m_firstPage = 0;
    int m_totalPages = -1; // -1: this layout's own count
};

} // namespace reports
