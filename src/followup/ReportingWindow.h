#pragma once

#include "FollowUpWindows.h"

#include "data/SchoolSession.h"
#include "reports/ReportCatalogue.h"
#include "ui/FixedWindow.h"

class QPushButton;
class QTableWidgetItem;

namespace data {
class Database;
}
namespace reports {
class ReportSink;
}
namespace ui {
class Dialogs;
}

namespace followup {

// What the card and the warning list share: each fills the tables of one
// report from what it shows, then hands the report to the sink: its preview
// ("طباعة") or a spreadsheet ("تصدير").
class ReportingWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    // Reads what the window lists. Throws data::AppError.
    virtual void load() = 0;

protected:
    ReportingWindow(const QString &objectName, const QString &caption, reports::ReportId report,
                    const data::SchoolSession &session, ui::Dialogs &dialogs,
                    reports::ReportSink &sink, QWidget *parent);

    // Whether there is anything to print or export yet.
    virtual bool hasReport() const { return true; }
    // Brings what the window shows up to date just before its tables are
    // written; false once the user has been told why it cannot.
    virtual bool prepareReport() { return hasReport(); }
    // Writes the template's tables into the working database. Throws data::AppError.
    virtual void writeTables(data::Database &working) const = 0;

    // The window's "تصدير" button: enabled while there is something to export.
    void setExportButton(QPushButton *button);
    void updateExportButton();

    void print();
    void exportReport();

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    reports::ReportSink &m_sink;

private:
    bool fillTables();
    void deliver(reports::OutputKinds output);

    reports::ReportId m_report;
    QPushButton *m_exportButton = nullptr;
};

// The factories' last step: the window's data. A failure to read is told and
// the window still opens.
QDialog *openReportingWindow(ReportingWindow *window, ui::Dialogs &dialogs);

} // namespace followup
