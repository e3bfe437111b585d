#pragma once

#include "data/SchoolSession.h"

#include "ui/FixedWindow.h"

class QPushButton;

namespace ui {
class Dialogs;
}

namespace tools {

// Form8: one press gives every absence record without a reason code the
// code 0, so that the school system's notices show it.
class NoticeRepairWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    NoticeRepairWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                       QWidget *parent = nullptr);

private:
    void repair();

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    QPushButton *m_run;
    QPushButton *m_exit;
};

} // namespace tools
