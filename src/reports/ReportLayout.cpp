/*
 * Lays a filled report out on A4 pages at kDpi dots per inch and paints those pages into any
 * QPainter or into page images. The constructor does all the measuring once, on a 1×1 image device
 * set to kDpi. It builds every font, shapes every text through shape(), then either places letter
 * pages or measures the table's columns, header rows and body rows and breaks them into pages.
 * shape() caches each ShapedText by its text, font, width, line limit and direction. Rows, header
 * cells and blocks keep pointers to those cached texts. The geometry and painting methods only
 * read what the constructor stored. Two things are done later: the footer, shaped page by page
 * because it carries the page number, and the ink rectangles, worked out on first use.
 */
#include "ReportLayout.h"

#include "PdfText.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace reports {

// Defined here, where QTextLayout is a complete type, so that the unique_ptr holding the layout
// can be destroyed.
ShapedText::~ShapedText() = default;

namespace {

constexpr double kMaxLineWidth = 100000; // wider than any page, inside QFixed's range
constexpr qsizetype kMaxChars = 1000;    // more than any cell can show in its lines

// Millimetres to device dots at kDpi: 25.4 mm gives exactly kDpi dots, and the 1.5 mm gaps below
// give 1.5/25.4·kDpi.
double mm(double millimetres)
{
    return millimetres / 25.4 * ReportLayout::kDpi;
}

// Tabs and line ends would break the one-line cells; they print as blanks.
// A text beyond what any cell shows ends in an ellipsis where it was cut.
QString flattened(const QString &text)
{
    // The text is cut before the blanks are replaced. A 1500-character text keeps its first 1000
    // characters plus the ellipsis, 1001 in all.
    QString s = text.left(kMaxChars);
    if (text.size() > kMaxChars)
        s += QChar(0x2026);
    for (QChar &c : s) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return s;
}

// The index of a block's side: Right 0, Centre 1, Left 2. This is the order of the header lists
// and of the three stacks in a Block.
int side(Align a)
{
    return a == Align::Right ? 0 : a == Align::Centre ? 1 : 2;
}

} // namespace

// The steps run in a fixed order. Column widths come before the header, because captions wrap to
// the width of the columns they span. The header comes before the rows, because whole columns need
// the header's height. All rows are measured before they are broken into pages.
ReportLayout::ReportLayout(ReportContent content)
    : m_content(std::move(content)), m_device(1, 1, QImage::Format_ARGB32_Premultiplied)
{
    // With this density the device reports kDpi, so point sizes and mm() turn into the same dots.
    const int dotsPerMetre = qRound(kDpi / 0.0254);
    m_device.setDotsPerMeterX(dotsPerMetre);
    m_device.setDotsPerMeterY(dotsPerMetre);

    const ReportTemplate &t = m_content.layout;
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    // A4 is 210×297 mm; landscape swaps the sides to 297×210 before they are turned into dots.
    const QSizeF paperMm = t.orientation == QPageLayout::Landscape ? a4.transposed() : a4;
    m_paper = QSizeF(mm(paperMm.width()), mm(paperMm.height()));
    m_area = QRectF(QPointF(mm(t.marginsMm.left()), mm(t.marginsMm.top())),
                    QPointF(m_paper.width() - mm(t.marginsMm.right()),
                            m_paper.height() - mm(t.marginsMm.bottom())));

    const FontSpec body = t.table.bodyFont.over(t.textFont);
    // Padding grows with the body font's em (pointSize/72·kDpi): 0.3 em at the sides, 0.08 em
    // above and below a cell, and 0.2 em for header captions.
    m_padX = body.pointSize / 72.0 * kDpi * 0.3;
    m_padY = body.pointSize / 72.0 * kDpi * 0.08;
    m_headerPadY = body.pointSize / 72.0 * kDpi * 0.2; // captions keep clear of the rules

    // The three lists are joined only for the call. makeBlock sorts the lines back by alignment,
    // so each side keeps its own order.
    m_top = makeBlock(m_content.headerRight + m_content.headerCentre + m_content.headerLeft,
                      t.textFont);
    for (const TextLine &line : std::as_const(m_content.titles)) {
        const int font = fontIndex(line.font.over(t.textFont));
        // Each title takes the full width and at most two lines. It is always centred, whatever
        // its own alignment says.
        const ShapedText &s = shape(line.text, font, m_area.width(), 2, true);
        m_titles << Line{&s, font, Align::Centre};
        m_titlesHeight += s.lines * lineStep(font);
    }
    m_summary = makeBlock(m_content.summary, t.textFont);
    // paintFooter is const and can only look up fonts that already exist. Footer fonts are
    // therefore made now; one it cannot find falls back to font 0.
    for (const TextLine &line : t.footer)
        fontIndex(line.font.over(t.textFont)); // shaped page by page when painted

    // Letters use no table, so m_rows and the column measures stay empty.
    if (t.isLetter()) {
        layLetters();
        return;
    }
    measureColumns();
    measureHeader();
    measureRows();
    breakPages();
}

ReportLayout::~ReportLayout() = default;

