#include "SpreadsheetDialog.h"

#include "ui/Dialogs.h"
#include "ui/Remembered.h"

#include <QDir>

namespace reports {

QString askSpreadsheetPath(ui::Dialogs &dialogs, QWidget *parent, const QString &caption)
{
    const QString folder = ui::remembered::saveFolder();
    const QString xlsx = QStringLiteral("Excel (*.xlsx)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    QString filter = xlsx;
    QString path = dialogs.saveFile(
        parent, caption, QDir(folder).filePath(QStringLiteral("تقرير.xlsx")), {xlsx, csv}, &filter);
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += filter == csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return path;
}

} // namespace reports
