#include "ReportExport.h"

#include "ReportError.h"
#include "ReportLayoutModel.h"
#include "data/ArabicText.h"

#include "data/OutputFile.h"

#include <QDir>
#include <QFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace reports {

namespace {

// Spreadsheet programs take a leading = + - @ as the start of a formula.
bool looksLikeFormula(const QString &text)
{
    return !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.front());
}

// Widths are in the sheet's character units; an Arabic letter is about as
// wide as a digit at the same size.
constexpr double kPadding = 2;
constexpr double kMinWidth = 4;
constexpr double kMaxWidth = 60;
constexpr double kLineHeight = 15; // points, for a line of 10 pt text

double longestWord(const QString &text)
{
    qsizetype longest = 0;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        longest = std::max(longest, word.size());
    return double(longest);
}

// The decimals a Number column shows: as many as its texts carry, at most 6.
int decimalsOf(const ReportContent &content, int column)
{
    int decimals = 0;
    for (const QStringList &row : content.rows) {
        const QString &text = row.at(column);
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        if (dot >= 0 && cellNumber(text))
            decimals = std::max(decimals, int(std::min<qsizetype>(text.size() - dot - 1, 6)));
    }
    return decimals;
}

uint8_t alignment(Align align)
{
    switch (align) {
    case Align::Right:
        return LXW_ALIGN_RIGHT;
    case Align::Left:
        return LXW_ALIGN_LEFT;
    case Align::Centre:
        break;
    }
    return LXW_ALIGN_CENTER;
}

// libxlsxwriter tells its failures on stderr. While it works, what it writes
// there is kept for the details of the program's own message instead, so
// nothing of the library's reaches the terminal between the program's lines.
class LibraryWords
{
public:
    LibraryWords()
    {
        std::fflush(stderr);
        if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_saved = ::dup(STDERR_FILENO);
        if (m_saved < 0 || ::dup2(m_pipe[1], STDERR_FILENO) < 0) {
            restore();
            return;
        }
    }
    ~LibraryWords() { restore(); }
    LibraryWords(const LibraryWords &) = delete;
    LibraryWords &operator=(const LibraryWords &) = delete;

    // What the library wrote so far, as one line; stderr is given back.
    QString take()
    {
        restore();
        return m_text.simplified();
    }

private:
    void restore()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(std::exchange(m_saved, -1));
        }
        if (m_pipe[1] >= 0)
            ::close(std::exchange(m_pipe[1], -1));
        if (m_pipe[0] >= 0) {
            // A full pipe dropped the rest, which only repeats the first lines.
            char buffer[4096];
            ssize_t n;
            while ((n = ::read(m_pipe[0], buffer, sizeof buffer)) > 0)
                m_text += QString::fromLocal8Bit(buffer, n);
            ::close(std::exchange(m_pipe[0], -1));
        }
    }

    int m_pipe[2] = {-1, -1};
    int m_saved = -1;
    QString m_text;
};

// One workbook with one sheet, and the little that writing it needs. The
// file is written at `temp`; failures name `path`, the file asked for.
class Sheet
{
public:
    Sheet(const QString &temp, const QString &path)
        : m_path(path), m_book(workbook_new(QFile::encodeName(temp).constData()))
    {
        if (!m_book)
            fail(QStringLiteral("workbook_new"));
        m_sheet = workbook_add_worksheet(m_book, "التقرير");
        if (!m_sheet)
            fail(QStringLiteral("workbook_add_worksheet"));
    }
    ~Sheet()
    {
        if (m_book)
            lxw_workbook_free(m_book); // left unwritten after a failure
    }
    Sheet(const Sheet &) = delete;
    Sheet &operator=(const Sheet &) = delete;

    lxw_worksheet *sheet() const { return m_sheet; }

