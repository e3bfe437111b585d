/*
 * Thin wrappers that read and write a few data::settings keys. saveFolder alone adds a rule: the
 * remembered folder is used only while it still exists as a directory, and otherwise the user's
 * Documents folder is used.
 */
#include "Remembered.h"

#include "data/Settings.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace ui::remembered {

namespace settings = data::settings;

QString fileFolder()
{
    return settings::value(settings::fileFolder).toString();
}

void setFileFolder(const QString &folder)
{
    settings::setValue(settings::fileFolder, folder);
}

QString saveFolder()
{
    const QString folder = fileFolder();
    // A folder removed since it was kept falls back to Documents.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

void rememberSavedFile(const QString &path)
{
    // absolutePath gives the folder that holds the file, not the file's own path.
    setFileFolder(QFileInfo(path).absolutePath());
}

int previewZoom()
{
    return settings::value(settings::previewZoom).toInt();
}

void setPreviewZoom(int percent)
{
    settings::setValue(settings::previewZoom, percent);
}

QSize previewSize()
{
    return settings::value(settings::previewSize).toSize();
}

void setPreviewSize(const QSize &size)
{
    settings::setValue(settings::previewSize, size);
}

} // namespace ui::remembered
