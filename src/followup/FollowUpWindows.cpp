#include "FollowUpWindows.h"

#include "data/DbError.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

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

void exportTemplate(const data::Locations &locations, const QString &templateName,
                    ui::Dialogs &dialogs, QWidget *parent)
{
    // The same folder as the preview's "حفظ Excel".
    const QString folderKey = QStringLiteral("reports/spreadsheetFolder");
    QSettings settings;
    const QString folder =
        settings
            .value(folderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
    const QString xlsx = QStringLiteral("Excel (*.xlsx)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    QString filter = xlsx;
    QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("تصدير"),
                                                QDir(folder).filePath(QStringLiteral("تقرير.xlsx")),
                                                xlsx + QStringLiteral(";;") + csv, &filter);
    if (path.isEmpty())
        return;
    const bool asCsv =
        path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) ||
        (!path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive) && filter == csv);
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += asCsv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    try {
        const reports::ReportContent content = reports::ReportEngine(locations.workingDbPath())
                                                   .content(locations.templatePath(templateName));
        if (asCsv)
            reports::writeCsv(content, path);
        else
            reports::writeXlsx(content, path);
    } catch (const data::AppError &e) {
        dialogs.error(parent, e.userText(), e.technicalText());
        return;
    }
    settings.setValue(folderKey, QFileInfo(path).absolutePath());
    dialogs.message(
        parent, QStringLiteral("تم حفظ التقرير في الملف %1").arg(QDir::toNativeSeparators(path)),
        QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

} // namespace followup
