#pragma once

#include <QSize>
#include <QString>

namespace ui {

// The few choices the windows keep between runs (QSettings, the user's
// configuration): the folder of the last saved PDF or export, and the
// preview's zoom and size. (The school last entered is kept by
// data::rememberSchool.) Nothing else is remembered.
namespace remembered {

// The folder of the last file saved; empty when none was saved yet.
QString fileFolder();
void setFileFolder(const QString &folder);
// The folder a save dialog opens in: the last one saved to, else Documents.
QString saveFolder();
// Keeps the folder of a file just saved (a PDF, an export, a picture).
void rememberSavedFile(const QString &path);

// The preview's zoom in percent (0 when none was kept) and window size
// (invalid when none was kept).
int previewZoom();
void setPreviewZoom(int percent);
QSize previewSize();
void setPreviewSize(const QSize &size);

} // namespace remembered
} // namespace ui
