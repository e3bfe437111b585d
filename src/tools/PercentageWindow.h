#pragma once

#include "ui/FixedWindow.h"

class QLabel;
class QPushButton;

namespace ui {
class Dialogs;
class NumberEdit;
} // namespace ui

namespace tools {

// Form7: the absence percentage of a number of absence days over a number
// of study days.
class PercentageWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    explicit PercentageWindow(ui::Dialogs &dialogs, QWidget *parent = nullptr);

private:
    ui::NumberEdit *addField(int index, const QString &caption, int top);
    void compute();

    ui::Dialogs &m_dialogs;
    ui::NumberEdit *m_study;
    ui::NumberEdit *m_absence;
    QLabel *m_result;
    QPushButton *m_compute;
    QPushButton *m_exit;
};

} // namespace tools
