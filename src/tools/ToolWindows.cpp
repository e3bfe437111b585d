#include "ToolWindows.h"

#include "NoticeRepairWindow.h"
#include "PercentageWindow.h"

namespace tools {

QDialog *createNoticeRepairWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                  QWidget *parent)
{
    return new NoticeRepairWindow(locations, dialogs, parent);
}

QDialog *createPercentageWindow(const data::Locations &, ui::Dialogs &dialogs, QWidget *parent)
{
    return new PercentageWindow(dialogs, parent);
}

} // namespace tools
