#pragma once

#include "AttendanceStatements.h"
#include "data/SchoolSession.h"

#include "ui/FixedWindow.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace ui {
class Dialogs;
class NumberEdit;
} // namespace ui

namespace attendance {

// Form10: writes the attendance statement of every enrolled student for a
// term, both terms or a range of dates, or clears it.
class AttendanceWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    AttendanceWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                     QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void switchRange(bool range);
    void writeAll();
    void clearAll();
    void focusMoved(QWidget *old, QWidget *now);
    bool validateFields(ui::NumberEdit *left);
    RangeFields fieldTexts() const;

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    QCheckBox *m_term1 = nullptr;
    QCheckBox *m_term2 = nullptr;
    QCheckBox *m_range = nullptr;
    std::array<QLabel *, 2> m_captions{};
    std::array<ui::NumberEdit *, 6> m_dates{};
    bool m_validating = false;
    bool m_refusePress = false;
};

} // namespace attendance
