/*
 * Turns a report template and the working database into ReportContent, then into a ReportDocument
 * or a PDF. content() loads the template and runs every query except the rows query, keeping
 * first-row values as query.field and row counts as query_count. It then builds either one letter
 * per row of the each query or the table row by row. Last, it fills the header, title, summary and
 * footer lines from those values. Texts carry {{name}} references that Pattern splits and fills.
 * writeHeading and runBuilder store a built report's title and study days in anwan and ReportDays
 * after a builder fills its tables.
 */
#include "ReportEngine.h"

#include "ReportDocument.h"
#include "ReportTemplate.h"
#include "data/ArabicText.h"

#include "data/Database.h"
#include "data/WorkingSchema.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <utility>

namespace reports {

namespace {

// A value as the report prints it: numbers in plain digits, null as nothing.
QString valueText(const QVariant &value)
{
    // Doubles keep 12 significant digits, so 33.333333333333336 prints as 33.3333333333 and 18.0
    // as 18.
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 12);
    return value.toString();
}

// A text with {{references}}, split once into literal pieces and names.
struct Pattern
{
    struct Piece
    {
        QString literal;
        // A name whose field stays -1 is looked up among the report values.
        QString name;   // empty for a literal piece
        int field = -1; // index in the table's row, or -1
    };
    QList<Piece> pieces;
    bool hasNames = false;

    explicit Pattern(const QString &text)
    {
        // Example: "A {{ b }} c {{d" gives the literal "A ", the name "b" (trimmed) and the
        // literal " c {{d". An opening with no closing is kept as text. An empty text gives no
        // pieces and leaves hasNames false.
        qsizetype from = 0;
        while (from < text.size()) {
            const qsizetype open = text.indexOf(QStringLiteral("{{"), from);
            const qsizetype close = open < 0 ? -1 : text.indexOf(QStringLiteral("}}"), open + 2);
            if (open < 0 || close < 0) {
                pieces << Piece{text.mid(from), {}, -1};
                break;
            }
            if (open > from)
                pieces << Piece{text.mid(from, open - from), {}, -1};
            pieces << Piece{{}, text.mid(open + 2, close - open - 2).trimmed(), -1};
            hasNames = true;
            from = close + 2;
        }
    }

