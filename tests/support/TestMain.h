#pragma once

#include "ui/Style.h"

#include <QApplication>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Like QTEST_MAIN, with the program's application set-up (right to left,
// fonts) and the C locale for numbers, so window tests see what users see.
// Remembered choices live in a fresh folder for each run, never the user's.
#define TAVRIN_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication app(argc, argv);                                                              \
        ui::setUpApplication(app);                                                                 \
        QLocale::setDefault(QLocale::c());                                                         \
        QTemporaryDir settingsDir;                                                                 \
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());     \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                   \
        TestClass test;                                                                            \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
