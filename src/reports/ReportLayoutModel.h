#pragma once

// What a report template describes, independent of how it is drawn: the page,
// the read-only queries, the header block and title, the table's columns and
// header rows (with spans), the lines under the table and the page footer.
// The same description serves the printed pages and any export of a report's
// table, so every consumer sees one list of columns.

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <optional>

namespace reports {

// Where a text stands in its box, as seen on paper.
enum class Align { Right, Centre, Left };

// Text wraps within its cell; a number never wraps: its column is made wide
// enough for the widest value, it prints in the numbers font, left to right.
enum class CellKind { Text, Number };

// A font as the template gives it; unset parts come from the defaults of the
// template ([page] font / numbers) and of the place it is used in.
struct FontSpec
{
    QString family;       // empty: the default family of the place
    double pointSize = 0; // 0: the default size of the place
    std::optional<bool> bold;

    // This font with unset parts taken from `base`.
    FontSpec over(const FontSpec &base) const
    {
        FontSpec f = base;
        if (!family.isEmpty())
            f.family = family;
        if (pointSize > 0)
            f.pointSize = pointSize;
        if (bold)
            f.bold = bold;
        return f;
    }
};

// A text with references: {{field}} names a field of the table's current row
// or a value of the report (print_date_hijri, print_date_gregorian, page,
// pages, row_number, NAME_count); {{query.field}} names a field of the first
// row of another query. A null or missing field prints nothing.
struct TextLine
{
    QString text;
    Align align = Align::Centre;
    FontSpec font;
    bool optional = false; // left out when every field it names is empty
    int maxLines = 0;      // lines it may wrap to; 0: the place's own number
    double gapMm = 0;      // space above the line, in millimetres (letters)
};

// One column of the table, in reading order (the first stands on the right).
struct ReportColumn
{
    QString field;    // what a cell shows: "{{TTT}}", "+{{dmore}}"
    QString caption;  // its own caption; empty: taken from the header rows
    double share = 1; // width share; never narrower than a no-wrap value
    Align align = Align::Centre;
    CellKind kind = CellKind::Text;
    bool noWrap = false; // true for numbers; text columns may ask for it too
    bool whole = false;  // wraps to every line it needs (names): never cut at max-lines
    bool shaded = false; // a light grey ground (totals)
    FontSpec font;       // over the table's body font

    bool neverWraps() const { return noWrap || kind == CellKind::Number; }
};

// A cell of a header row as written: it covers `columnSpan` columns and
// `rowSpan` header rows. Placed like an HTML table: each row's cells fill the
// free slots from the right.
struct HeaderCell
{
    QString caption; // may name {{query.field}}
    int columnSpan = 1;
    int rowSpan = 1;
};
using HeaderRow = QList<HeaderCell>;

// A header cell with its place: `row` from the top, `column` in reading order.
struct PlacedHeaderCell
{
    QString caption;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

struct ReportQuery
{
    QString name;
    QString sql; // one read-only SELECT on the working database
};

// The table: its rows come from one query.
struct ReportTable
{
    QString source = QStringLiteral("rows"); // the query giving the rows
    QList<HeaderRow> headerRows;
    QList<ReportColumn> columns;
    QString emptyText;   // shown in the table when it has no rows
    FontSpec headerFont; // over the page's text font
    FontSpec bodyFont;   // over the page's text font
    int maxLines = 3;    // a longer text is cut with an ellipsis

    // The header cells with their places, top row first, each row from the
    // right. Throws nothing: the parser has checked the grid.
    QList<PlacedHeaderCell> placedHeader() const;

    // A column's caption for an export: its own, else the captions of the
    // header cells above it, top to bottom, joined with " - ".
    QString columnCaption(int column) const;
};

// The whole description of a report, read from a template file (*.rpt).
struct ReportTemplate
{
    QString path;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{12, 15, 12, 22}; // left, top, right, bottom
    FontSpec textFont{QStringLiteral("Noto Naskh Arabic"), 10, false};
    FontSpec numberFont{QStringLiteral("Noto Sans"), 10, false};
    QList<ReportQuery> queries;

    // Page header block of the first page: lines at the right and at the
    // left (and in the middle) side by side, a rule, then the title lines
    // across the page.
    QList<TextLine> headerRight;
    QList<TextLine> headerCentre;
    QList<TextLine> headerLeft;
    QList<TextLine> titles;

    ReportTable table;

    // Lines under the table's last row (count, signature).
    QList<TextLine> summary;
    // Footer of every page, in the bottom margin: right, middle, left.
    QList<TextLine> footer;

    // A letter template: one page per row of the query `each` (its fields
    // are {{field}} on that page), with the header block, the letter's lines
    // one under another and a slip to tear off at the foot of the page, in
    // place of the table. Empty `each`: a table report.
    QString each;
    QList<TextLine> letter;
    QList<TextLine> slip;
    bool isLetter() const { return !each.isEmpty(); }

    // Reads and checks a template file. Throws ReportError naming the file.
    static ReportTemplate load(const QString &path);

    // The same from text already read (path only names it in messages).
    static ReportTemplate parse(const QString &text, const QString &path);
};

// A report filled from the working database, every reference resolved except
// the page number: what the layout draws and an export writes.
struct ReportContent
{
    ReportTemplate layout;
    QString title; // the first title line: the PDF's Title
    QList<TextLine> headerRight;
    QList<TextLine> headerCentre;
    QList<TextLine> headerLeft;
    QList<TextLine> titles;
    QList<PlacedHeaderCell> header; // captions resolved
    QList<QStringList> rows;        // one text per column, in column order
    QList<TextLine> summary;
    QList<TextLine> footer; // may still hold {{page}} and {{pages}}

    // The footer lines of page `page` (from 1) of `pages`.
    QList<TextLine> footerFor(int page, int pages) const;

    // A letter template's pages, one per row of its `each` query, every
    // reference resolved but the page number.
    struct Letter
    {
        QList<TextLine> headerRight;
        QList<TextLine> headerCentre;
        QList<TextLine> headerLeft;
        QList<TextLine> titles;
        QList<TextLine> body;
        QList<TextLine> slip;
        QList<TextLine> footer;
    };
    QList<Letter> letters;
};

} // namespace reports
