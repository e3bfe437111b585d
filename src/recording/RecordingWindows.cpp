#include "RecordingWindows.h"

#include "RecordingWindow.h"

namespace recording {

QDialog *createAbsenceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                             QWidget *parent)
{
    return new RecordingWindow(RecordKind::Absence, locations, dialogs, parent);
}

QDialog *createLatenessWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                              QWidget *parent)
{
    return new RecordingWindow(RecordKind::Lateness, locations, dialogs, parent);
}

} // namespace recording
