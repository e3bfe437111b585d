#include "ReportEngine.h"

#include "PreviewWindow.h"
#include "ReportDocument.h"
#include "ReportTemplate.h"

#include "data/Database.h"

#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>

#include <kainjow/mustache.hpp>

namespace reports {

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

ReportEngine::ReportEngine(QString workingDbPath) : m_workingDbPath(std::move(workingDbPath)) {}

std::unique_ptr<ReportDocument> ReportEngine::renderReport(const QString &templatePath) const
{
    const ReportTemplate t = ReportTemplate::load(templatePath);
    const data::Database db = data::Database::open(m_workingDbPath);
    mustache::data context = runQueries(t, db);

    const QDate date = m_printDate.isValid() ? m_printDate : QDate::currentDate();
    context.set("print_date_hijri", utf8(data::hijriDateText(date)));
    context.set("print_date_gregorian", utf8(data::gregorianDateText(date)));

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

std::unique_ptr<QTextDocument> ReportEngine::render(const QString &templatePath) const
{
    return renderReport(templatePath);
}

void ReportEngine::writePdf(const QString &templatePath, const QString &pdfPath) const
{
    renderReport(templatePath)->writePdf(pdfPath);
}

void ReportEngine::preview(const QString &templatePath, QWidget *parent) const
{
    PreviewWindow window(renderReport(templatePath), m_dialogs, parent);
    window.exec();
}

} // namespace reports
