#pragma once

#include "ScriptedDialogs.h"
#include "data/SchoolSession.h"

#include <QDialog>
#include <QObject>
#include <QString>

#include <memory>

namespace testsupport {

// A control of a window by its object name; a missing one stops the test
// with its name, rather than a crash further on.
template <typename T> T *child(const QObject &parent, const QString &name)
{
    T *found = parent.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// How the main menu opens a window.
using WindowFactory = QDialog *(*)(const data::SchoolSession &, ui::Dialogs &, QWidget *);

// A window opened through its factory, as the main menu opens it, with
// every box answered from a script.
struct FactoryWindow
{
    FactoryWindow(WindowFactory factory, const data::SchoolSession &session,
                  QWidget *parent = nullptr)
        : window(factory(session, dialogs, parent))
    {}

    template <typename T> T *get(const QString &name) const { return child<T>(*window, name); }

    ScriptedDialogs dialogs;
    std::unique_ptr<QDialog> window;
};

} // namespace testsupport
