// The report engine as it was before the program laid its tables out itself:
// an HTML body with Mustache sections laid out by QTextDocument. Kept only
// here, as the yardstick the benchmark compares the present engine with.
#include "reports/ReportEngine.h"

#include "LegacyReportDocument.h"
#include "LegacyReportTemplate.h"

#include "data/Database.h"

#include <QCalendar>
#include <QDir>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <kainjow/mustache.hpp>

namespace legacy {
using reports::ReportError;

namespace mustache = kainjow::mustache;

namespace {

std::string utf8(const QString &text)
{
    return text.toStdString();
}

// A field as the body shows it: numbers in plain digits, null as false so
// that "{{#field}}" tests for a value and "{{field}}" prints nothing.
mustache::data fieldValue(const QVariant &value)
{
    if (value.isNull())
        return mustache::data(false);
    if (value.typeId() == QMetaType::Double)
        return utf8(QString::number(value.toDouble(), 'g', 12));
    return utf8(value.toString());
}

[[noreturn]] void broken(const QString &path, const QString &detail)
{
    throw ReportError(QStringLiteral("قالب التقرير غير صالح: %1\n%2")
                          .arg(QDir::toNativeSeparators(path), detail));
}

mustache::data runQueries(const ReportTemplate &t, const data::Database &db)
{
    mustache::data context(mustache::data::type::object);
    for (const ReportQuery &query : t.queries) {
        mustache::data rows(mustache::data::type::list);
        int count = 0;
        try {
            db.forEach(query.sql, {}, [&](const QSqlQuery &q) {
                const QSqlRecord record = q.record();
                mustache::data row(mustache::data::type::object);
                for (int i = 0; i < record.count(); ++i)
                    row.set(utf8(record.fieldName(i)), fieldValue(record.value(i)));
                row.set("row_number", std::to_string(++count));
                rows.push_back(row);
            });
        } catch (const data::DbError &e) {
            broken(t.path, QStringLiteral("query \"%1\": %2").arg(query.name, e.technicalText()));
        }
        context.set(utf8(query.name), rows);
        context.set(utf8(query.name + QStringLiteral("_count")), std::to_string(count));
    }
    return context;
}

QString renderText(const ReportTemplate &t, const QString &text, const mustache::data &context,
                   const QString &part)
{
    mustache::mustache view(utf8(text));
    if (!view.is_valid())
        broken(t.path, part + QStringLiteral(": ") + QString::fromStdString(view.error_message()));
    const std::string result = view.render(context);
    if (!view.is_valid())
        broken(t.path, part + QStringLiteral(": ") + QString::fromStdString(view.error_message()));
    return QString::fromStdString(result);
}

} // namespace

std::unique_ptr<ReportDocument> render(const QString &templatePath, const QString &workingDbPath)
{
    const ReportTemplate t = ReportTemplate::load(templatePath);
    const data::Database db = data::Database::open(workingDbPath);
    mustache::data context = runQueries(t, db);

    const QDate date = QDate::currentDate();
    context.set("print_date_hijri", utf8(reports::hijriDateText(date)));
    context.set("print_date_gregorian", utf8(reports::gregorianDateText(date)));

    auto doc = std::make_unique<ReportDocument>(t.orientation, t.marginsMm);
    doc->setBody(renderText(t, t.body, context, QStringLiteral("body")));

    if (!t.footer.trimmed().isEmpty()) {
        // Checked now, so a fault shows before any page is painted.
        renderText(t, t.footer, context, QStringLiteral("footer"));
        doc->setFooter([t, context](int page, int pages) {
            mustache::data pageContext = context;
            pageContext.set("page", std::to_string(page));
            pageContext.set("pages", std::to_string(pages));
            mustache::mustache view(utf8(t.footer));
            return QString::fromStdString(view.render(pageContext));
        });
    }
    return doc;
}

} // namespace legacy
