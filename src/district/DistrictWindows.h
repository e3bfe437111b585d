#pragma once

class QDialog;
class QWidget;

namespace data {
struct Locations;
}
namespace ui {
class Dialogs;
}

namespace district {

// Publishing the school's year to the district database.
QDialog *createPublishWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                             QWidget *parent);
// The district report.
QDialog *createDistrictReportWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                    QWidget *parent);

} // namespace district
