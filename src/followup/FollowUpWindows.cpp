#include "FollowUpWindows.h"

#include "data/AppError.h"
#include "ui/Dialogs.h"

#include <QDialog>

namespace followup {

QDialog *openLoaded(QDialog *window, const std::function<void()> &load, ui::Dialogs &dialogs)
{
    try {
        load();
    } catch (const data::AppError &e) {
        dialogs.error(window, e.userText(), e.technicalText());
    }
    return window;
}

} // namespace followup