// The same family, size and boldness always give back the same index. An index points to the same
// place in m_fonts, m_steps and m_baseline.
int ReportLayout::fontIndex(const FontSpec &wanted)
{
    const bool bold = wanted.bold.value_or(false);
    const QString key =
        QStringLiteral("%1|%2|%3").arg(wanted.family).arg(wanted.pointSize).arg(bold);
    const auto it = m_fontIds.constFind(key);
    if (it != m_fontIds.cend())
        return *it;
    QFont font(wanted.family);
    // Signs the Arabic face lacks (%, /, brackets, dashes) come from the
    // template's numbers face, already in the PDF, not from whatever face the
    // system would pick for them.
    const QString numbers = m_content.layout.numberFont.family;
    if (!numbers.isEmpty() && numbers != wanted.family)
        font.setFamilies({wanted.family, numbers});
    font.setPointSizeF(wanted.pointSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    // Bound to the image device, so every metric below is in kDpi dots.
    const QFont onDevice(font, &m_device);
    // Rows are as high as the ink of the text with its tall and deep letters
    // (in joined Arabic words, or digits for the numbers font), plus a
    // little air: a font's own line spacing leaves room for marks that names
    // do not carry and would fit far fewer rows on a page.
    const QFontMetricsF fm(onDevice, &m_device);
    const bool digits = wanted.family == m_content.layout.numberFont.family;
    const QRectF ink =
        fm.tightBoundingRect(digits ? QStringLiteral("0123456789+%")
                                    : QStringLiteral("لأإجيحعغق عبدالله يحيى الجهني 0123456789"));
    const double em = wanted.pointSize / 72.0 * kDpi;
    // The ink height is never taken below 0.6 em. The step adds 0.06 em to it. The baseline offset
    // places the ink in the middle of the step. ink.top() is negative, above the baseline.
    // Example: em 100, ink top −70, ink height 90 give a step of 96 and a baseline 3 + 70 = 73
    // dots below the line's top.
    const double inkHeight = qMax(ink.height(), 0.6 * em);
    const double step = inkHeight + 0.06 * em;
    m_fonts << onDevice;
    m_steps << step;
    m_baseline << (step - inkHeight) / 2 - ink.top();
    const int id = int(m_fonts.size() - 1);
    m_fontIds.insert(key, id);
    return id;
}

QFont ReportLayout::bodyFont() const
{
    // The first column's font, or font 0 when the table has no columns.
    return m_fonts.value(m_columnFont.value(0));
}

// Several things share the cache key. The width is floored to whole dots. The line limit and the
// direction are packed as wanted·2 + rtl, where wanted is −1 for an elided text, 0 for an
// unwrapped measure, and otherwise maxLines. Example: two lines right to left give 5; an elided
// right-to-left text gives −1.
const ShapedText &ReportLayout::shape(const QString &text, int font, double width, int maxLines,
                                      bool rtl, bool cut) const
{
    // A width of zero or less means the natural, unwrapped width is wanted; measureColumns asks
    // this way.
    const int wanted = cut ? -1 : width <= 0 ? 0 : maxLines;
    Key key{text, font, int(std::floor(width)), wanted * 2 + (rtl ? 1 : 0)};
    const auto it = m_cache.constFind(key);
    if (it != m_cache.cend())
        return **it;

    const QFont &f = m_fonts.at(font);
    QString shown = flattened(text);
    // An elided text is cut to the width on one line. wanted is then −1, so it is laid out without
    // wrapping.
    if (cut) {
        const QFontMetricsF fm(f, &m_device);
        shown = fm.elidedText(shown, Qt::ElideRight, width);
    }
    // Every line is anchored at x 0 whatever the direction. lineOrigin later aligns it by its
    // natural width.
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
    option.setUseDesignMetrics(true);
    const bool wraps = wanted > 0;
    option.setWrapMode(wraps ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);

    auto layoutText = [&](const QString &s) {
        auto layout = std::make_unique<QTextLayout>(s, f, &m_device);
        layout->setTextOption(option);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        for (;;) {
            QTextLine line = layout->createLine();
            if (!line.isValid())
                break;
            // Unwrapped text gets a line wider than any page, so all of it stays on one line.
            // Wrapped text gets at least one dot of width.
            line.setLineWidth(wraps ? qMax(1.0, width) : kMaxLineWidth);
            // Every line sits at (0, 0). Lines are placed vertically by lineOrigin, from the line
            // index times the font's step, never by the layout's own y.
            line.setPosition(QPointF(0, 0));
        }
        layout->endLayout();
        return layout;
    };

    std::unique_ptr<QTextLayout> layout = layoutText(shown);
    if (wraps && layout->lineCount() > maxLines) {
        // Keeps the first lines as they broke and cuts the rest to one line
        // ending in an ellipsis.
        QStringList kept;
        for (int i = 0; i < maxLines - 1; ++i) {
            const QTextLine line = layout->lineAt(i);
            kept << shown.mid(line.textStart(), line.textLength()).trimmed();
        }
        const QTextLine last = layout->lineAt(maxLines - 1);
        const QFontMetricsF fm(f, &m_device);
        kept << fm.elidedText(shown.mid(last.textStart()), Qt::ElideRight, width);
        shown = kept.join(QChar(QChar::LineSeparator));
        layout = layoutText(shown);
    }

    ShapedText &s = m_shaped.emplace_back();
    s.shown = shown;
    // An empty text has zero lines. Callers use qMax(1, lines), so an empty cell still takes one
    // line of height.
    s.lines = shown.isEmpty() ? 0 : qMin(layout->lineCount(), wraps ? maxLines : 1);
    for (int i = 0; i < s.lines; ++i) {
        const double w = layout->lineAt(i).naturalTextWidth();
        s.lineWidths << w;
        s.width = qMax(s.width, w);
    }
    s.layout = std::move(layout);
    m_cache.insert(key, &s);
    return s;
}

// Example: two lines with a step of 40 and m_padY 5 give 2·40 + 10 = 90 dots.
double ReportLayout::cellHeight(const ShapedText &t, int font) const
{
    return qMax(1, t.lines) * lineStep(font) + 2 * m_padY;
}

// Lines stack separately on each side, and the block is as tall as its tallest side. The share
// only limits wrapping. When there is a centre line, the right and left sides get 35% of the width
// and the centre 30%; otherwise each side gets half. Painting uses the full width.
ReportLayout::Block ReportLayout::makeBlock(const QList<TextLine> &lines, const FontSpec &base)
{
    Block block;
    bool hasCentre = false;
    for (const TextLine &line : lines)
        hasCentre = hasCentre || line.align == Align::Centre;
    double heights[3] = {0, 0, 0};
    for (const TextLine &line : lines) {
        const int font = fontIndex(line.font.over(base));
        const int s = side(line.align);
        const double share = hasCentre ? (s == 1 ? 0.3 : 0.35) : 0.5;
        const ShapedText &text = shape(line.text, font, m_area.width() * share, 2, true);
        block.lines[s] << Line{&text, font, line.align};
        heights[s] += qMax(1, text.lines) * lineStep(font);
    }
    block.height = std::max({heights[0], heights[1], heights[2]});
    return block;
}

void ReportLayout::measureColumns()
{
    const ReportTemplate &t = m_content.layout;
    const QList<ReportColumn> &columns = t.table.columns;
    const int n = int(columns.size());
    double shares = 0;
    for (const ReportColumn &c : columns) {
        const FontSpec base = c.kind == CellKind::Number ? t.numberFont : t.textFont;
        // A column's font is built up in layers: the numbers face for Number columns or the text
        // face for the rest, then the table's body font over it, then the column's own font.
        m_columnFont << fontIndex(c.font.over(t.table.bodyFont.over(base)));
        shares += c.share;
    }

    // The widest value of every column that must not wrap, measured with
    // its font: that column is never made narrower.
    const double total = m_area.width();
    QList<double> least(n, 0);
    for (int c = 0; c < n; ++c) {
        if (!columns.at(c).neverWraps())
            continue;
        // Only Text columns are shaped right to left.
        const bool rtl = columns.at(c).kind == CellKind::Text;
        double widest = 0;
        for (const QStringList &row : std::as_const(m_content.rows))
            widest = qMax(widest, shape(row.value(c), m_columnFont.at(c), 0, 1, rtl).width);
        // The least width is capped at a third of the area, so one long value cannot take the
        // whole page.
        least[c] = qMin(widest + 2 * m_padX + 1, total / 3);
    }

    // Shares of the width, then the columns below their least width are set
    // to it and the others share what remains, until no column is short.
    m_columnWidth = QList<double>(n, 0);
    QList<bool> fixed(n, false);
    // Each round fixes every free column whose share falls below its least width. Rounds stop when
    // nothing changes, after at most n + 1 rounds. Example: width 1000, shares 1, 1 and 2, and a
    // least width of 300 for column 0. Round 0 gives 250, 250 and 500, and fixes column 0. Round 1
    // splits the remaining 700 as 233 and 467, and nothing more changes.
    for (int round = 0; round <= n; ++round) {
        double fixedWidth = 0;
        double freeShares = 0;
        for (int c = 0; c < n; ++c) {
            if (fixed[c])
                fixedWidth += least[c];
            else
                freeShares += columns.at(c).share;
        }
        bool changed = false;
        for (int c = 0; c < n; ++c) {
            m_columnWidth[c] = fixed[c] ? least[c]
                                        : qMax(0.0, total - fixedWidth) * columns.at(c).share /
                                              qMax(freeShares, 1e-9);
            if (!fixed[c] && m_columnWidth[c] < least[c]) {
                fixed[c] = true;
                changed = true;
            }
        }
        if (!changed)
            break;
    }
    // Only when the values alone are wider than the paper: scale down.
    double sum = 0;
    for (double w : std::as_const(m_columnWidth))
        sum += w;
    // Example: fixed widths adding up to 1200 on an area 1000 wide are each scaled by 5/6.
    if (sum > total) {
        for (double &w : m_columnWidth)
            w *= total / sum;
    }
    // Columns run right to left. Column 0 ends at the area's right edge, and m_columnRight holds
    // each column's right edge.
    double right = m_area.right();
    for (int c = 0; c < n; ++c) {
        m_columnRight << right;
        right -= m_columnWidth.at(c);
    }
    Q_UNUSED(shares);
}

// Each header cell's rows and columns must lie inside headerRows and the table's columns. Every
// header row starts one line plus caption padding high.
void ReportLayout::measureHeader()
{
    const ReportTemplate &t = m_content.layout;
    m_headerFont = fontIndex(t.table.headerFont.over(t.textFont));
    const int rows = int(t.table.headerRows.size());
    m_headerRowHeight = QList<double>(rows, lineStep(m_headerFont) + 2 * m_headerPadY);
    for (const PlacedHeaderCell &h : std::as_const(m_content.header)) {
        double width = 0;
        for (int c = h.column; c < h.column + h.columnSpan; ++c)
            width += m_columnWidth.at(c);
        // A caption wraps to the width of the columns it spans, less the side padding, in at most
        // three lines.
        const ShapedText &s = shape(h.caption, m_headerFont, width - 2 * m_padX, 3, true);
        m_headerText << &s;
    }
    // One-row cells first, then cells over several rows stretch their last row.
    for (int pass = 0; pass < 2; ++pass) {
        for (qsizetype i = 0; i < m_content.header.size(); ++i) {
            const PlacedHeaderCell &h = m_content.header.at(i);
            if ((h.rowSpan == 1) != (pass == 0))
                continue;
            const double need =
                qMax(1, m_headerText.at(i)->lines) * lineStep(m_headerFont) + 2 * m_headerPadY;
            double have = 0;
            for (int r = h.row; r < h.row + h.rowSpan; ++r)
                have += m_headerRowHeight.at(r);
            if (need > have)
                m_headerRowHeight[h.row + h.rowSpan - 1] += need - have;
        }
    }
    m_headerHeight = 0;
    for (double h : std::as_const(m_headerRowHeight))
        m_headerHeight += h;
}

// Each row must hold at least as many values as the table has columns.
void ReportLayout::measureRows()
{
    const ReportTemplate &t = m_content.layout;
    const QList<ReportColumn> &columns = t.table.columns;
    m_rows.reserve(m_content.rows.size());
    // A text printed whole may take as many lines as a page holds under the
    // table's header rows: its row then moves whole to the next page.
    QList<int> lines(columns.size(), t.table.maxLines);
    for (int c = 0; c < columns.size(); ++c) {
        if (columns.at(c).whole) {
            const double room = m_area.height() - m_headerHeight - 2 * m_padY;
            // Example: an area 3000 dots high, a header of 200, m_padY 5 and a step of 40 allow 69
            // lines, unless maxLines is larger.
            lines[c] = qMax(t.table.maxLines, int(room / lineStep(m_columnFont.at(c))));
        }
    }
    for (const QStringList &values : std::as_const(m_content.rows)) {
        Row row;
        row.cells.reserve(columns.size());
        // A row is never lower than one line of the first column's font plus padding, even when
        // every cell is empty.
        double height = lineStep(m_columnFont.value(0)) + 2 * m_padY;
        for (int c = 0; c < columns.size(); ++c) {
            const ReportColumn &col = columns.at(c);
            const int font = m_columnFont.at(c);
            const double inner = m_columnWidth.at(c) - 2 * m_padX;
            const bool rtl = col.kind == CellKind::Text;
            const QString &value = values.at(c);
            const ShapedText *s = nullptr;
            if (col.neverWraps()) {
                // A value is cut with an ellipsis only when its natural width exceeds the column's
                // inner width.
                s = &shape(value, font, 0, 1, rtl);
                if (s->width > inner) // only when the paper cannot hold the value
                    s = &shape(value, font, inner, 1, rtl, true);
            } else {
                s = &shape(value, font, inner, lines.at(c), rtl);
            }
            row.cells << s;
            height = qMax(height, cellHeight(*s, font));
        }
        row.height = height;
        m_rows << row;
    }
    // The empty note is at least as tall as a row, so the empty table's frame keeps a row's
    // height.
    if (m_rows.isEmpty()) {
        // The note is a sentence: the text font measures it, whatever the
        // first column's font.
        m_emptyFont = fontIndex(t.table.bodyFont.over(t.textFont));
        m_emptyNote = &shape(t.table.emptyText, m_emptyFont, m_area.width() - 2 * m_padX, 2, true);
        m_emptyHeight = qMax(cellHeight(*m_emptyNote, m_emptyFont),
                             lineStep(m_columnFont.value(0)) + 2 * m_padY);
    }
}

// The first page has the header block, a rule with 1.5 mm above and below it, the titles, a gap,
// then the table. Every page repeats the table's header rows.
void ReportLayout::breakPages()
{
    const double gap = mm(1.5);
    Page page;
    page.blockTop = m_area.top();
    double y = m_area.top() + m_top.height;
    if (m_top.height > 0)
        y += 2 * gap; // the rule under the header block
    y += m_titlesHeight + gap;
    page.tableTop = y;
    y += m_headerHeight;
    bool rowsOnPage = false;
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        // A page's first row is always placed, even when it runs past the bottom. This keeps the
        // loop moving when a row is taller than the room left.
        if (rowsOnPage && y + row.height > m_area.bottom()) {
            page.endRow = i;
            m_pages << page;
            page = Page{};
            page.firstRow = i;
            page.tableTop = m_area.top();
            y = page.tableTop + m_headerHeight;
            rowsOnPage = false;
        }
        row.page = int(m_pages.size());
        row.top = y;
        y += row.height;
        rowsOnPage = true;
    }
    page.endRow = int(m_rows.size());
    if (m_rows.isEmpty())
        y += m_emptyHeight;
    // The lines under the table go on its last page when they fit there.
    const double summaryHeight = m_summary.height > 0 ? m_summary.height + 2 * gap : 0;
    if (summaryHeight > 0 && y + summaryHeight > m_area.bottom()) {
        m_pages << page;
        page = Page{};
        page.firstRow = page.endRow = int(m_rows.size());
        page.tableTop = -1;
        y = m_area.top();
    }
    // The summary starts 2 gaps below the end of the table or of the empty note, or below the top
    // of its own page.
    m_summaryRect = QRectF(m_area.left(), y + 2 * gap, m_area.width(), m_summary.height);
    m_pages << page;
    m_summaryPage = int(m_pages.size()) - 1;
}

