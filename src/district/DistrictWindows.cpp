#include "DistrictWindows.h"

#include "DistrictReportWindow.h"
#include "PublishWindow.h"

namespace district {

QDialog *createPublishWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             QWidget *parent)
{
    return new PublishWindow(session, dialogs, parent);
}

QDialog *createDistrictReportWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                    QWidget *parent)
{
    return new DistrictReportWindow(session, dialogs, parent);
}

} // namespace district
