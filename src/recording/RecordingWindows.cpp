/*
 * Two factories that build the same grid window and differ only in the RecordKind they pass; the
 * caller gets the new dialog under the given parent.
 */
#include "RecordingWindows.h"

#include "RecordingWindow.h"

namespace recording {

QDialog *createAbsenceWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             QWidget *parent)
{
    return new RecordingWindow(RecordKind::Absence, session, dialogs, parent);
}

QDialog *createLatenessWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              QWidget *parent)
{
    return new RecordingWindow(RecordKind::Lateness, session, dialogs, parent);
}

} // namespace recording
