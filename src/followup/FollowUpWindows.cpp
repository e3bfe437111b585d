#include "FollowUpWindows.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"
#include "reports/SpreadsheetDialog.h"
#include "ui/Dialogs.h"
#include "ui/Remembered.h"
#include "ui/WaitCursor.h"

#include <QDialog>
#include <QDir>

namespace followup {

void previewTemplate(const data::Locations &locations, const QString &templateName,
                     ui::Dialogs &dialogs, QWidget *parent)
{
    reports::ReportEngine engine(locations.workingDbPath());
    std::unique_ptr<reports::ReportDocument> doc;
    {
        ui::WaitCursor wait;
        try {
            doc = engine.renderReport(locations.templatePath(templateName));
        } catch (const data::AppError &e) {
            wait.restore();
            dialogs.error(parent, e.userText(), e.technicalText());
            return;
        }
    }
    reports::PreviewWindow preview(std::move(doc), &dialogs, parent);
    preview.exec();
}

void exportTemplate(const data::Locations &locations, const QString &templateName,
                    ui::Dialogs &dialogs, QWidget *parent)
{
    // The same folder as the preview's "حفظ Excel".
    const QString path = reports::askSpreadsheetPath(dialogs, parent, QStringLiteral("تصدير"));
    if (path.isEmpty())
        return;
    try {
        reports::writeSpreadsheet(reports::ReportEngine(locations.workingDbPath())
                                      .content(locations.templatePath(templateName)),
                                  path);
    } catch (const data::AppError &e) {
        dialogs.error(parent, e.userText(), e.technicalText());
        return;
    }
    ui::remembered::rememberSavedFile(path);
    dialogs.message(parent, QStringLiteral("تم حفظ التقرير في الملف %1").arg(data::pathText(path)),
                    QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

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