    lxw_format *format(double pointSize, bool bold, uint8_t align)
    {
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, "Arial");
        format_set_font_size(f, pointSize > 0 ? pointSize : 10);
        if (bold)
            format_set_bold(f);
        format_set_align(f, align);
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        format_set_reading_order(f, 2); // right to left
        return f;
    }

    // A text over columns `first`..`last` of `row` (merged when more than one).
    void text(int row, int first, int last, const QString &text, lxw_format *f, int lastRow = -1)
    {
        const QByteArray utf8 = text.toUtf8();
        lastRow = std::max(lastRow, row);
        if (first == last && lastRow == row)
            worksheet_write_string(m_sheet, row, first, utf8.constData(), f);
        else
            worksheet_merge_range(m_sheet, row, first, lastRow, last, utf8.constData(), f);
    }

    void setTitle(const QString &title)
    {
        const QByteArray utf8 = title.toUtf8();
        lxw_doc_properties properties{};
        properties.title = const_cast<char *>(utf8.constData());
        workbook_set_properties(m_book, &properties);
    }

    void close()
    {
        lxw_workbook *book = std::exchange(m_book, nullptr);
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            fail(QString::fromUtf8(lxw_strerror(error)));
    }

private:
    [[noreturn]] void fail(const QString &what)
    {
        // The library does not keep the system's error number; a full disk
        // shows in the folder.
        const int error = errno;
        const QString words = m_words.take();
        throw data::FileError(m_path, words.isEmpty() ? what : what + QStringLiteral(": ") + words,
                              data::isDiskFullError(error) || data::isNearlyFull(m_path) ? ENOSPC
                                                                                         : error);
    }

    LibraryWords m_words;
    QString m_path;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
};

// Lines at the right, in the middle and at the left side by side, one sheet
// row each, like the page's header block. Returns the rows used.
int writeBlock(Sheet &s, int top, int columns, const QList<TextLine> &right,
               const QList<TextLine> &centre, const QList<TextLine> &left)
{
    const int rows = int(std::max({right.size(), centre.size(), left.size()}));
    // The first columns stand on the right of a right-to-left sheet.
    const int side = centre.isEmpty() ? std::max(1, columns / 2) : std::max(1, columns / 3);
    auto put = [&](const QList<TextLine> &lines, int i, int first, int last) {
        if (i >= lines.size() || first > last)
            return;
        const TextLine &line = lines.at(i);
        s.text(
            top + i, first, last, line.text,
            s.format(line.font.pointSize, line.font.bold.value_or(false), alignment(line.align)));
    };
    for (int i = 0; i < rows; ++i) {
        if (columns < 3) {
            // Too narrow to stand side by side: one under the other is not
            // possible in one row either, so the right-hand line wins.
            put(!right.isEmpty() ? right : !centre.isEmpty() ? centre : left, i, 0, columns - 1);
            continue;
        }
        put(right, i, 0, side - 1);
        put(centre, i, side, columns - side - 1);
        put(left, i, columns - side, columns - 1);
    }
    return rows;
}

// The page footer in the sheet's header/footer codes: &R, &C and &L parts,
// &P and &N for the page number and count.
QByteArray footerCode(const QList<TextLine> &footer)
{
    QString parts[3];
    for (const TextLine &line : footer) {
        QString text = line.text;
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        text.replace(QStringLiteral("{{pages}}"), QStringLiteral("&N"));
        text.replace(QStringLiteral("{{page}}"), QStringLiteral("&P"));
        QString &part = parts[line.align == Align::Right ? 0 : line.align == Align::Centre ? 1 : 2];
        part += (part.isEmpty() ? QString() : QStringLiteral(" ")) + text;
    }
    QString code;
    if (!parts[0].isEmpty())
        code += QStringLiteral("&R") + parts[0];
    if (!parts[1].isEmpty())
        code += QStringLiteral("&C") + parts[1];
    if (!parts[2].isEmpty())
        code += QStringLiteral("&L") + parts[2];
    return code.toUtf8();
}

} // namespace