// Each letter fills exactly one page. Titles default to two lines and body lines to three. A
// line's own maxLines overrides the default, and the explicit count passed to place overrides
// both. Every line is pushed down by its gapMm first.
void ReportLayout::layLetters()
{
    const ReportTemplate &t = m_content.layout;
    const double gap = mm(1.5);
    const double width = m_area.width();
    const auto place = [&](const TextLine &line, int defaultLines, int lines = 0) {
        const int font = fontIndex(line.font.over(t.textFont));
        const int wanted = lines > 0 ? lines : line.maxLines > 0 ? line.maxLines : defaultLines;
        const ShapedText &s = shape(line.text, font, width, wanted, true);
        return Placed{Line{&s, font, line.align}, 0, qMax(1, s.lines) * lineStep(font)};
    };
    for (const ReportContent::Letter &letter : std::as_const(m_content.letters)) {
        LetterPage page;
        page.top =
            makeBlock(letter.headerRight + letter.headerCentre + letter.headerLeft, t.textFont);
        double y = m_area.top() + page.top.height;
        if (page.top.height > 0)
            y += 2 * gap; // the rule under the header block
        for (const TextLine &line : letter.titles) {
            Placed p = place(line, 2);
            y += mm(line.gapMm);
            p.top = y;
            y += p.height;
            page.lines << p;
        }
        page.firstBody = int(page.lines.size());

        // The slip stands at the foot of the page; the letter fills what is
        // above its cut line and never runs on to another page.
        double slipHeight = 0;
        for (const TextLine &line : letter.slip) {
            Placed p = place(line, 2);
            slipHeight += mm(line.gapMm) + p.height;
            page.slip << p;
        }
        double limit = m_area.bottom();
        if (!page.slip.isEmpty()) {
            // The slip is stacked upward from the area's bottom. The dashed cut line is 4 mm above
            // it, and the body must end 4 mm above that.
            double sy = m_area.bottom() - slipHeight;
            page.cutLine = sy - mm(4);
            limit = page.cutLine - mm(4);
            for (qsizetype i = 0; i < page.slip.size(); ++i) {
                sy += mm(letter.slip.at(i).gapMm);
                page.slip[i].top = sy;
                sy += page.slip.at(i).height;
            }
        }
        for (const TextLine &line : letter.body) {
            y += mm(line.gapMm);
            Placed p = place(line, 3);
            // A body line that runs past the limit is shaped again to the number of lines that
            // still fit, and the page is marked cut. When not even one line fits, the line is
            // dropped.
            if (y + p.height > limit) {
                page.cut = true;
                const int fit = int((limit - y) / lineStep(p.line.font));
                if (fit < 1)
                    continue;
                p = place(line, 3, fit);
            }
            p.top = y;
            y += p.height;
            page.lines << p;
        }
        m_letterPages << page;
        // Every page holds its letter alone: no table, no summary.
        Page empty;
        empty.tableTop = -1;
        m_pages << empty;
    }
    // −1 matches no page, so no summary is painted for letters.
    m_summaryPage = -1;
}

