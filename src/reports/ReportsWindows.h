#pragma once

class QDialog;
class QWidget;

namespace data {
struct Locations;
}
namespace ui {
class Dialogs;
}

namespace reports {

// Form2: the reports window.
QDialog *createReportsWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                             QWidget *parent);

} // namespace reports
