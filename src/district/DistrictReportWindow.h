#pragma once

#include "data/SchoolSession.h"
#include "ui/FixedWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace reports {
class ReportSink;
struct FilledReport;
} // namespace reports
namespace ui {
class Dialogs;
}

namespace district {

// The district report in the program's preview: a row per school of the
// district database for a school year, read with the login the connection
// names (a district role sees every school, a school's role its own),
// handed to the report sink: its preview, or a spreadsheet.
class DistrictReportWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    DistrictReportWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                         reports::ReportSink &sink, QWidget *parent = nullptr);

    // Reads the district database into the report's tables; false when it
    // failed (and was told).
    bool fill();

private:
    void showReport();
    void exportTable();
    reports::FilledReport report() const;

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    reports::ReportSink &m_sink;
    QLineEdit *m_connection;
    QLineEdit *m_year;
    QLabel *m_summary;
    QPushButton *m_show;
    QPushButton *m_export;
    QPushButton *m_close;
};

} // namespace district
