/*
 * Builds the publish window and the district report window behind plain QDialog pointers, so
 * callers include only this header and not the window classes; each passes parent on to the
 * window.
 */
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
                                    reports::ReportSink &sink, QWidget *parent)
{
    return new DistrictReportWindow(session, dialogs, sink, parent);
}

} // namespace district
