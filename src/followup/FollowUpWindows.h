#pragma once

#include "data/SchoolSession.h"

class QDialog;
class QWidget;

namespace reports {
class ReportSink;
}
namespace ui {
class Dialogs;
}

namespace followup {

// The windows, opened from the main menu's "متابعة الغياب" button. The card
// and the warning list hand their reports to the sink.
QDialog *createStudentCardWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                 reports::ReportSink &sink, QWidget *parent);
QDialog *createWarningsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              reports::ReportSink &sink, QWidget *parent);
QDialog *createChartsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                            QWidget *parent);

} // namespace followup
