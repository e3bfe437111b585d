#pragma once

#include <QFont>
#include <QString>

class QApplication;

namespace ui {

// Maps the layouts' Windows font names onto the installed Arabic fonts.
void installFontSubstitutes();

// A font by the layouts' name and point size ("Tahoma", 12, bold).
QFont font(const QString &family, int pointSize, bool bold = false);

// Right to left, Arabic fonts, Qt's own dialogs in Arabic, the application
// title; called once at start by the program and by every window test.
void setUpApplication(QApplication &app);

} // namespace ui
