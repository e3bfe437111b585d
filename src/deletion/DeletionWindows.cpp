#include "DeletionWindows.h"

#include "DeletionWindow.h"

namespace deletion {

QDialog *createAbsenceDeletionWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                     QWidget *parent)
{
    auto *window = new DeletionWindow(locations, dialogs, RecordKind::Absence, parent);
    window->load();
    return window;
}

QDialog *createLatenessDeletionWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                      QWidget *parent)
{
    auto *window = new DeletionWindow(locations, dialogs, RecordKind::Lateness, parent);
    window->load();
    return window;
}

} // namespace deletion
