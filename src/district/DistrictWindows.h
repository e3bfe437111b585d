#pragma once

class QDialog;
class QWidget;

namespace data {
class SchoolSession;
}
namespace ui {
class Dialogs;
}

namespace district {

// Publishing the school's year to the district database.
QDialog *createPublishWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             QWidget *parent);
// The district report.
QDialog *createDistrictReportWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                    QWidget *parent);

} // namespace district