QRectF ReportLayout::letterBodyRect(int page) const
{
    const LetterPage &p = m_letterPages.at(page);
    // An empty rect when no body line was placed.
    if (p.firstBody >= p.lines.size())
        return {};
    const Placed &first = p.lines.at(p.firstBody);
    const Placed &last = p.lines.last();
    return QRectF(QPointF(m_area.left(), first.top),
                  QPointF(m_area.right(), last.top + last.height));
}

QRectF ReportLayout::slipRect(int page) const
{
    const LetterPage &p = m_letterPages.at(page);
    // A negative cut line means no slip was placed, so the rect is empty.
    if (p.cutLine < 0)
        return {};
    return QRectF(QPointF(m_area.left(), p.cutLine), QPointF(m_area.right(), m_area.bottom()));
}

void ReportLayout::paintLetter(QPainter &p, int index) const
{
    const LetterPage &page = m_letterPages.at(index);
    paintBlock(p, page.top, m_area.top());
    if (page.top.height > 0) {
        // The rule sits 1.5 mm under the header block, inside the 2 gaps layLetters kept for it.
        const double y = m_area.top() + page.top.height + mm(1.5);
        p.drawLine(QPointF(m_area.left(), y), QPointF(m_area.right(), y));
    }
    const auto paintPlaced = [&](const Placed &l) {
        paintText(p, *l.line.text, l.line.font,
                  QRectF(m_area.left(), l.top, m_area.width(), l.height), l.line.align, false);
    };
    for (const Placed &l : page.lines)
        paintPlaced(l);
    if (page.cutLine >= 0) {
        // The dashed pen is set between save and restore, so the slip and the footer keep the
        // solid pen.
        p.save();
        QPen dashed = p.pen();
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.drawLine(QPointF(m_area.left(), page.cutLine), QPointF(m_area.right(), page.cutLine));
        p.restore();
    }
    for (const Placed &l : page.slip)
        paintPlaced(l);
}

