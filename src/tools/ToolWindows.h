#pragma once

class QDialog;
class QWidget;

namespace data {
class SchoolSession;
}
namespace ui {
class Dialogs;
}

namespace tools {

// Form8: repairing absence records that the notices do not show.
QDialog *createNoticeRepairWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                  QWidget *parent);
// Form7: the absence percentage calculator.
QDialog *createPercentageWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                QWidget *parent);

} // namespace tools
