/*
 * Reads a report template's line-based text into a ReportTemplate and checks it. parse splits the
 * text into bracketed sections and hands each line to a section reader. Those readers use Reader
 * to split "key = value" settings and "|"-separated options, and parse follows [include] one level
 * deep. Every complaint goes through templateBroken with the current file and line. Once all lines
 * are read, whole-template checks run: single-SELECT queries, letter against table form, a default
 * header row, and the header grid placed as an HTML table would place it. placeHeader also serves
 * ReportTable's accessors, and footerFor fills in page numbers page by page.
 */
#include "ReportTemplate.h"

#include "ReportError.h"
#include "data/ArabicText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <functional>

namespace reports {

// Always throws. With a line above zero, the clerk's message names the file and the line and the
// detail gets a "line N:" prefix; otherwise the message names only the file and carries the detail
// unchanged.
void templateBroken(const QString &path, const QString &detail, int line)
{
    const QString file = data::pathText(path);
    if (line > 0)
        throw ReportError(QStringLiteral("قالب التقرير غير صالح: %1، في سطره %2. صحّح هذا السطر، أو "
                                         "احذف الملف ليعود القالب الأصلي.")
                              .arg(file)
                              .arg(line),
                          QStringLiteral("line %1: %2").arg(line).arg(detail));
    throw ReportError(QStringLiteral("قالب التقرير غير صالح: %1. صحّحه، أو احذف الملف ليعود "
                                     "القالب الأصلي.")
                          .arg(file),
                      detail);
}

namespace {

// A read-only query: one SELECT statement and nothing after it.
bool isPlainSelect(const QString &sql)
{
    // Trims the text, drops one trailing semicolon, then requires "select" plus whitespace at the
    // start (any case) and no semicolon left anywhere. So "SELECT * FROM t;" passes, while "SELECT
    // 1; DELETE FROM t", a query opening with WITH, and a semicolon inside a quoted string are all
    // refused.
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    static const QRegularExpression select(QStringLiteral("^select\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(text).hasMatch() && !text.contains(QLatin1Char(';'));
}

// Reads one template line after another, naming the line in every complaint.
class Reader
{
public:
    Reader(ReportTemplate &t, const QString &path) : m_t(t), m_path(path) {}

    // Never returns, because templateBroken always throws; parse sets the path and line before
    // each line so the message names where the bad text stands.
    [[noreturn]] void fail(const QString &what) const { templateBroken(m_path, what, m_line); }

    void setLine(int line) { m_line = line; }
    // Lines of an included file are told with that file's name.
    void setPath(const QString &path) { m_path = path; }

    // "key = value" split at the first '='.
    std::pair<QString, QString> keyValue(const QString &line) const
    {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            fail(QStringLiteral("expected key = value"));
        // The key is lowercased and the value keeps its case; only the first '=' splits, so "title
        // = a = b" gives the key "title" and the value "a = b".
        return {line.left(eq).trimmed().toLower(), line.mid(eq + 1).trimmed()};
    }

    static QStringList parts(const QString &value)
    {
        // An empty value still yields one empty part, so callers may always take first().
        QStringList list = value.split(QLatin1Char('|'));
        for (QString &p : list)
            p = p.trimmed();
        return list;
    }

    double number(const QString &text, double low, double high) const
    {
        bool ok = false;
        // The range is inclusive; text that is not a number, or a number outside [low, high],
        // fails at the current line.
        const double v = text.toDouble(&ok);
        if (!ok || v < low || v > high)
            fail(QStringLiteral("bad number \"%1\"").arg(text));
        return v;
    }

    std::optional<Align> align(const QString &word) const
    {
        // Callers pass a lowercased word, and "center" is taken as "centre". Any other word gives
        // nullopt, which textLine uses to fall back to its default alignment.
        if (word == QStringLiteral("right"))
            return Align::Right;
        if (word == QStringLiteral("left"))
            return Align::Left;
        if (word == QStringLiteral("centre") || word == QStringLiteral("center"))
            return Align::Centre;
        return std::nullopt;
    }

    // A font setting ("bold", "regular", "size 9", "font Noto Sans"); false
    // when the part is something else.
    bool fontSetting(const QString &part, FontSpec &font) const
    {
        // The first space-separated word, lowercased, picks the setting and the rest keeps its
        // case, so "font Noto Sans" sets the family "Noto Sans". A "size" with a bad or
        // out-of-range number fails here instead of returning false.
        const QString word = part.section(QLatin1Char(' '), 0, 0).toLower();
        const QString rest = part.section(QLatin1Char(' '), 1).trimmed();
        if (word == QStringLiteral("bold") && rest.isEmpty())
            font.bold = true;
        else if (word == QStringLiteral("regular") && rest.isEmpty())
            font.bold = false;
        else if (word == QStringLiteral("size"))
            font.pointSize = number(rest, 4, 72);
        else if (word == QStringLiteral("font") && !rest.isEmpty())
            font.family = rest;
        else
            return false;
        return true;
    }

    FontSpec fontOnly(const QStringList &settings) const
    {
        FontSpec font;
        for (const QString &part : settings) {
            // Empty parts, as left by a trailing "|", are skipped; anything else that is not a
            // font setting fails.
            if (!part.isEmpty() && !fontSetting(part, font))
                fail(QStringLiteral("unknown setting \"%1\"").arg(part));
        }
        return font;
    }

    TextLine textLine(const QString &key, const QString &value, Align defaultAlign) const
    {
        const QStringList p = parts(value);
        TextLine line;
        line.text = p.first();
        line.align = align(key).value_or(defaultAlign);
        checkReferences(line.text);
        for (const QString &part : p.mid(1)) {
            // Font settings are tried before the line's own words optional, lines and gap.
            if (part.isEmpty() || fontSetting(part, line.font))
                continue;
            const QString word = part.section(QLatin1Char(' '), 0, 0).toLower();
            const QString rest = part.section(QLatin1Char(' '), 1).trimmed();
            if (part.toLower() == QStringLiteral("optional"))
                line.optional = true;
            else if (word == QStringLiteral("lines"))
                line.maxLines = int(number(rest, 1, 20));
            else if (word == QStringLiteral("gap"))
                line.gapMm = number(rest, 0, 100);
            else
                fail(QStringLiteral("unknown setting \"%1\"").arg(part));
        }
        return line;
    }

    ReportColumn column(const QString &value) const
    {
        const QStringList p = parts(value);
        ReportColumn c;
        // A line such as "{{TTT}} | width 2 | number | shaded" gives the field "{{TTT}}", twice
        // the default width share, the number kind and a grey ground.
        c.field = p.first();
        if (c.field.isEmpty())
            fail(QStringLiteral("a column needs what it shows, such as {{name}}"));
        checkReferences(c.field);
        for (const QString &part : p.mid(1)) {
            const QString word = part.section(QLatin1Char(' '), 0, 0).toLower();
            const QString rest = part.section(QLatin1Char(' '), 1).trimmed();
            if (part.isEmpty() || fontSetting(part, c.font))
                continue;
            if (word == QStringLiteral("width"))
                c.share = number(rest, 0.01, 1000);
            else if (const auto a = align(word); a && rest.isEmpty())
                c.align = *a;
            else if (word == QStringLiteral("number") && rest.isEmpty())
                c.kind = CellKind::Number;
            else if (word == QStringLiteral("text") && rest.isEmpty())
                c.kind = CellKind::Text;
            else if (word == QStringLiteral("nowrap") && rest.isEmpty())
                c.noWrap = true;
            else if (word == QStringLiteral("whole") && rest.isEmpty())
                c.whole = true;
            else if (word == QStringLiteral("shaded") && rest.isEmpty())
                c.shaded = true;
            else if (word == QStringLiteral("caption"))
                c.caption = rest;
            else
                fail(QStringLiteral("unknown column setting \"%1\"").arg(part));
        }
        return c;
    }

    HeaderRow headerRow(const QString &value) const
    {
        // Spans are markers at the end of a cell, ">N" for columns and "^N" for rows, stripped one
        // at a time from the right. "Term 1 >3 ^2" gives rowSpan 2, columnSpan 3 and the caption
        // "Term 1". When one kind is written twice, the one written first stays, since it is
        // stripped last.
        static const QRegularExpression span(QStringLiteral("\\s*([>^])(\\d+)$"));
        HeaderRow row;
        for (QString cell : parts(value)) {
            HeaderCell h;
            for (;;) {
                const QRegularExpressionMatch m = span.match(cell);
                if (!m.hasMatch())
                    break;
                const int n = m.captured(2).toInt();
                if (n < 1 || n > 100)
                    fail(QStringLiteral("bad span in \"%1\"").arg(cell));
                (m.captured(1) == QStringLiteral(">") ? h.columnSpan : h.rowSpan) = n;
                // Chops the whole match, including the spaces before the marker, so the next
                // marker or the caption's end is now last.
                cell.chop(m.capturedLength());
            }
            h.caption = cell.trimmed();
            checkReferences(h.caption);
            row << h;
        }
        return row;
    }

    // Every "{{" is closed and names a field.
    void checkReferences(const QString &text) const
    {
        // A reference is a name, or query.name, made of letters, digits and underscores and not
        // starting with a digit. Spaces inside the braces are trimmed, so "{{ name }}" passes,
        // while "{{a.b.c}}" and "{{}}" fail. A stray "}}" with no "{{" is not examined.
        static const QRegularExpression name(
            QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
        qsizetype from = 0;
        for (;;) {
            const qsizetype open = text.indexOf(QStringLiteral("{{"), from);
            if (open < 0)
                return;
            const qsizetype close = text.indexOf(QStringLiteral("}}"), open + 2);
            if (close < 0)
                fail(QStringLiteral("\"{{\" without \"}}\""));
            const QString ref = text.mid(open + 2, close - open - 2).trimmed();
            if (!name.match(ref).hasMatch())
                fail(QStringLiteral("\"{{%1}}\" does not name a field").arg(ref));
            // Resumes after the closing braces, so each reference in the text is checked in turn.
            from = close + 2;
        }
    }

private:
    ReportTemplate &m_t;
    QString m_path;
    int m_line = 0;
};

void readPageSetting(ReportTemplate &t, const Reader &r, const QString &line)
{
    const auto [key, value] = r.keyValue(line);
    const QString lower = value.toLower();
    // Only A4 is accepted, compared without regard to case.
    if (key == QStringLiteral("size")) {
        if (lower != QStringLiteral("a4"))
            r.fail(QStringLiteral("only A4 pages are supported"));
    } else if (key == QStringLiteral("orientation")) {
        if (lower == QStringLiteral("portrait"))
            t.orientation = QPageLayout::Portrait;
        else if (lower == QStringLiteral("landscape"))
            t.orientation = QPageLayout::Landscape;
        else
            r.fail(QStringLiteral("orientation is portrait or landscape"));
    } else if (key == QStringLiteral("margins")) {
        const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<double> mm;
        for (const QString &part : parts) {
            bool ok = false;
            const double v = part.toDouble(&ok);
            if (!ok || v < 0 || v > 60)
                r.fail(QStringLiteral("bad margin \"%1\"").arg(part));
            mm << v;
        }
        if (mm.size() != 4)
            r.fail(QStringLiteral("margins need four values"));
        // The four values are written top, right, bottom, left, while QMarginsF takes left, top,
        // right, bottom. So "margins = 15 12 22 12" gives the defaults QMarginsF(12, 15, 12, 22).
        t.marginsMm = QMarginsF(mm[3], mm[0], mm[1], mm[2]);
    } else if (key == QStringLiteral("each")) {
        // Only the name's form is checked here; whether such a query exists is checked after every
        // line is read, since [query] sections may come later.
        static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
        if (!name.match(value).hasMatch())
            r.fail(QStringLiteral("each = NAME of a query"));
        t.each = value;
    } else if (key == QStringLiteral("font") || key == QStringLiteral("numbers")) {
        // In "font = Noto Naskh Arabic | size 11 | bold", the first part is the family and the
        // rest are font settings. over() keeps the current value for each part left unset, so
        // "font = | size 11" changes only the size.
        const QStringList parts = Reader::parts(value);
        FontSpec font = r.fontOnly(parts.mid(1));
        if (!parts.first().isEmpty())
            font.family = parts.first();
        FontSpec &target = key == QStringLiteral("font") ? t.textFont : t.numberFont;
        target = font.over(target);
    } else {
        r.fail(QStringLiteral("unknown page setting \"%1\"").arg(key));
    }
}

// Sorts one "right/left/centre = ..." line into its list by key. "title" is accepted only where a
// titles list is given (the [header] section); elsewhere it fails as an unknown line.
void readLines(QList<TextLine> &right, QList<TextLine> &centre, QList<TextLine> &left,
               QList<TextLine> *titles, const Reader &r, const QString &line)
{
    const auto [key, value] = r.keyValue(line);
    if (key == QStringLiteral("right"))
        right << r.textLine(key, value, Align::Right);
    else if (key == QStringLiteral("left"))
        left << r.textLine(key, value, Align::Left);
    else if (key == QStringLiteral("centre") || key == QStringLiteral("center"))
        centre << r.textLine(key, value, Align::Centre);
    else if (titles && key == QStringLiteral("title"))
        *titles << r.textLine(key, value, Align::Centre);
    else
        r.fail(QStringLiteral("unknown line \"%1\"").arg(key));
}

void readTableSetting(ReportTable &table, const Reader &r, const QString &line)
{
    const auto [key, value] = r.keyValue(line);
    if (key == QStringLiteral("rows")) {
        // The query name is not checked here; parse checks it against the queries once all are
        // read.
        table.source = value;
    } else if (key == QStringLiteral("empty")) {
        table.emptyText = value;
    } else if (key == QStringLiteral("header-font")) {
        // Each header-font or body-font line replaces the whole spec, so a second such line drops
        // the first one's settings.
        table.headerFont = r.fontOnly(Reader::parts(value));
    } else if (key == QStringLiteral("body-font")) {
        table.bodyFont = r.fontOnly(Reader::parts(value));
    } else if (key == QStringLiteral("max-lines")) {
        table.maxLines = int(r.number(value, 1, 20));
    } else if (key == QStringLiteral("header")) {
        // Each header line adds a row under the previous one; each column line adds the next
        // column in reading order.
        table.headerRows << r.headerRow(value);
    } else if (key == QStringLiteral("column")) {
        table.columns << r.column(value);
    } else {
        r.fail(QStringLiteral("unknown table setting \"%1\"").arg(key));
    }
}

// Places the header cells as an HTML table would; empty when the grid does
// not match the columns (the message says why).
QList<PlacedHeaderCell> placeHeader(const ReportTable &table, QString *why)
{
    const int columns = int(table.columns.size());
    const int rows = int(table.headerRows.size());
    // `taken` marks, for each header row and column, the slots a placed cell already covers,
    // including slots reached from a row above through rowSpan.
    QList<QList<bool>> taken(rows, QList<bool>(columns, false));
    QList<PlacedHeaderCell> placed;
    for (int r = 0; r < rows; ++r) {
        int c = 0;
        for (const HeaderCell &cell : table.headerRows.at(r)) {
            // Skips slots covered by a cell from an earlier row, as an HTML table does.
            while (c < columns && taken[r][c])
                ++c;
            // Example with three columns: row 1 "Name ^2 | Term >2" puts Name at column 0 over
            // both rows and Term over columns 1-2. In row 2 the cursor skips column 0, so "T1 |
            // T2" land at columns 1 and 2.
            if (c + cell.columnSpan > columns || r + cell.rowSpan > rows) {
                if (why)
                    *why = QStringLiteral("header row %1: \"%2\" reaches past the table")
                               .arg(r + 1)
                               .arg(cell.caption);
                return {};
            }
            for (int rr = r; rr < r + cell.rowSpan; ++rr) {
                for (int cc = c; cc < c + cell.columnSpan; ++cc) {
                    // A span can still reach a slot past the cursor that an earlier row took; that
                    // is refused as an overlap.
                    if (taken[rr][cc]) {
                        if (why)
                            *why = QStringLiteral("header row %1: \"%2\" overlaps another cell")
                                       .arg(r + 1)
                                       .arg(cell.caption);
                        return {};
                    }
                    taken[rr][cc] = true;
                }
            }
            placed << PlacedHeaderCell{cell.caption, r, c, cell.rowSpan, cell.columnSpan};
            c += cell.columnSpan;
        }
        // Every column of a row must be covered, by the row's own cells or by spans from above; a
        // row with too few cells fails here.
        for (int cc = 0; cc < columns; ++cc) {
            if (!taken[r][cc]) {
                if (why)
                    *why = QStringLiteral("header row %1 leaves column %2 without a cell")
                               .arg(r + 1)
                               .arg(cc + 1);
                return {};
            }
        }
    }
    // With at least one column and one header row, as parse ensures, a grid that fits puts at
    // least one cell in the first row, so an empty list means refused.
    return placed;
}

} // namespace

QList<PlacedHeaderCell> ReportTable::placedHeader() const
{
    // The reason is dropped; a template from parse has already passed the same placement.
    return placeHeader(*this, nullptr);
}

QString ReportTable::columnCaption(int column) const
{
    // `column` must be a valid index into columns.
    const ReportColumn &c = columns.at(column);
    if (!c.caption.isEmpty())
        return c.caption;
    // The header is placed again on each call. Cells come top row first, so a column under "Term"
    // and then "T1" gets "Term - T1". Cells with empty captions are left out, and with none the
    // result is empty.
    QStringList parts;
    for (const PlacedHeaderCell &h : placedHeader()) {
        if (column >= h.column && column < h.column + h.columnSpan && !h.caption.isEmpty())
            parts << h.caption;
    }
    return parts.join(QStringLiteral(" - "));
}

ReportTemplate ReportTemplate::load(const QString &path)
{
    const QFileInfo info(path);
    // A missing path, and a path that is not a file or cannot be opened, get distinct messages;
    // the text is read as UTF-8.
    if (!info.exists())
        throw ReportError(QStringLiteral("قالب التقرير غير موجود: %1").arg(data::pathText(path)));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("تعذرت قراءة قالب التقرير: %1").arg(data::pathText(path)));
    return parse(QString::fromUtf8(file.readAll()), path);
}

ReportTemplate ReportTemplate::parse(const QString &text, const QString &path)
{
    ReportTemplate t;
    t.path = path;
    Reader reader(t, path);
    // A section line is the whole line in brackets, with nothing before "[" and only spaces after
    // "]". An include name holds no slash, so the file is looked up in the folder of the file that
    // names it.
    static const QRegularExpression header(QStringLiteral(
        "^\\[(page|header|table|summary|footer|letter|slip|body|query\\s+([A-Za-z_][A-Za-z0-9_]*)|"
        "include\\s+([A-Za-z0-9_.-]+\\.rpt))\\]\\s*$"));

    enum class Section {
        None,
        Page,
        Query,
        Header,
        Table,
        Summary,
        Footer,
        Letter,
        Slip
    } section = Section::None;
    // The section names opened so far, in the template and in its included file, used to refuse a
    // second opening.
    QStringList seen;
    // Sections an included file opened: the template may open each once
    // more to add its own lines (its title under the shared header).
    QStringList shared;

    // Reads the lines of the template, or of a file it includes.
    std::function<void(const QString &, const QString &, bool)> read;
    // `included` is true only for an included file's lines; such a file may not include another,
    // so inclusion goes one level deep.
    read = [&](const QString &source, const QString &file, bool included) {
        const QStringList lines = source.split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines.at(i);
            // Drops a carriage return so files with CRLF line ends read the same.
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            // Path and line are set before every line, so a failure inside an included file names
            // that file and its own line number.
            reader.setPath(file);
            reader.setLine(i + 1);
            const QRegularExpressionMatch m = header.match(line);
            if (m.hasMatch()) {
                const QString kind = m.captured(1);
                if (kind == QStringLiteral("body"))
                    reader.fail(QStringLiteral("[body] belongs to the former HTML form of the "
                                               "templates; describe the table in [table]"));
                if (kind.startsWith(QStringLiteral("include"))) {
                    if (included)
                        reader.fail(QStringLiteral("an included file includes no other"));
                    const QString name = m.captured(3);
                    const QString part = QFileInfo(file).dir().filePath(name);
                    QFile f(part);
                    if (!QFileInfo(part).isFile() || !f.open(QIODevice::ReadOnly))
                        reader.fail(QStringLiteral("cannot read the included file %1").arg(name));
                    // Sections first opened by the included file are added to shared. Afterwards
                    // parsing restarts in no section, so lines after [include ...] need their own
                    // section line.
                    const QStringList before = seen;
                    read(QString::fromUtf8(f.readAll()), part, true);
                    for (const QString &opened : std::as_const(seen)) {
                        if (!before.contains(opened))
                            shared << opened;
                    }
                    seen = before + shared;
                    section = Section::None;
                    continue;
                }
                if (kind.startsWith(QStringLiteral("query"))) {
                    const QString name = m.captured(2);
                    for (const ReportQuery &q : std::as_const(t.queries)) {
                        if (q.name == name)
                            reader.fail(QStringLiteral("query \"%1\" given twice").arg(name));
                    }
                    // Query names must be unique across the template and its include; the new
                    // query's SQL starts empty and collects the lines that follow.
                    t.queries.append({name, {}});
                    section = Section::Query;
                    continue;
                }
                // A repeat is allowed only for a section the included file opened, only back in
                // the including template, and only once, since removeOne takes the name out of
                // shared. So a template including a file with [header] may open [header] once more
                // to add its title; a third [header] fails.
                if (seen.contains(kind) && !(shared.removeOne(kind) && !included))
                    reader.fail(QStringLiteral("second [%1]").arg(kind));
                if (!seen.contains(kind))
                    seen << kind;
                if (kind == QStringLiteral("page"))
                    section = Section::Page;
                else if (kind == QStringLiteral("header"))
                    section = Section::Header;
                else if (kind == QStringLiteral("table"))
                    section = Section::Table;
                else if (kind == QStringLiteral("summary"))
                    section = Section::Summary;
                else if (kind == QStringLiteral("letter"))
                    section = Section::Letter;
                else if (kind == QStringLiteral("slip"))
                    section = Section::Slip;
                else
                    section = Section::Footer;
                continue;
            }
            const QString trimmed = line.trimmed();
            if (section == Section::Query) {
                if (!trimmed.startsWith(QStringLiteral("--")))
                    t.queries.last().sql += line + QLatin1Char('\n');
                continue;
            }
            if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
                continue;
            switch (section) {
            case Section::None:
                // fail never returns, so this case does not run on into Page.
                reader.fail(QStringLiteral("text before the first section"));
            case Section::Page:
                readPageSetting(t, reader, trimmed);
                break;
            case Section::Header:
                readLines(t.headerRight, t.headerCentre, t.headerLeft, &t.titles, reader, trimmed);
                break;
            case Section::Table:
                readTableSetting(t.table, reader, trimmed);
                break;
            case Section::Summary: {
                QList<TextLine> right, centre, left;
                readLines(right, centre, left, nullptr, reader, trimmed);
                // Only one of the three lists receives the line, so summary and footer lines keep
                // their written order whatever their side.
                t.summary << right << centre << left;
                break;
            }
            case Section::Footer: {
                QList<TextLine> right, centre, left;
                readLines(right, centre, left, nullptr, reader, trimmed);
                t.footer << right << centre << left;
                break;
            }
            case Section::Letter:
            case Section::Slip: {
                // Stacked one under another, each where its key says.
                QList<TextLine> lines;
                // The same list stands for all three sides, so letter and slip lines stay in
                // written order, each aligned as its key says.
                readLines(lines, lines, lines, nullptr, reader, trimmed);
                (section == Section::Letter ? t.letter : t.slip) << lines;
                break;
            }
            case Section::Query:
                break;
            }
        }
    };
    read(text, path, false);
    reader.setPath(path);
    reader.setLine(0);

    // Every query must be one SELECT, in letter and table templates alike; the message names the
    // query.
    for (const ReportQuery &q : std::as_const(t.queries)) {
        if (!isPlainSelect(q.sql))
            templateBroken(path,
                           QStringLiteral("query \"%1\" must be a single SELECT").arg(q.name));
    }
    const auto knownQuery = [&t](const QString &name) {
        return std::any_of(t.queries.cbegin(), t.queries.cend(),
                           [&](const ReportQuery &q) { return q.name == name; });
    };
    // A letter template returns from here, so the table checks and the default header row below
    // never apply to it.
    if (t.isLetter()) {
        if (!knownQuery(t.each))
            templateBroken(path, QStringLiteral("[page] each = %1 names no query").arg(t.each));
        // seen also holds sections opened by an included file, so an include that brings [table]
        // or [summary] makes a letter fail too.
        if (seen.contains(QStringLiteral("table")) || seen.contains(QStringLiteral("summary")))
            templateBroken(path,
                           QStringLiteral("a letter ([page] each) has no [table] or [summary]"));
        if (t.letter.isEmpty())
            templateBroken(path,
                           QStringLiteral("a letter ([page] each) needs its lines in [letter]"));
        return t;
    }
    if (!t.letter.isEmpty() || !t.slip.isEmpty())
        templateBroken(path, QStringLiteral("[letter] and [slip] need [page] each = NAME"));
    if (!seen.contains(QStringLiteral("table")))
        templateBroken(path, QStringLiteral("the template has no [table]"));
    if (t.table.columns.isEmpty())
        templateBroken(path, QStringLiteral("[table] has no column"));
    // source defaults to "rows", so a template without a "rows =" line needs a [query rows].
    if (!knownQuery(t.table.source))
        templateBroken(path,
                       QStringLiteral("[table] rows = %1 names no query").arg(t.table.source));
    if (t.table.headerRows.isEmpty()) {
        // Without header rows every column is headed by its own caption.
        HeaderRow row;
        // Columns without a caption give blank header cells, and columnCaption then gives an empty
        // text for them.
        for (const ReportColumn &c : std::as_const(t.table.columns))
            row << HeaderCell{c.caption, 1, 1};
        t.table.headerRows << row;
    }
    QString why;
    // Columns and header rows are both non-empty by now, so an empty placement always comes with a
    // reason in `why`.
    if (placeHeader(t.table, &why).isEmpty())
        templateBroken(path, why);
    return t;
}

} // namespace reports

namespace reports {

QList<TextLine> ReportContent::footerFor(int page, int pages) const
{
    // Works on a copy, so the content's footer keeps its references for the next page. Only the
    // exact texts "{{page}}" and "{{pages}}" are replaced: for page 2 of 5, "{{page}} / {{pages}}"
    // becomes "2 / 5", while "{{ page }}" is left as written.
    QList<TextLine> lines = footer;
    for (TextLine &line : lines) {
        line.text.replace(QStringLiteral("{{page}}"), QString::number(page));
        line.text.replace(QStringLiteral("{{pages}}"), QString::number(pages));
    }
    return lines;
}

} // namespace reports