// Rows firstRow to endRow − 1; a page holding only the summary gives none.
QList<int> ReportLayout::rowsOnPage(int page) const
{
    QList<int> rows;
    const Page &p = m_pages.at(page);
    for (int i = p.firstRow; i < p.endRow; ++i)
        rows << i;
    return rows;
}

QRectF ReportLayout::rowRect(int row) const
{
    const Row &r = m_rows.at(row);
    return QRectF(m_area.left(), r.top, m_area.width(), r.height);
}

QRectF ReportLayout::cellRect(int row, int column) const
{
    const Row &r = m_rows.at(row);
    // Columns run right to left, so a cell's left edge is its right edge less its width.
    return QRectF(m_columnRight.at(column) - m_columnWidth.at(column), r.top,
                  m_columnWidth.at(column), r.height);
}

QString ReportLayout::cellText(int row, int column) const
{
    return m_rows.at(row).cells.at(column)->shown;
}

int ReportLayout::cellLines(int row, int column) const
{
    return m_rows.at(row).cells.at(column)->lines;
}

// The rects come in the order of m_content.header, the same order as m_headerText. A page without
// a table gives none.
QList<QRectF> ReportLayout::headerCellRects(int page) const
{
    QList<QRectF> rects;
    const double top = m_pages.at(page).tableTop;
    if (top < 0)
        return rects;
    for (const PlacedHeaderCell &h : std::as_const(m_content.header)) {
        double y = top;
        for (int r = 0; r < h.row; ++r)
            y += m_headerRowHeight.at(r);
        double height = 0;
        for (int r = h.row; r < h.row + h.rowSpan; ++r)
            height += m_headerRowHeight.at(r);
        const int last = h.column + h.columnSpan - 1;
        const double right = m_columnRight.at(h.column);
        // A spanning cell reaches from its first column's right edge to the left edge of its last,
        // leftmost column.
        const double left = m_columnRight.at(last) - m_columnWidth.at(last);
        rects << QRectF(left, y, right - left, height);
    }
    return rects;
}

