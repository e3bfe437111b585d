#include "FixedWindow.h"

#include <QKeyEvent>

namespace ui {

namespace {

// The program's windows keep their own light colours in full on a dark
// desktop: a light ground with the desktop's dark fields, buttons and lists
// would be neither theme.
void keepLight(QWidget *window, FixedWindow::Background background)
{
    if (background == FixedWindow::Background::Grey)
        setBackground(window, windowGrey());
    else
        window->setPalette(lightPalette(QColor(0xf0, 0xf0, 0xf0)));
}

} // namespace

FixedWindow::FixedWindow(const QString &objectName, const QString &caption, int width, int height,
                         Background background, Escape escape, QWidget *parent,
                         TitleButtons buttons)
    : QDialog(parent), m_escape(escape)
{
    setUpFixedWindow(this, objectName, caption, width, height, buttons);
    keepLight(this, background);
}

FixedWindow::FixedWindow(const QString &objectName, const QString &caption, Background background,
                         Escape escape, QWidget *parent)
    : QDialog(parent), m_escape(escape)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    keepLight(this, background);
}

void FixedWindow::keyPressEvent(QKeyEvent *event)
{
    if (m_escape == Escape::Ignored && event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FixedWindow::showEvent(QShowEvent *event)
{
    // Once: a window the user has moved stays where it was put.
    if (!m_centred) {
        centreOnScreen(this);
        m_centred = true;
    }
    QDialog::showEvent(event);
}

} // namespace ui