    // The text with every name replaced; `empty` tells whether every name
    // was empty (the text then prints nothing where that is asked for).
    QString fill(const QHash<QString, QString> &values, const QStringList &row, bool *empty) const
    {
        QString out;
        bool allEmpty = true;
        for (const Piece &p : pieces) {
            if (p.name.isEmpty()) {
                out += p.literal;
                continue;
            }
            QString v;
            // The lookup order is the row field bound to the name, then a report value, then page
            // and pages kept as placeholders. Any other unknown name prints nothing.
            if (p.field >= 0)
                v = row.value(p.field);
            else if (const auto it = values.constFind(p.name); it != values.cend())
                v = *it;
            else if (p.name == QStringLiteral("page") || p.name == QStringLiteral("pages"))
                v = QStringLiteral("{{%1}}").arg(p.name); // filled page by page
            // The page placeholders count as non-empty, so a text holding them is never reported
            // empty.
            allEmpty = allEmpty && v.isEmpty();
            out += v;
        }
        // A text with no names is never empty here, so purely literal optional lines are kept.
        if (empty)
            *empty = hasNames && allEmpty;
        return out;
    }
};

QList<TextLine> filledLines(const QList<TextLine> &lines, const QHash<QString, QString> &values)
{
    QList<TextLine> out;
    for (TextLine line : lines) {
        bool empty = false;
        line.text = Pattern(line.text).fill(values, {}, &empty);
        // An optional line whose names all filled empty is left out, for example an optional
        // "{{phone}}" line when there is no phone.
        if (line.optional && empty)
            continue;
        out << line;
    }
    return out;
}

// A letter template's pages: the lines filled with the values of the
// report and the fields of one row of its `each` query, row after row.
void fillLetters(ReportContent &c, const data::Database &db, const QString &sql,
                 QHash<QString, QString> values)
{
    const ReportTemplate &t = c.layout;
    // Every row is read before any letter is made, so each_count is known to every letter.
    QList<QSqlRecord> rows;
    try {
        db.forEach(sql, {}, [&rows](const QSqlQuery &q) { rows << q.record(); });
    } catch (const data::DbError &e) {
        templateBroken(t.path, QStringLiteral("query \"%1\": %2").arg(t.each, e.technicalText()));
    }
    // For example, an each query named students that returns 40 rows adds students_count = 40.
    values.insert(t.each + QStringLiteral("_count"), QString::number(rows.size()));
    // Every name a letter uses is a value of the report or a field of the
    // letters' query, as a table's columns are checked against its rows.
    if (!rows.isEmpty()) {
        const QSqlRecord &record = rows.first();
        for (const QList<TextLine> *lines : {&t.headerRight, &t.headerCentre, &t.headerLeft,
                                             &t.titles, &t.letter, &t.slip, &t.footer}) {
            for (const TextLine &line : *lines) {
                for (const Pattern::Piece &p : Pattern(line.text).pieces) {
                    // Dotted names belong to the other queries and are not checked here. The check
                    // uses the fields of the first row only, and runs only when the query returned
                    // rows.
                    if (p.name.isEmpty() || p.name.contains(QLatin1Char('.')) ||
                        values.contains(p.name) || record.indexOf(p.name) >= 0 ||
                        p.name == QStringLiteral("page") || p.name == QStringLiteral("pages"))
                        continue;
                    templateBroken(
                        t.path,
                        QStringLiteral("query \"%1\" gives no field \"%2\"").arg(t.each, p.name));
                }
            }
        }
    }
    c.letters.reserve(rows.size());
    for (QSqlRecord &row : rows) {
        // Each row let go once its letter is made: the rows and the letters
        // of a whole school are never held twice.
        const QSqlRecord record = std::exchange(row, QSqlRecord());
        // Each letter sees the report values plus its own row's fields. A field with the same name
        // as a report value replaces it for that letter only.
        QHash<QString, QString> own = values;
        for (int i = 0; i < record.count(); ++i)
            own.insert(record.fieldName(i), valueText(record.value(i)));
        ReportContent::Letter letter;
        letter.headerRight = filledLines(t.headerRight, own);
        letter.headerCentre = filledLines(t.headerCentre, own);
        letter.headerLeft = filledLines(t.headerLeft, own);
        letter.titles = filledLines(t.titles, own);
        letter.body = filledLines(t.letter, own);
        letter.slip = filledLines(t.slip, own);
        letter.footer = filledLines(t.footer, own);
        c.letters << std::move(letter);
    }
    // The report-level footer is filled from the report values alone, without any row's fields.
    c.footer = filledLines(t.footer, values);
    // The title comes from the first title line of the first letter; with no letters it stays as
    // it was.
    if (!c.letters.isEmpty() && !c.letters.first().titles.isEmpty())
        c.title = c.letters.first().titles.first().text.trimmed();
}

} // namespace

ReportEngine::ReportEngine(QString workingDbPath) : m_workingDbPath(std::move(workingDbPath)) {}

