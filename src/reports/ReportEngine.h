#pragma once

#include "ReportError.h"
#include "ReportRequest.h"
#include "data/Dates.h"

#include <QDate>
#include <QString>

#include <functional>
#include <memory>

namespace reports {

class ReportDocument;
struct ReportContent;

// Renders a report template from the working database: the template names
// the read-only queries it needs and describes the page, the table and its
// columns (ReportLayoutModel.h). Throws ReportError (template) or
// data::DbError (database).
class ReportEngine
{
public:
    explicit ReportEngine(QString workingDbPath);

    // The template filled from the working database: what the pages show
    // and what an export of the report writes.
    ReportContent content(const QString &templatePath) const;

    // The report laid out in pages.
    std::unique_ptr<ReportDocument> render(const QString &templatePath) const;
    void writePdf(const QString &templatePath, const QString &pdfPath) const;

    // The same as render().
    std::unique_ptr<ReportDocument> renderReport(const QString &templatePath) const;

    // The date printed on the pages; today unless set.
    void setPrintDate(const QDate &date) { m_printDate = date; }

private:
    QString m_workingDbPath;
    QDate m_printDate;
};

// The print date as the reports show it: "12 ربيع الأول 1447 هـ" (Umm al-Qura)
// and "4 سبتمبر 2025 م".
using data::gregorianDateText;
using data::hijriDateText;

// Besides a report's own tables, the engine gives every template two values:
// the title the pages show and the study days the ratio report prints, as
// the report's builder returned them (BuiltReport). They reach the
// templates, the clerk's edited ones too, as the tables anwan and
// ReportDays; these are written here and nowhere else.

// Runs a builder, then writes its title and study days for the templates.
// Throws what the builder throws, or data::DbError.
BuiltReport runBuilder(const ReportBuilder &builder, const ReportSource &source,
                       const ReportRequest &request);

// The report's title and study days as the templates read them.
void writeHeading(data::Database &working, const BuiltReport &built);

} // namespace reports