int ReportLayout::headerLines(int index) const
{
    return m_headerText.at(index)->lines;
}

QRectF ReportLayout::tableRect(int page) const
{
    const Page &p = m_pages.at(page);
    if (p.tableTop < 0)
        return {};
    // The table ends at its last row on the page. On a page with no rows it is only the header,
    // and for an empty table it is the header plus the note.
    double bottom = p.tableTop + m_headerHeight;
    if (p.endRow > p.firstRow)
        bottom = m_rows.at(p.endRow - 1).top + m_rows.at(p.endRow - 1).height;
    else if (m_rows.isEmpty())
        bottom += m_emptyHeight;
    const double left = m_columnRight.last() - m_columnWidth.last();
    return QRectF(QPointF(left, p.tableTop), QPointF(m_area.right(), bottom));
}

QRectF ReportLayout::emptyNoteRect() const
{
    if (!m_rows.isEmpty())
        return {};
    const QRectF table = tableRect(0);
    // The note takes the bottom m_emptyHeight of the first page's table rect, under the header
    // rows.
    return QRectF(table.left(), table.bottom() - m_emptyHeight, table.width(), m_emptyHeight);
}

// Worked out on first use and kept in t.inks. Each line's ink is the union of its glyph boxes,
// relative to the line's baseline origin. A line with no ink, such as blanks, gives an empty rect.
const QList<QRectF> &ReportLayout::inksOf(const ShapedText &t) const
{
    if (!t.inks) {
        QList<QRectF> inks;
        for (int i = 0; i < t.lines; ++i) {
            const QTextLine line = t.layout->lineAt(i);
            const QPointF origin(line.x(), line.y() + line.ascent());
            QRectF ink;
            for (const QGlyphRun &run : line.glyphRuns()) {
                const QRawFont font = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> at = run.positions();
                for (qsizetype g = 0; g < glyphs.size() && g < at.size(); ++g) {
                    const QRectF r = font.boundingRect(glyphs.at(g));
                    if (!r.isEmpty())
                        ink |= r.translated(at.at(g) - origin);
                }
            }
            inks << ink;
        }
        t.inks = inks;
    }
    return *t.inks;
}

