/*
 * Base for windows that print or export one report. fillTables asks the subclass's prepareReport
 * whether it can go on, then has writeTables fill the working database. deliver then hands the
 * filled report to the sink. print asks the sink for a preview and exportReport for both Xlsx and
 * Csv. The export button, once set, follows hasReport whenever updateExportButton is called, so a
 * subclass calls it each time that answer can change.
 */
#include "ReportingWindow.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "reports/ReportSink.h"
#include "ui/Dialogs.h"
#include "ui/WindowParts.h"

#include <QPushButton>
#include <QTableWidgetItem>

namespace followup {

ReportingWindow::ReportingWindow(const QString &objectName, const QString &caption,
                                 reports::ReportId report, const data::SchoolSession &session,
                                 ui::Dialogs &dialogs, reports::ReportSink &sink, QWidget *parent)
    : FixedWindow(objectName, caption, Background::Grey, Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs), m_sink(sink), m_report(report)
{}

void ReportingWindow::setExportButton(QPushButton *button)
{
    m_exportButton = button;
    // The button takes the current state at once, not only at the next update.
    updateExportButton();
}

void ReportingWindow::updateExportButton()
{
    if (m_exportButton)
        m_exportButton->setEnabled(hasReport());
}

bool ReportingWindow::fillTables()
{
    // A false return means the user has already been told, so nothing is written and no second
    // message is shown.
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

void ReportingWindow::deliver(reports::OutputKinds output)
{
    if (!fillTables())
        return;
    ui::attempt(m_dialogs, this, [&] {
        m_sink.deliver(reports::FilledReport::inWorking(m_session.locations(), m_report), output,
                       this);
    });
}

void ReportingWindow::print()
{
    deliver(reports::OutputKind::Preview);
}

void ReportingWindow::exportReport()
{
    deliver(reports::OutputKind::Xlsx | reports::OutputKind::Csv);
}

QDialog *openReportingWindow(ReportingWindow *window, ui::Dialogs &dialogs)
{
    // Passes load as the work for ui::openLoaded.
    return ui::openLoaded(
        window, [window] { window->load(); }, dialogs);
}

} // namespace followup
