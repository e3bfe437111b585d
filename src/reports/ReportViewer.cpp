/*
 * Builds report output from the working database through ReportEngine, either as an on-screen
 * preview or as a spreadsheet file. previewReport renders the template under a wait cursor and
 * hands the resulting document to a modal PreviewWindow. exportReport asks for a path first,
 * writes the template's content there, then remembers the path and confirms. In both, a failure is
 * shown to the user and the function returns without opening or saving anything further.
 */
#include "ReportViewer.h"

#include "PreviewWindow.h"
#include "ReportDocument.h"
#include "ReportEngine.h"
#include "ReportExport.h"
#include "ReportLayoutModel.h"
#include "SpreadsheetDialog.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "ui/Dialogs.h"
#include "ui/Remembered.h"
#include "ui/WaitCursor.h"

namespace reports {

void previewReport(const data::Locations &locations, const QString &templateName,
                   ui::Dialogs &dialogs, QWidget *parent)
{
    ReportEngine engine(locations.workingDbPath());
    std::unique_ptr<ReportDocument> doc;
    {
        ui::WaitCursor wait; // laying out a long report takes a moment
        try {
            doc = engine.renderReport(locations.templatePath(templateName));
        } catch (const data::AppError &e) {
            // The WaitCursor scope is still open here, so the normal cursor is put back before the
            // failure dialog appears.
            wait.restore();
            ui::showFailure(dialogs, parent, e);
            return;
        }
    }
    // The preview takes the document. From here on doc is empty.
    PreviewWindow preview(std::move(doc), &dialogs, parent);
    preview.exec();
}

void exportReport(const data::Locations &locations, const QString &templateName,
                  ui::Dialogs &dialogs, QWidget *parent)
{
    // The same folder as the preview's "حفظ Excel".
    const QString path = askSpreadsheetPath(dialogs, parent, QStringLiteral("تصدير"));
    // An empty path ends the export with nothing written.
    if (path.isEmpty())
        return;
    if (!ui::attempt(dialogs, parent, [&] {
            writeSpreadsheet(ReportEngine(locations.workingDbPath())
                                 .content(locations.templatePath(templateName)),
                             path);
        }))
        return;
    // Reached only when writing succeeded. The path is recorded so the next save chooser opens in
    // its folder.
    ui::remembered::rememberSavedFile(path);
    dialogs.message(parent, QStringLiteral("تم حفظ التقرير في الملف %1").arg(data::pathText(path)),
                    QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

} // namespace reports
