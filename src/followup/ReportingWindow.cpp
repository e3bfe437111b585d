#include "ReportingWindow.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "reports/ReportViewer.h"
#include "ui/Dialogs.h"
#include "ui/WindowParts.h"

#include <QPushButton>
#include <QTableWidgetItem>

namespace followup {

ReportingWindow::ReportingWindow(const QString &objectName, const QString &caption,
                                 QString templateName, const data::SchoolSession &session,
                                 ui::Dialogs &dialogs, QWidget *parent)
    : FixedWindow(objectName, caption, Background::Grey, Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs), m_template(std::move(templateName))
{
    m_print = [this](const QString &name) {
        reports::previewReport(m_session.locations(), name, m_dialogs, this);
    };
}

void ReportingWindow::setExportButton(QPushButton *button)
{
    m_exportButton = button;
    updateExportButton();
}

void ReportingWindow::setExportRunner(ExportRunner runner)
{
    m_export = std::move(runner);
    updateExportButton();
}

void ReportingWindow::updateExportButton()
{
    if (!m_exportButton)
        return;
    m_exportButton->setEnabled(m_export && hasReport());
    m_exportButton->setToolTip(m_export ? QString() : QStringLiteral("التصدير غير متاح بعد"));
}

bool ReportingWindow::fillTables()
{
    if (!prepareReport())
        return false;
    try {
        data::Database working = m_session.working();
        writeTables(working);
        return true;
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
        return false;
    }
}

void ReportingWindow::print()
{
    if (fillTables())
        m_print(m_template);
}

void ReportingWindow::exportReport()
{
    if (m_export && fillTables())
        m_export(m_template, this);
}

QDialog *openReportingWindow(ReportingWindow *window, const data::SchoolSession &session,
                             ui::Dialogs &dialogs)
{
    window->setExportRunner(
        [locations = session.locations(), &dialogs](const QString &name, QWidget *owner) {
            reports::exportReport(locations, name, dialogs, owner);
        });
    return ui::openLoaded(
        window, [window] { window->load(); }, dialogs);
}

} // namespace followup
