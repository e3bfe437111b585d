#include "Remembered.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace ui::remembered {

namespace {

const QString kFileFolder = QStringLiteral("files/folder");
const QString kPreviewZoom = QStringLiteral("preview/zoom");
const QString kPreviewSize = QStringLiteral("preview/size");

} // namespace

QString fileFolder()
{
    return QSettings().value(kFileFolder).toString();
}

void setFileFolder(const QString &folder)
{
    QSettings().setValue(kFileFolder, folder);
}

QString saveFolder()
{
    const QString folder = fileFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberSavedFile(const QString &path)
{
    setFileFolder(QFileInfo(path).absolutePath());
}

int previewZoom()
{
    return QSettings().value(kPreviewZoom, 0).toInt();
}

void setPreviewZoom(int percent)
{
    QSettings().setValue(kPreviewZoom, percent);
}

QSize previewSize()
{
    return QSettings().value(kPreviewSize).toSize();
}

void setPreviewSize(const QSize &size)
{
    QSettings().setValue(kPreviewSize, size);
}

} // namespace ui::remembered
