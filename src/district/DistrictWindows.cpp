#include "DistrictWindows.h"

#include "DistrictReportWindow.h"
#include "PublishWindow.h"

namespace district {

QDialog *createPublishWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                             QWidget *parent)
{
    return new PublishWindow(locations, dialogs, parent);
}

QDialog *createDistrictReportWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                    reports::ReportSink &sink, QWidget *parent)
{
    return new DistrictReportWindow(locations, dialogs, sink, parent);
}

} // namespace district
