#include "SpreadsheetDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace reports {

namespace {
const QString kFolderKey = QStringLiteral("reports/spreadsheetFolder");
}

QString askSpreadsheetPath(QWidget *parent, const QString &caption)
{
    const QString folder =
        QSettings()
            .value(kFolderKey, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .toString();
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

void rememberSpreadsheetFolder(const QString &path)
{
    QSettings().setValue(kFolderKey, QFileInfo(path).absolutePath());
}

} // namespace reports