// The result is the baseline point of line i. Without centring, the first baseline is the box's
// top plus the font's baseline offset. With centring, the union of all lines' ink, each moved down
// l·step, is centred on the box's middle; with no ink at all, the line stack itself is centred. x
// comes from the natural width: centring an 80-dot line in a box from 100 to 300 gives 160.
QPointF ReportLayout::lineOrigin(const ShapedText &t, int i, int font, const QRectF &box,
                                 Align align, bool centreVertically) const
{
    const double step = lineStep(font);
    double first = box.top() + m_baseline.at(font); // the first line's baseline
    if (centreVertically) {
        // Centred by the ink of the lines, not by the room the font keeps for
        // tall and deep letters: digits and short words would sit high.
        double inkTop = 0;
        double inkBottom = 0;
        bool any = false;
        const QList<QRectF> &inks = inksOf(t);
        for (int l = 0; l < t.lines; ++l) {
            if (inks.at(l).isEmpty())
                continue;
            inkTop = any ? qMin(inkTop, inks.at(l).top() + l * step) : inks.at(l).top() + l * step;
            inkBottom = any ? qMax(inkBottom, inks.at(l).bottom() + l * step)
                            : inks.at(l).bottom() + l * step;
            any = true;
        }
        first = any ? box.center().y() - (inkTop + inkBottom) / 2
                    : box.top() + (box.height() - t.lines * step) / 2 + m_baseline.at(font);
    }
    const double w = t.lineWidths.at(i);
    const double x = align == Align::Right  ? box.right() - w
                     : align == Align::Left ? box.left()
                                            : box.center().x() - w / 2;
    return QPointF(x, first + i * step);
}

void ReportLayout::paintText(QPainter &p, const ShapedText &t, int font, const QRectF &box,
                             Align align, bool centreVertically) const
{
    for (int i = 0; i < t.lines; ++i) {
        const QTextLine line = t.layout->lineAt(i);
        const QPointF origin = lineOrigin(t, i, font, box, align, centreVertically);
        // The baseline origin becomes QTextLine's drawing point by taking off the line's x and
        // ascent. When m_glyphText is set, lines are drawn through it instead of through
        // QTextLine::draw.
        const QPointF at(origin.x() - line.x(), origin.y() - line.ascent());
        if (m_glyphText)
            m_glyphText->drawLine(p, *t.layout, i, at);
        else
            line.draw(&p, at);
    }
}

// The inked rect of a text as it is painted centred vertically; empty when nothing shows ink.
QRectF ReportLayout::textRect(const ShapedText &t, int font, const QRectF &box, Align align) const
{
    QRectF ink;
    const QList<QRectF> &inks = inksOf(t);
    for (int i = 0; i < t.lines; ++i) {
        if (!inks.at(i).isEmpty())
            ink |= inks.at(i).translated(lineOrigin(t, i, font, box, align, true));
    }
    return ink;
}

QRectF ReportLayout::cellTextRect(int row, int column) const
{
    return textRect(*m_rows.at(row).cells.at(column), m_columnFont.at(column),
                    cellRect(row, column).adjusted(m_padX, m_padY, -m_padX, -m_padY),
                    m_content.layout.table.columns.at(column).align);
}

QRectF ReportLayout::emptyNoteTextRect() const
{
    if (!m_emptyNote)
        return {};
    return textRect(*m_emptyNote, m_emptyFont,
                    emptyNoteRect().adjusted(m_padX, m_padY, -m_padX, -m_padY), Align::Centre);
}

void ReportLayout::paintBlock(QPainter &p, const Block &block, double top) const
{
    const double width = m_area.width();
    // Each side stacks down from the same top. Every line's box spans the whole area width, and
    // its alignment places it right, centre or left.
    for (int s = 0; s < 3; ++s) {
        double y = top;
        for (const Line &line : block.lines[s]) {
            const double h = qMax(1, line.text->lines) * lineStep(line.font);
            paintText(p, *line.text, line.font, QRectF(m_area.left(), y, width, h), line.align,
                      false);
            y += h;
        }
    }
}

void ReportLayout::paintPage(QPainter *painter, int index) const
{
    QPainter &p = *painter;
    const Page &page = m_pages.at(index);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    // A 2.5-dot pen without antialiasing for every rule and frame.
    const QPen thin(Qt::black, 2.5);
    p.setPen(thin);

    if (page.blockTop >= 0) {
        paintBlock(p, m_top, page.blockTop);
        double y = page.blockTop + m_top.height;
        if (m_top.height > 0) {
            y += mm(1.5);
            p.drawLine(QPointF(m_area.left(), y), QPointF(m_area.right(), y));
            y += mm(1.5);
        }
        for (const Line &line : m_titles) {
            const double h = qMax(1, line.text->lines) * lineStep(line.font);
            paintText(p, *line.text, line.font, QRectF(m_area.left(), y, m_area.width(), h),
                      Align::Centre, false);
            y += h;
        }
    }

    // Header cells are filled, captioned, then framed. Each row then gets its shading, its cell
    // texts and the rule under it. The column rules and the table's left edge follow, starting at
    // the first row's top.
    if (page.tableTop >= 0) {
        // Header rows: grey ground, captions centred, every cell framed.
        const QList<QRectF> rects = headerCellRects(index);
        for (qsizetype i = 0; i < rects.size(); ++i) {
            p.fillRect(rects.at(i), QColor(0xe4, 0xe4, 0xe4));
            paintText(p, *m_headerText.at(i), m_headerFont,
                      rects.at(i).adjusted(m_padX, m_headerPadY, -m_padX, -m_headerPadY),
                      Align::Centre, true);
            p.drawRect(rects.at(i));
        }
        const QList<ReportColumn> &columns = m_content.layout.table.columns;
        const QRectF table = tableRect(index);
        const double rowsTop = page.tableTop + m_headerHeight;
        for (int r = page.firstRow; r < page.endRow; ++r) {
            const Row &row = m_rows.at(r);
            for (int c = 0; c < columns.size(); ++c) {
                const QRectF cell = cellRect(r, c);
                if (columns.at(c).shaded)
                    p.fillRect(cell, QColor(0xf2, 0xf2, 0xf2));
                paintText(p, *row.cells.at(c), m_columnFont.at(c),
                          cell.adjusted(m_padX, m_padY, -m_padX, -m_padY), columns.at(c).align,
                          true);
            }
            p.drawLine(QPointF(table.left(), row.top + row.height),
                       QPointF(table.right(), row.top + row.height));
        }
        // The empty note is painted, framed, only on a page that has a table; emptyNoteRect always
        // measures from the first page's table.
        if (m_rows.isEmpty()) {
            const QRectF note = emptyNoteRect();
            paintText(p, *m_emptyNote, m_emptyFont, note.adjusted(m_padX, m_padY, -m_padX, -m_padY),
                      Align::Centre, true);
            p.drawRect(note);
        } else if (page.endRow > page.firstRow) {
            // Column rules over the page's rows, and the frame.
            for (int c = 0; c < columns.size(); ++c)
                p.drawLine(QPointF(m_columnRight.at(c), rowsTop),
                           QPointF(m_columnRight.at(c), table.bottom()));
            p.drawLine(QPointF(table.left(), rowsTop), QPointF(table.left(), table.bottom()));
        }
    }

    if (index == m_summaryPage && m_summary.height > 0)
        paintBlock(p, m_summary, m_summaryRect.top());

    if (isLetter())
        paintLetter(p, index);
    paintFooter(p, footerLines(index));
    p.restore();
}

