#pragma once

#include "data/Locations.h"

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
QDialog *createStudentCardWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                 reports::ReportSink &sink, QWidget *parent);
QDialog *createWarningsWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                              reports::ReportSink &sink, QWidget *parent);
QDialog *createChartsWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                            QWidget *parent);

} // namespace followup
