#pragma once

#include <QDialog>

namespace ui {

// An empty modal window with a caption, standing for a window that is not
// in this build yet.
class PlaceholderWindow : public QDialog
{
    Q_OBJECT
public:
    PlaceholderWindow(const QString &objectName, const QString &caption, QWidget *parent);
};

} // namespace ui
