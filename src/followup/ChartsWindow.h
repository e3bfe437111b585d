#pragma once

#include "ChartData.h"
#include "FollowUpWindows.h"

#include "data/SchoolSession.h"
#include "ui/FixedWindow.h"

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPrinter;

namespace ui {
class Dialogs;
}

namespace followup {

// Form14: charts of the absence. Absence days per Hijri month (excused and
// unexcused stacked) for the school or one grade, and the absence ratio of
// each grade. Saved as a PNG picture or printed. Reads the working database.
class ChartsWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    enum class Kind { Monthly = 0, GradeRatio = 1 };

    ChartsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                 QWidget *parent = nullptr);

    // Fills the scope list and draws the first chart. Throws data::AppError.
    void load();

    QChart *chart() const;
    // Writes the chart as a PNG picture; a failure is told through the dialogs.
    bool saveImage(const QString &path);
    void printOn(QPrinter &printer);

private:
    void redraw();
    void drawMonthly(const MonthlyAbsence &data, const QString &scopeName);
    void drawRatios(const QList<GradeRatio> &grades, int studyDays);
    void askAndSave();
    void askAndPrint();

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    QComboBox *m_kind = nullptr;
    QComboBox *m_scope = nullptr;
    QChartView *m_view = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace followup
