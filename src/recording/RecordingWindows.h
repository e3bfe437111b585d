#pragma once

class QDialog;
class QWidget;

namespace data {
struct Locations;
}
namespace ui {
class Dialogs;
}

namespace recording {

// Form4: recording days of absence.
QDialog *createAbsenceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                             QWidget *parent);
// Form11: recording days of lateness.
QDialog *createLatenessWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                              QWidget *parent);

} // namespace recording
