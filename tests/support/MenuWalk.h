#pragma once

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace testsupport {

// Follows a path of object names from a window (the main menu) with the
// mouse, as the clerk does: a button of the window on top (the last modal
// window opened, else `from`), or an entry of the menu that is open. Each
// press but the last opens the window or menu of the next control; that
// one runs its own loop, so the next step is taken from inside it, once it
// is open. When the last control was pressed, `atEnd` runs (still inside
// the windows opened) and every window the walk opened is closed again.
class MenuWalk
{
public:
    MenuWalk(QWidget &from, QStringList path) : m_from(from), m_path(std::move(path)) {}

    // Runs just before the last control is pressed, with the window on top
    // (what the clerk chooses or types there first).
    std::function<void(QWidget *window)> beforeLast;
    std::function<void()> atEnd;

    // Walks the whole path; returns once every window it opened is closed.
    void run()
    {
        m_pressed.clear();
        m_pressedIn = nullptr;
        step(0, kTries);
    }

    // The controls pressed, in order: the whole path when it was followed.
    const QStringList &pressed() const { return m_pressed; }
    // The name of the window on top when the last control was pressed.
    const QString &lastWindow() const { return m_lastWindow; }

private:
    static constexpr int kTries = 10000; // turns of the event loop a window may take to open

    QWidget *top() const
    {
        QWidget *modal = QApplication::activeModalWidget();
        return modal ? modal : &m_from;
    }

    // Where the next control is looked for: the menu open, else the window on top.
    static QWidget *where(QWidget *top)
    {
        QWidget *popup = QApplication::activePopupWidget();
        return popup ? popup : top;
    }

    static QAction *entry(QWidget *where, const QString &name)
    {
        auto *menu = qobject_cast<QMenu *>(where);
        if (!menu)
            return nullptr;
        for (QAction *action : menu->actions()) {
            if (action->objectName() == name && action->isEnabled())
                return action;
        }
        return nullptr;
    }

    static QAbstractButton *button(QWidget *where, const QString &name)
    {
        auto *b = where->findChild<QAbstractButton *>(name);
        return b && b->isEnabled() && b->isVisible() ? b : nullptr;
    }

    // The control `name` pressed, in what is open: true when it was there
    // to press (and not in the window or menu of the step before).
    bool press(const QString &name)
    {
        QWidget *in = where(top());
        if (in == m_pressedIn)
            return false;
        if (QAction *action = entry(in, name)) {
            m_pressed << name;
            m_pressedIn = in;
            auto *menu = static_cast<QMenu *>(in);
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
        if (QAbstractButton *b = button(in, name)) {
            m_pressed << name;
            m_pressedIn = in;
            QTest::mouseClick(b, Qt::LeftButton);
            return true;
        }
        return false;
    }

    void closeAll()
    {
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        while (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    }

    void step(int index, int tries)
    {
        if (index == m_path.size() - 1) {
            if (beforeLast)
                beforeLast(top());
            m_lastWindow = top()->objectName();
        }
        // The next step waits in the loop of the window this press opens.
        if (index + 1 < m_path.size())
            QTimer::singleShot(0, [this, index] { next(index + 1, kTries); });
        if (!press(m_path.at(index))) {
            if (index == 0 || tries <= 0) {
                closeAll();
                return;
            }
            QTimer::singleShot(0, [this, index, tries] { next(index, tries - 1); });
            return;
        }
        if (index == m_path.size() - 1) {
            if (atEnd)
                atEnd();
            closeAll();
        }
    }

    // A step taken from the event loop: the window or menu it needs may
    // still be opening.
    void next(int index, int tries)
    {
        if (m_pressed.size() != index)
            return; // an earlier step never happened
        QWidget *in = where(top());
        const QString &name = m_path.at(index);
        // Enabled or not: what the clerk does before the last press may enable it.
        const bool there =
            in != m_pressedIn && (entry(in, name) || in->findChild<QAbstractButton *>(name));
        if (!there && tries > 0) {
            QTimer::singleShot(0, [this, index, tries] { next(index, tries - 1); });
            return;
        }
        step(index, tries);
    }

    QWidget &m_from;
    QStringList m_path;
    QStringList m_pressed;
    QWidget *m_pressedIn = nullptr; // the window or menu of the last press
    QString m_lastWindow;
};

} // namespace testsupport
