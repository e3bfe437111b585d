#include "ReportEngine.h"

#include <QTextDocument>

namespace reports {

ReportEngine::ReportEngine(QString workingDbPath) : m_workingDbPath(std::move(workingDbPath)) {}

std::unique_ptr<QTextDocument> ReportEngine::render(const QString &templatePath) const
{
    throw ReportError(QStringLiteral("لا يمكن عرض التقرير %1 في هذا الإصدار").arg(templatePath));
}

void ReportEngine::writePdf(const QString &templatePath, const QString &) const
{
    render(templatePath);
}

void ReportEngine::preview(const QString &templatePath, QWidget *) const
{
    render(templatePath);
}

} // namespace reports
