#pragma once

class QDialog;
class QWidget;

namespace data {
class SchoolSession;
}
namespace ui {
class Dialogs;
}

namespace recording {

// Form4: recording days of absence.
QDialog *createAbsenceWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             QWidget *parent);
// Form11: recording days of lateness.
QDialog *createLatenessWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              QWidget *parent);

} // namespace recording
