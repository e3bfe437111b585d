#pragma once

#include "data/SchoolSession.h"
#include "ui/FixedWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class Dialogs;
}

namespace district {

// Publishing the chosen school's year to the district database, with the
// connection and the names setting of the school, and the progress of the
// publish in the window while it runs.
class PublishWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    PublishWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                  QWidget *parent = nullptr);

private:
    void publishNow();

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    QLineEdit *m_connection;
    QComboBox *m_sslmode;
    QCheckBox *m_names;
    QLabel *m_stage;
    QProgressBar *m_progress;
    QPushButton *m_publish;
    QPushButton *m_close;
};

} // namespace district
