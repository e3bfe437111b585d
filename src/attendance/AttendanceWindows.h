#pragma once

class QDialog;
class QWidget;

namespace data {
struct Locations;
}
namespace ui {
class Dialogs;
}

namespace attendance {

// Form10: attendance statements of the primary grades.
QDialog *createAttendanceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                QWidget *parent);

} // namespace attendance
