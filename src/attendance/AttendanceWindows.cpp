/*
 * Builds the Form10 attendance window and hands it back as a plain QDialog pointer, so callers
 * need only this declaration.
 */
#include "AttendanceWindows.h"

#include "AttendanceWindow.h"

namespace attendance {

QDialog *createAttendanceWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                QWidget *parent)
{
    return new AttendanceWindow(session, dialogs, parent);
}

} // namespace attendance
