/*
 * Opens a save dialog that offers only the chosen output formats, and makes sure the path it
 * returns ends in the extension of one of them.
 */
#include "SpreadsheetDialog.h"

#include "ui/Dialogs.h"
#include "ui/Remembered.h"

#include <QDir>

namespace reports {

namespace {

struct Format
{
    OutputKind kind;
    QString filter;
    QString extension;
};

const QList<Format> &fileFormats()
{
    static const QList<Format> formats{
        {OutputKind::Pdf, QStringLiteral("PDF (*.pdf)"), QStringLiteral(".pdf")},
        {OutputKind::Xlsx, QStringLiteral("Excel (*.xlsx)"), QStringLiteral(".xlsx")},
        {OutputKind::Csv, QStringLiteral("CSV (*.csv)"), QStringLiteral(".csv")},
    };
    return formats;
}

} // namespace

QString askReportPath(ui::Dialogs &dialogs, QWidget *parent, const QString &caption,
                      OutputKinds formats)
{
    // Formats keep the fileFormats order (PDF, Excel, CSV), so the first one offered becomes the
    // default filter and the suggested file name.
    QList<Format> offered;
    for (const Format &f : fileFormats()) {
        if (formats.testFlag(f.kind))
            offered << f;
    }
    // Asking for no known format behaves like a cancel and returns an empty path.
    if (offered.isEmpty())
        return {};
    QStringList filters;
    for (const Format &f : offered)
        filters << f.filter;
    QString filter = offered.first().filter;
    const QString folder = ui::remembered::saveFolder();
    QString path = dialogs.saveFile(
        parent, caption, QDir(folder).filePath(QStringLiteral("تقرير") + offered.first().extension),
        filters, &filter);
    if (path.isEmpty())
        return {};
    // A name that already ends in an offered extension, in any letter case such as "list.PDF", is
    // returned unchanged.
    for (const Format &f : offered) {
        if (path.endsWith(f.extension, Qt::CaseInsensitive))
            return path;
    }
    // Otherwise the chosen filter supplies the extension: "list" typed with the CSV filter becomes
    // "list.csv".
    for (const Format &f : offered) {
        if (f.filter == filter)
            return path + f.extension;
    }
    // A filter text that matches none of the offered ones falls back to the first offered
    // extension.
    return path + offered.first().extension;
}

QString askSpreadsheetPath(ui::Dialogs &dialogs, QWidget *parent, const QString &caption)
{
    return askReportPath(dialogs, parent, caption, OutputKind::Xlsx | OutputKind::Csv);
}

} // namespace reports
