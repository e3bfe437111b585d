#include "AttendanceWindows.h"

#include "AttendanceWindow.h"

namespace attendance {

QDialog *createAttendanceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                QWidget *parent)
{
    return new AttendanceWindow(locations, dialogs, parent);
}

} // namespace attendance
