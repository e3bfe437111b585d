#pragma once

#include "data/SchoolSession.h"

#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace ui {
class Dialogs;
}

namespace followup {

// How a window hands a filled report on: the preview unless a test replaces
// it. Takes the template's file name ("card.rpt").
using PrintRunner = std::function<void(const QString &templateName)>;

// Where the spreadsheet export plugs in: called with the template's file name
// once the report tables are filled. A window's export button stays disabled
// while it has none; the factories below give reports::exportReport.
using ExportRunner = std::function<void(const QString &templateName, QWidget *parent)>;

// The windows, opened from the main menu's "متابعة الغياب" button.
QDialog *createStudentCardWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                 QWidget *parent);
QDialog *createWarningsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              QWidget *parent);
QDialog *createChartsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                            QWidget *parent);

} // namespace followup
