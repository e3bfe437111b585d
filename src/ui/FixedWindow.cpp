#include "FixedWindow.h"

#include <QKeyEvent>

namespace ui {

FixedWindow::FixedWindow(const QString &objectName, const QString &caption, int width, int height,
                         Background background, Escape escape, QWidget *parent,
                         TitleButtons buttons)
    : QDialog(parent), m_escape(escape)
{
    setUpFixedWindow(this, objectName, caption, width, height, buttons);
    if (background == Background::Grey)
        setBackground(this, windowGrey());
}

FixedWindow::FixedWindow(const QString &objectName, const QString &caption, Background background,
                         Escape escape, QWidget *parent)
    : QDialog(parent), m_escape(escape)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setLayoutDirection(Qt::RightToLeft);
    if (background == Background::Grey)
        setBackground(this, windowGrey());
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
