/*
 * Factories that return each tool window as a new QDialog under parent; the percentage factory
 * ignores the session, since its window uses none.
 */
#include "ToolWindows.h"

#include "NoticeRepairWindow.h"
#include "PercentageWindow.h"

namespace tools {

QDialog *createNoticeRepairWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                  QWidget *parent)
{
    return new NoticeRepairWindow(session, dialogs, parent);
}

QDialog *createPercentageWindow(const data::SchoolSession &, ui::Dialogs &dialogs, QWidget *parent)
{
    return new PercentageWindow(dialogs, parent);
}

} // namespace tools
