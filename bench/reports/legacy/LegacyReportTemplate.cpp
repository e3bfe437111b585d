/*
 * Reads a report template file into a ReportTemplate. load checks the file and passes its UTF-8
 * text to parse, which walks it line by line. Bracketed header lines switch between page settings,
 * named queries, the body and the footer. Page lines go through readPageSetting, query lines
 * collect SQL, and body and footer lines are kept verbatim. Afterwards the body must hold text and
 * each query must pass isPlainSelect; every fault throws ReportError through broken, naming the
 * file.
 */
#include "LegacyReportTemplate.h"

#include "reports/ReportError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace legacy {
using reports::ReportError;

namespace {

[[noreturn]] void broken(const QString &path, const QString &detail)
{
    throw ReportError(QStringLiteral("قالب التقرير غير صالح: %1\n%2")
                          .arg(QDir::toNativeSeparators(path), detail));
}

// A read-only query: one SELECT statement and nothing after it.
bool isPlainSelect(const QString &sql)
{
    // One trailing semicolon is dropped, so "select a from b;" passes. "select 1; delete from t"
    // fails because a semicolon remains, and a statement that does not start with "select"
    // followed by whitespace also fails.
    QString text = sql.trimmed();
    if (text.endsWith(QLatin1Char(';')))
        text.chop(1);
    static const QRegularExpression select(QStringLiteral("^select\\s"),
                                           QRegularExpression::CaseInsensitiveOption);
    return select.match(text).hasMatch() && !text.contains(QLatin1Char(';'));
}

void readPageSetting(ReportTemplate &t, const QString &line, int lineNo)
{
    // The line is split at the first '=', so a value may itself contain '='.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        broken(t.path, QStringLiteral("line %1: expected key = value").arg(lineNo));
    // Both sides are lowercased, so "Orientation = Landscape" is accepted.
    const QString key = line.left(eq).trimmed().toLower();
    const QString value = line.mid(eq + 1).trimmed().toLower();
    if (key == QStringLiteral("size")) {
        if (value != QStringLiteral("a4"))
            broken(t.path, QStringLiteral("line %1: only A4 pages are supported").arg(lineNo));
    } else if (key == QStringLiteral("orientation")) {
        if (value == QStringLiteral("portrait"))
            t.orientation = QPageLayout::Portrait;
        else if (value == QStringLiteral("landscape"))
            t.orientation = QPageLayout::Landscape;
        else
            broken(t.path,
                   QStringLiteral("line %1: orientation is portrait or landscape").arg(lineNo));
    } else if (key == QStringLiteral("margins")) {
        // Values are separated by spaces, and each must lie within 0 to 60 mm.
        const QStringList parts = value.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QList<double> mm;
        for (const QString &part : parts) {
            bool ok = false;
            const double v = part.toDouble(&ok);
            if (!ok || v < 0 || v > 60)
                broken(t.path, QStringLiteral("line %1: bad margin \"%2\"").arg(lineNo).arg(part));
            mm << v;
        }
        if (mm.size() != 4)
            broken(t.path, QStringLiteral("line %1: margins need four values").arg(lineNo));
        // The order is top, right, bottom, left. "10 15 20 25" gives left 25, top 10, right 15 and
        // bottom 20.
        t.marginsMm = QMarginsF(mm[3], mm[0], mm[1], mm[2]);
    } else {
        broken(t.path, QStringLiteral("line %1: unknown page setting \"%2\"").arg(lineNo).arg(key));
    }
}

} // namespace

// Existence is checked first so that a missing file and an unreadable one (including a directory)
// give different messages.
ReportTemplate ReportTemplate::load(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        throw ReportError(
            QStringLiteral("قالب التقرير غير موجود: %1").arg(QDir::toNativeSeparators(path)));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        throw ReportError(
            QStringLiteral("تعذرت قراءة قالب التقرير: %1").arg(QDir::toNativeSeparators(path)));
    return parse(QString::fromUtf8(file.readAll()), path);
}

ReportTemplate ReportTemplate::parse(const QString &text, const QString &path)
{
    ReportTemplate t;
    t.path = path;
    // A header must fill the whole line and is case-sensitive. "[query students]" matches, while
    // "[Body]" or a line with leading spaces falls through as ordinary section text.
    static const QRegularExpression header(
        QStringLiteral("^\\[(page|body|footer|query\\s+([A-Za-z_][A-Za-z0-9_]*))\\]\\s*$"));

    // [page] may appear more than once, [body] and [footer] at most once each, and query names
    // must be unique.
    enum class Section { None, Page, Query, Body, Footer } section = Section::None;
    bool seenBody = false;
    bool seenFooter = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        // This strips the '\r' of CRLF line endings before matching, so Windows files parse alike.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const int lineNo = i + 1;
        const QRegularExpressionMatch m = header.match(line);
        if (m.hasMatch()) {
            const QString kind = m.captured(1);
            if (kind == QStringLiteral("page")) {
                section = Section::Page;
            } else if (kind == QStringLiteral("body")) {
                if (seenBody)
                    broken(path, QStringLiteral("line %1: second [body]").arg(lineNo));
                seenBody = true;
                section = Section::Body;
            } else if (kind == QStringLiteral("footer")) {
                if (seenFooter)
                    broken(path, QStringLiteral("line %1: second [footer]").arg(lineNo));
                seenFooter = true;
                section = Section::Footer;
            } else {
                const QString name = m.captured(2);
                for (const ReportQuery &q : std::as_const(t.queries)) {
                    if (q.name == name)
                        broken(path, QStringLiteral("line %1: query \"%2\" given twice")
                                         .arg(lineNo)
                                         .arg(name));
                }
                t.queries.append({name, {}});
                section = Section::Query;
            }
            continue;
        }
        const QString trimmed = line.trimmed();
        switch (section) {
        case Section::None:
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
                broken(path, QStringLiteral("line %1: text before the first section").arg(lineNo));
            break;
        case Section::Page:
            if (!trimmed.isEmpty() && !trimmed.startsWith(QLatin1Char('#')))
                readPageSetting(t, trimmed, lineNo);
            break;
        case Section::Query:
            // Only lines whose trimmed text starts with "--" are skipped; a comment after SQL on
            // the same line is kept.
            if (!trimmed.startsWith(QStringLiteral("--")))
                t.queries.last().sql += line + QLatin1Char('\n');
            break;
        // Body and footer lines keep their spacing and blank lines, each followed by '\n'.
        case Section::Body:
            t.body += line + QLatin1Char('\n');
            break;
        case Section::Footer:
            t.footer += line + QLatin1Char('\n');
            break;
        }
    }

    // A [body] made only of whitespace counts as missing.
    if (!seenBody || t.body.trimmed().isEmpty())
        broken(path, QStringLiteral("the template has no [body]"));
    // A query header with no SQL lines leaves an empty statement, which fails here.
    for (const ReportQuery &q : std::as_const(t.queries)) {
        if (!isPlainSelect(q.sql))
            broken(path, QStringLiteral("query \"%1\" must be a single SELECT").arg(q.name));
    }
    return t;
}

} // namespace legacy
