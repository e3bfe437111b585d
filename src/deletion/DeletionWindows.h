#pragma once

class QDialog;
class QWidget;

namespace data {
class SchoolSession;
}
namespace ui {
class Dialogs;
}

namespace deletion {

// Form6: deleting absence records.
QDialog *createAbsenceDeletionWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                     QWidget *parent);
// Form5: deleting lateness records.
QDialog *createLatenessDeletionWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                      QWidget *parent);

} // namespace deletion