ReportContent ReportEngine::content(const QString &templatePath) const
{
    ReportContent c;
    c.layout = ReportTemplate::load(templatePath);
    const ReportTemplate &t = c.layout;
    const data::Database db = data::openReportTables(m_workingDbPath);

    // Every query but the table's gives its first row and its count.
    QHash<QString, QString> values;
    // A set m_printDate replaces today in both date values.
    const QDate date = m_printDate.isValid() ? m_printDate : QDate::currentDate();
    values.insert(QStringLiteral("print_date_hijri"), hijriDateText(date));
    values.insert(QStringLiteral("print_date_gregorian"), gregorianDateText(date));
    QString tableSql;
    const QString rowsQuery = t.isLetter() ? t.each : t.table.source;
    for (const ReportQuery &query : t.queries) {
        // The query that feeds the table or the letters is only remembered here and runs later.
        if (query.name == rowsQuery) {
            tableSql = query.sql;
            continue;
        }
        int count = 0;
        try {
            // Only the first row's fields are kept, but every row is counted for name_count. A
            // query with no rows leaves no dotted values and a count of 0.
            db.forEach(query.sql, {}, [&](const QSqlQuery &q) {
                if (count++ > 0)
                    return;
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i)
                    values.insert(query.name + QLatin1Char('.') + record.fieldName(i),
                                  valueText(record.value(i)));
            });
        } catch (const data::DbError &e) {
            templateBroken(t.path,
                           QStringLiteral("query \"%1\": %2").arg(query.name, e.technicalText()));
        }
        values.insert(query.name + QStringLiteral("_count"), QString::number(count));
    }

    if (t.isLetter()) {
        fillLetters(c, db, tableSql, values);
        return c;
    }

    // The table's rows: each column's text split once, its names found in
    // the query's fields once, then filled row by row.
    QList<Pattern> cells;
    for (const ReportColumn &column : t.table.columns)
        cells << Pattern(column.field);
    // Names are bound to field indexes once, on the first row, because every row has the same
    // columns. With no rows, neither binding nor the check happens.
    bool bound = false;
    const int columns = int(cells.size());
    try {
        db.forEach(tableSql, {}, [&](const QSqlQuery &q) {
            const QSqlRecord record = q.record();
            if (!bound) {
                for (Pattern &cell : cells) {
                    for (Pattern::Piece &p : cell.pieces) {
                        // Names that are report values keep field -1 and are filled from values.
                        if (p.name.isEmpty() || p.name == QStringLiteral("row_number") ||
                            values.contains(p.name))
                            continue;
                        p.field = record.indexOf(p.name);
                        if (p.field < 0)
                            templateBroken(t.path,
                                           QStringLiteral("query \"%1\" gives no field \"%2\"")
                                               .arg(t.table.source, p.name));
                    }
                }
                bound = true;
            }
            QStringList fields;
            fields.reserve(record.count());
            for (int i = 0; i < record.count(); ++i)
                fields << valueText(q.value(i));
            QStringList row;
            row.reserve(columns);
            // The row number is the rows collected so far plus one, so the first row is 1.
            const QString number = QString::number(c.rows.size() + 1);
            for (const Pattern &cell : cells) {
                bool empty = false;
                QString text;
                // row_number is the one name that is neither a field nor a value.
                if (cell.pieces.size() == 1 &&
                    cell.pieces.first().name == QStringLiteral("row_number"))
                    text = number;
                else
                    text = cell.fill(values, fields, &empty);
                // A cell whose names all filled empty prints blank, literal text included:
                // "{{absent}} days" with absent empty gives an empty cell.
                row << (empty ? QString() : text);
            }
            c.rows << row;
        });
    } catch (const data::DbError &e) {
        templateBroken(t.path,
                       QStringLiteral("query \"%1\": %2").arg(t.table.source, e.technicalText()));
    }
    // It is added after the rows so the header, titles, summary and footer can print the table's
    // row count.
    values.insert(t.table.source + QStringLiteral("_count"), QString::number(c.rows.size()));

    c.headerRight = filledLines(t.headerRight, values);
    c.headerCentre = filledLines(t.headerCentre, values);
    c.headerLeft = filledLines(t.headerLeft, values);
    c.titles = filledLines(t.titles, values);
    c.summary = filledLines(t.summary, values);
    c.footer = filledLines(t.footer, values);
    c.title = c.titles.isEmpty() ? QString() : c.titles.first().text.trimmed();
    // Header captions take report values only; page and pages stay as placeholders.
    for (PlacedHeaderCell h : t.table.placedHeader()) {
        h.caption = Pattern(h.caption).fill(values, {}, nullptr);
        c.header << h;
    }
    return c;
}

std::unique_ptr<ReportDocument> ReportEngine::renderReport(const QString &templatePath) const
{
    return std::make_unique<ReportDocument>(content(templatePath));
}

std::unique_ptr<ReportDocument> ReportEngine::render(const QString &templatePath) const
{
    return renderReport(templatePath);
}

void ReportEngine::writePdf(const QString &templatePath, const QString &pdfPath) const
{
    renderReport(templatePath)->writePdf(pdfPath);
}

void writeHeading(data::Database &working, const BuiltReport &built)
{
    // Both tables are rewritten in one transaction, so the title and the days change together or
    // not at all.
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM anwan"));
        working.insert(QStringLiteral("anwan"), {{QStringLiteral("AMM"), built.title}});
        // Only the ratio report prints study days; the others leave the
        // last ones where they are, as they always did.
        if (built.days) {
            working.exec(QStringLiteral("DELETE FROM ReportDays"));
            working.insert(QStringLiteral("ReportDays"),
                           {{QStringLiteral("f1"), built.days->term1},
                            {QStringLiteral("f2"), built.days->term2},
                            {QStringLiteral("All_F"), built.days->total()}});
        }
    });
}

BuiltReport runBuilder(const ReportBuilder &builder, const ReportSource &source,
                       const ReportRequest &request)
{
    // The builder fills its tables first; the heading is written only when it returns without
    // throwing.
    const BuiltReport built = builder(source, request);
    writeHeading(source.working, built);
    return built;
}

} // namespace reports
