#pragma once

class QDialog;
class QWidget;

namespace data {
class SchoolSession;
}
namespace reports {
class ReportSink;
}
namespace ui {
class Dialogs;
}

namespace district {

// Publishing the school's year to the district database.
QDialog *createPublishWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             QWidget *parent);
// The district report, handed to the sink.
QDialog *createDistrictReportWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                    reports::ReportSink &sink, QWidget *parent);

} // namespace district