std::optional<double> cellNumber(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString exportCaption(const ReportContent &content, int column)
{
    const ReportColumn &c = content.layout.table.columns.at(column);
    if (!c.caption.isEmpty())
        return c.caption;
    QStringList parts;
    for (const PlacedHeaderCell &h : content.header) {
        if (column >= h.column && column < h.column + h.columnSpan && !h.caption.isEmpty())
            parts << h.caption;
    }
    return parts.join(QStringLiteral(" - "));
}

namespace {

void writeWorkbook(const ReportContent &content, const QString &temp, const QString &path)
{
    const ReportTemplate &t = content.layout;
    const QList<ReportColumn> &columns = t.table.columns;
    const int n = int(columns.size());
    Sheet s(temp, path);
    lxw_worksheet *ws = s.sheet();
    s.setTitle(content.title);
    worksheet_right_to_left(ws);

    // Widths that fit every value of a column on one line and every word of
    // its own header caption.
    QList<double> widths(n, kMinWidth);
    for (const QStringList &row : content.rows) {
        for (int c = 0; c < n; ++c)
            widths[c] = std::max(widths[c], double(row.at(c).size()) + kPadding);
    }
    for (const PlacedHeaderCell &h : content.header) {
        if (h.columnSpan == 1)
            widths[h.column] = std::max(widths[h.column], longestWord(h.caption) + kPadding);
    }
    for (int c = 0; c < n; ++c) {
        widths[c] = std::min(widths[c], kMaxWidth);
        worksheet_set_column(ws, c, c, widths[c], nullptr);
    }

    int row = writeBlock(s, 0, n, content.headerRight, content.headerCentre, content.headerLeft);
    for (const TextLine &line : content.titles) {
        s.text(row++, 0, std::max(0, n - 1), line.text,
               s.format(line.font.pointSize > 0 ? line.font.pointSize : 12,
                        line.font.bold.value_or(false), alignment(line.align)));
    }
    ++row; // a blank row before the table

    // The header rows, each cell over the columns and rows it spans.
    const FontSpec headerFont = t.table.headerFont.over(t.textFont);
    lxw_format *head =
        s.format(headerFont.pointSize, headerFont.bold.value_or(true), LXW_ALIGN_CENTER);
    format_set_text_wrap(head);
    format_set_border(head, LXW_BORDER_THIN);
    format_set_bg_color(head, 0xE8E8E8);
    const int headerTop = row;
    int headerRows = 0;
    QList<double> lines;
    for (const PlacedHeaderCell &h : content.header) {
        headerRows = std::max(headerRows, h.row + h.rowSpan);
        if (lines.size() < h.row + 1)
            lines.resize(h.row + 1, 1);
        if (h.rowSpan == 1) {
            double room = 0;
            for (int c = h.column; c < h.column + h.columnSpan && c < n; ++c)
                room += widths[c];
            lines[h.row] =
                std::max(lines[h.row], std::ceil(h.caption.size() / std::max(1.0, room - 1)));
        }
        s.text(headerTop + h.row, h.column, h.column + h.columnSpan - 1, h.caption, head,
               headerTop + h.row + h.rowSpan - 1);
    }
    for (int r = 0; r < int(lines.size()); ++r)
        worksheet_set_row(ws, headerTop + r, kLineHeight * lines[r] * headerFont.pointSize / 10,
                          nullptr);
    row = headerTop + headerRows;
    if (headerRows > 0) {
        worksheet_freeze_panes(ws, row, 0);
        worksheet_repeat_rows(ws, headerTop, row - 1);
    }

    // One format per column: its alignment, font, shading and number format.
    const FontSpec bodyFont = t.table.bodyFont.over(t.textFont);
    QList<lxw_format *> cellFormats;
    QList<bool> numeric;
    for (int c = 0; c < n; ++c) {
        const ReportColumn &column = columns.at(c);
        const FontSpec font = column.font.over(bodyFont);
        lxw_format *f =
            s.format(font.pointSize, font.bold.value_or(false), alignment(column.align));
        format_set_border(f, LXW_BORDER_THIN);
        if (column.shaded)
            format_set_bg_color(f, 0xEEEEEE);
        numeric << (column.kind == CellKind::Number);
        if (numeric.last()) {
            const int decimals = decimalsOf(content, c);
            const QByteArray pattern =
                decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
            format_set_num_format(f, pattern.constData());
        }
        cellFormats << f;
    }
    for (const QStringList &values : content.rows) {
        for (int c = 0; c < n; ++c) {
            const QString &text = values.at(c);
            if (text.isEmpty()) {
                worksheet_write_blank(ws, row, c, cellFormats[c]);
            } else if (const auto number = numeric[c] ? cellNumber(text) : std::nullopt) {
                worksheet_write_number(ws, row, c, *number, cellFormats[c]);
            } else {
                worksheet_write_string(ws, row, c, text.toUtf8().constData(), cellFormats[c]);
            }
        }
        ++row;
    }
    if (content.rows.isEmpty() && !t.table.emptyText.isEmpty() && n > 0) {
        lxw_format *f = s.format(bodyFont.pointSize, false, LXW_ALIGN_CENTER);
        format_set_border(f, LXW_BORDER_THIN);
        s.text(row++, 0, n - 1, t.table.emptyText, f);
    }

    // The lines under the table, right and left as on the page.
    QList<TextLine> summary[3];
    for (const TextLine &line : content.summary)
        summary[line.align == Align::Right ? 0 : line.align == Align::Centre ? 1 : 2] << line;
    writeBlock(s, row + 1, n, summary[0], summary[1], summary[2]);

    // The page: A4 in the template's orientation, one page wide.
    if (t.orientation == QPageLayout::Landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_paper(ws, 9); // A4
    const QMarginsF &m = t.marginsMm;
    constexpr double mmPerInch = 25.4;
    worksheet_set_margins(ws, m.left() / mmPerInch, m.right() / mmPerInch, m.top() / mmPerInch,
                          m.bottom() / mmPerInch);
    worksheet_fit_to_pages(ws, 1, 0);
    worksheet_center_horizontally(ws);
    const QByteArray footer = footerCode(content.footer);
    if (!footer.isEmpty() && footer.size() <= 255)
        worksheet_set_footer(ws, footer.constData());
    s.close();
}

} // namespace

void writeXlsx(const ReportContent &content, const QString &path)
{
    // The library writes the file by its name: a temporary one beside it,
    // renamed over it once whole.
    writingFile([&] {
        data::produceWholeFile(path,
                               [&](const QString &temp) { writeWorkbook(content, temp, path); });
    });
}

void writeCsv(const ReportContent &content, const QString &path)
{
    const QList<ReportColumn> &columns = content.layout.table.columns;
    auto field = [](QString text, bool number) {
        if (!number && looksLikeFormula(text))
            text.prepend(QLatin1Char('\''));
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
            text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
            text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            text = QLatin1Char('"') + text + QLatin1Char('"');
        }
        return text;
    };
    QString csv;
    QStringList fields;
    for (int c = 0; c < int(columns.size()); ++c)
        fields << field(exportCaption(content, c), false);
    csv += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    for (const QStringList &row : content.rows) {
        fields.clear();
        for (int c = 0; c < int(columns.size()); ++c)
            fields << field(row.at(c), columns.at(c).kind == CellKind::Number);
        csv += fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
    }

    writingFile([&] { data::writeWholeFile(path, "\xEF\xBB\xBF" + csv.toUtf8()); });
}

void writeSpreadsheet(const ReportContent &content, const QString &path)
{
    if (path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        writeCsv(content, path);
    else
        writeXlsx(content, path);
}

} // namespace reports
