/*
 * Creates the absence or lateness deletion window and loads it before returning, so the caller
 * gets a dialog whose lists are filled or whose open failure has already been shown.
 */
#include "DeletionWindows.h"

#include "DeletionWindow.h"

namespace deletion {

QDialog *createAbsenceDeletionWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                     QWidget *parent)
{
    auto *window = new DeletionWindow(session, dialogs, RecordKind::Absence, parent);
    window->load();
    return window;
}

QDialog *createLatenessDeletionWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                      QWidget *parent)
{
    auto *window = new DeletionWindow(session, dialogs, RecordKind::Lateness, parent);
    window->load();
    return window;
}

} // namespace deletion
