#pragma once

class QDialog;
class QWidget;

namespace data {
class SchoolSession;
}
namespace ui {
class Dialogs;
}

namespace attendance {

// Form10: attendance statements of the primary grades.
QDialog *createAttendanceWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                QWidget *parent);

} // namespace attendance