QList<TextLine> ReportLayout::footerLines(int index) const
{
    // Page numbers are counted from m_firstPage: with m_firstPage 4, the first page here is page
    // 5. The total is m_totalPages unless that is negative, and then this layout's own count.
    // Letters use each letter's own footer, through a ReportContent holding only that footer.
    const int page = m_firstPage + index + 1;
    const int pages = m_totalPages < 0 ? pageCount() : m_totalPages;
    if (!isLetter())
        return m_content.footerFor(page, pages);
    ReportContent one;
    one.footer = m_content.letters.at(index).footer;
    return one.footerFor(page, pages);
}

void ReportLayout::paintFooter(QPainter &p, const QList<TextLine> &footer) const
{
    // The footer in the bottom margin, shaped now: it carries the page number.
    const ReportTemplate &t = m_content.layout;
    double heights[3] = {0, 0, 0};
    for (const TextLine &line : footer) {
        const FontSpec wanted = line.font.over(t.textFont);
        // The same key fontIndex builds. A footer font the constructor did not make falls back to
        // font 0.
        const QString key = QStringLiteral("%1|%2|%3")
                                .arg(wanted.family)
                                .arg(wanted.pointSize)
                                .arg(wanted.bold.value_or(false));
        const int font = m_fontIds.value(key, 0);
        // Each footer line is cut to one line at 40% of the width. Lines of one side stack
        // downward from 3 mm below the area, in the bottom margin.
        const ShapedText &s = shape(line.text, font, m_area.width() * 0.4, 1, true, true);
        const int sd = side(line.align);
        const double y = m_area.bottom() + mm(3) + heights[sd];
        const double h = lineStep(font);
        paintText(p, s, font, QRectF(m_area.left(), y, m_area.width(), h), line.align, false);
        heights[sd] += h;
    }
}

QImage ReportLayout::pageImage(int index, double scale) const
{
    QImage image((m_paper * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    // The painter is scaled so the layout's dot coordinates still apply. A scale of 0.5 gives an
    // image half the paper's size in dots.
    painter.scale(scale, scale);
    paintPage(&painter, index);
    return image;
}

// The shown texts page by page in painting order, one per line: block and titles, header captions
// where a table stands, cells joined by tabs, the empty note on the first page, the summary, any
// letter, then the footer with its page number filled in.
QString ReportLayout::plainText() const
{
    QStringList out;
    auto addBlock = [&out](const Block &b) {
        for (const auto &lines : b.lines)
            for (const Line &l : lines)
                out << l.text->shown;
    };
    for (int i = 0; i < pageCount(); ++i) {
        const Page &page = m_pages.at(i);
        if (page.blockTop >= 0) {
            addBlock(m_top);
            for (const Line &l : m_titles)
                out << l.text->shown;
        }
        if (page.tableTop >= 0) {
            for (const ShapedText *h : m_headerText)
                out << h->shown;
        }
        for (int r = page.firstRow; r < page.endRow; ++r) {
            QStringList cells;
            for (const ShapedText *c : m_rows.at(r).cells)
                cells << c->shown;
            out << cells.join(QLatin1Char('\t'));
        }
        if (i == 0 && m_emptyNote)
            out << m_emptyNote->shown;
        if (i == m_summaryPage)
            addBlock(m_summary);
        if (isLetter()) {
            const LetterPage &letter = m_letterPages.at(i);
            addBlock(letter.top);
            for (const Placed &l : letter.lines)
                out << l.line.text->shown;
            for (const Placed &l : letter.slip)
                out << l.line.text->shown;
        }
        for (const TextLine &line : footerLines(i))
            out << line.text;
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace reports
