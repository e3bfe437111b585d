/*
 * Routes a filled report to the screen, a printer or a file. deliver first refuses any output the
 * report's kind does not declare. It then either lays the report out through ReportEngine and
 * hands the document to a PreviewWindow, or asks for a file path and writes the file, choosing the
 * writer by the file's extension. showLetters takes a document already laid out and only wires the
 * hooks into the preview.
 */
#include "ReportSink.h"

#include "PreviewWindow.h"
#include "ReportDocument.h"
#include "ReportEngine.h"
#include "ReportExport.h"
#include "SpreadsheetDialog.h"

#include "data/ArabicText.h"
#include "ui/Dialogs.h"
#include "ui/Remembered.h"
#include "ui/WaitCursor.h"

namespace reports {

namespace {

// The outputs that may be asked together; Preview and Print are accepted only when asked alone.
constexpr OutputKinds kFiles = OutputKind::Pdf | OutputKind::Xlsx | OutputKind::Csv;

// An output asked of a report that does not declare it is a fault of the
// window that asked: refused before anything is shown or written.
void requireDeclared(const FilledReport &report, OutputKinds output)
{
    const ReportKind &kind = reportKind(report.id);
    const bool one = output == OutputKind::Preview || output == OutputKind::Print;
    // Refused here: no output at all; a mix holding anything beyond the file formats, so
    // Preview|Pdf or Preview|Print fails; or any asked bit the kind does not declare, so Pdf|Csv
    // passes only when both are declared.
    if (output == OutputKinds() || (!one && (output & ~kFiles).toInt() != 0) ||
        (kind.outputs & output) != output)
        throw ReportError(QStringLiteral("لا يُخرج التقرير \"%1\" بهذه الصيغة").arg(kind.title));
}

std::unique_ptr<ReportDocument> render(const FilledReport &report)
{
    ui::WaitCursor wait; // laying out a long report takes a moment
    return ReportEngine(report.databasePath).renderReport(report.templatePath);
}

} // namespace

FilledReport FilledReport::inWorking(const data::Locations &locations, ReportId id)
{
    return {id, locations.workingDbPath(), locations.templatePath(templateOf(id))};
}

void PreviewSink::deliver(const FilledReport &report, OutputKinds output, QWidget *parent)
{
    // Every step, the check included, runs inside ui::attempt with the dialogs, so a refusal or a
    // failure is told to the clerk through them rather than thrown to the caller.
    ui::attempt(m_dialogs, parent, [&] {
        requireDeclared(report, output);
        if (output == OutputKind::Preview) {
            PreviewWindow preview(render(report), &m_dialogs, parent);
            preview.exec();
        } else if (output == OutputKind::Print) {
            // The preview's own printing, its window never shown.
            PreviewWindow preview(render(report), &m_dialogs, parent);
            preview.printReport();
        } else {
            saveFile(report, output, parent);
        }
    });
}

void PreviewSink::saveFile(const FilledReport &report, OutputKinds formats, QWidget *parent)
{
    const QString caption =
        formats == OutputKind::Pdf ? QStringLiteral("حفظ PDF") : QStringLiteral("تصدير");
    // An empty path means the clerk cancelled; nothing is written or told.
    const QString path = askReportPath(m_dialogs, parent, caption, formats);
    if (path.isEmpty())
        return;
    {
        ui::WaitCursor wait;
        const ReportEngine engine(report.databasePath);
        // The chosen path's extension, not `formats`, picks the writer: ".pdf" in any case goes to
        // the PDF writer, and every other name goes to the spreadsheet writer with the engine's
        // filled content.
        if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            engine.writePdf(report.templatePath, path);
        else
            writeSpreadsheet(engine.content(report.templatePath), path);
    }
    // Reached only after the write has returned, so a failed write is neither remembered nor
    // reported as saved.
    ui::remembered::rememberSavedFile(path);
    m_dialogs.message(parent,
                      QStringLiteral("تم حفظ التقرير في الملف %1").arg(data::pathText(path)),
                      QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

void PreviewSink::showLetters(std::unique_ptr<ReportDocument> letters, const LetterHooks &hooks,
                              QWidget *parent)
{
    PreviewWindow preview(std::move(letters), &m_dialogs, parent);
    preview.setDelivered(hooks.delivered);
    preview.setDestinationCheck(hooks.checkDestination);
    preview.exec();
}

} // namespace reports
