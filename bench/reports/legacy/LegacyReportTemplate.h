#pragma once

#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QString>

namespace legacy {

// A report template file (*.rpt): plain UTF-8 text in sections.
//
//   # a comment (only before the first section)
//   [page]
//   size = A4
//   orientation = portrait | landscape
//   margins = 15 12 22 12          (millimetres: top right bottom left)
//   [query rows]
//   SELECT ... FROM Report1 ORDER BY TTT
//   [body]
//   <html> ... Mustache sections over the query results ... </html>
//   [footer]
//   <p> ... {{page}} / {{pages}} ... </p>
//
// Each query is one read-only SELECT on the working database; its rows
// reach the body as a list named after the query ({{#rows}} ... {{/rows}}),
// with {{rows_count}} beside it and {{row_number}} (from 1) in each row.
// The footer is drawn in the bottom margin of every page.
struct ReportQuery
{
    QString name;
    QString sql;
};

struct ReportTemplate
{
    QString path;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsMm{12, 15, 12, 22}; // left, top, right, bottom
    QList<ReportQuery> queries;
    QString body;
    QString footer;

    // Reads and checks a template file. Throws ReportError naming the file.
    static ReportTemplate load(const QString &path);

    // The same from text already read (path only names it in messages).
    static ReportTemplate parse(const QString &text, const QString &path);
};

} // namespace legacy
