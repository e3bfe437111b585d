#pragma once

#include "ReportEngine.h"
#include "ReportsData.h"
#include "SheetFlows.h"

#include "data/SchoolSession.h"

#include "ui/FixedWindow.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class Dialogs;
class NumberEdit;
} // namespace ui

namespace reports {

class ReportSink;

// What the reports window asks for when a ratio report is wanted before any
// study days were saved.
QString typeStudyDaysMessage();

// Form2: the reports window. Study days of the two terms, the scope of a
// report (one section, a whole grade or the whole school) and the report
// buttons. Reads and writes the working database only; a report built is
// handed to the sink's preview.
class ReportsWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    ReportsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs, ReportSink &sink,
                  QWidget *parent = nullptr);

    // Fills the grade and section lists and the study days. Throws data::DbError.
    void load();

    ReportScope scope() const;
    // The study days as the boxes show them, saved or not.
    StudyDays studyDays() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillSections();
    void wholeGradeToggled(bool checked);
    void wholeSchoolToggled(bool checked);
    void editOrSaveDays();
    void runRatioReport(int index);
    void runSheet(const std::function<void()> &flow);
    bool refuseZeroDays(ui::NumberEdit *box);

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    ReportSink &m_sink;
    bool m_warningZero = false;
    // Whether the working database holds saved study days: until then no
    // ratio report runs on the boxes' "1".
    bool m_daysSaved = false;

    ui::NumberEdit *m_text1 = nullptr;
    ui::NumberEdit *m_text2 = nullptr;
    QPushButton *m_command1 = nullptr;
    QComboBox *m_combo1 = nullptr;
    QComboBox *m_combo2 = nullptr;
    QLabel *m_gradeLabel = nullptr;
    QLabel *m_sectionLabel = nullptr;
    QCheckBox *m_check1 = nullptr;
    QCheckBox *m_check2 = nullptr;
};

// Form2, loaded; a database error is shown and the window opens empty.
QDialog *createReportsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             ReportSink &sink, QWidget *parent);

} // namespace reports
