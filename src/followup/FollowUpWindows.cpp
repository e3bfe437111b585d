#include "FollowUpWindows.h"

#include "data/DbError.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "ui/Dialogs.h"

#include <QApplication>

namespace followup {

void previewTemplate(const data::Locations &locations, const QString &templateName,
                     ui::Dialogs &dialogs, QWidget *parent)
{
    reports::ReportEngine engine(locations.workingDbPath());
    std::unique_ptr<reports::ReportDocument> doc;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    try {
        doc = engine.renderReport(locations.templatePath(templateName));
    } catch (const reports::ReportError &e) {
        error = e.userText();
    } catch (const data::DbError &e) {
        error = e.userText();
    }
    QApplication::restoreOverrideCursor();
    if (!doc) {
        dialogs.error(parent, error);
        return;
    }
    reports::PreviewWindow preview(std::move(doc), &dialogs, parent);
    preview.exec();
}

} // namespace followup
