#include "SpreadsheetDialog.h"

#include "ui/Remembered.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace reports {

QString askSpreadsheetPath(QWidget *parent, const QString &caption)
{
    const QString folder = ui::remembered::saveFolder();
    const QString xlsx = QStringLiteral("Excel (*.xlsx)");
    const QString csv = QStringLiteral("CSV (*.csv)");
    QString filter = xlsx;
    QString path = QFileDialog::getSaveFileName(parent, caption,
                                                QDir(folder).filePath(QStringLiteral("تقرير.xlsx")),
                                                xlsx + QStringLiteral(";;") + csv, &filter);
    if (path.isEmpty())
        return {};
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive) &&
        !path.endsWith(QStringLiteral(".xlsx"), Qt::CaseInsensitive))
        path += filter == csv ? QStringLiteral(".csv") : QStringLiteral(".xlsx");
    return path;
}

} // namespace reports
