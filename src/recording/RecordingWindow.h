#pragma once

#include "EnterMovement.h"
#include "RecordKind.h"
#include "data/Database.h"
#include "data/SchoolFacts.h"
#include "data/SchoolSession.h"

#include "ui/FixedWindow.h"
#include <QHash>
#include <QList>

#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QStringListModel;

namespace data {
class SchoolSession;
} // namespace data
namespace ui {
class Dialogs;
class NumberEdit;
} // namespace ui

namespace recording {

// The roster grid window: absence (Form4) or lateness (Form11). The user
// picks grade, section and term, displays the section's students one row
// each, types excused and unexcused days with their reasons, and saves them
// as one record per day.
class RecordingWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    RecordingWindow(RecordKind kind, const data::SchoolSession &session, ui::Dialogs &dialogs,
                    QWidget *parent = nullptr);
    ~RecordingWindow() override;

    int rowCount() const { return int(m_rows.size()); }

    // On a screen too low for the window the grid shows fewer rows, in whole
    // rows (no fewer than five): the grid's own scroll bar does the rest.
    void shrinkHeight(int pixels) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The five cells of one grid row and the student it stands for.
    struct Row
    {
        QLineEdit *name = nullptr;           // Text5
        ui::NumberEdit *excused = nullptr;   // Text1
        QLineEdit *excusedReason = nullptr;  // Text3
        ui::NumberEdit *unexcused = nullptr; // Text2
        QComboBox *reason = nullptr;         // Combo5
        bool hasStudent = false;
        QString number;
    };

    void buildControls();
    void load(const data::SchoolSession &session);
    void chooseGrade(int index);
    void display();
    void save();
    void scrollTo(int value);
    void applyColumns();

    Row createRow(int r);
    void destroyRow(const Row &row);
    void resetRow(Row &row);
    void dayChanged(ui::NumberEdit *day, QWidget *reason);
    QWidget *cellWidget(Cell cell) const;
    void enter(Cell from);

    const KindSettings &m_settings;
    ui::Dialogs &m_dialogs;
    std::optional<data::Database> m_school;
    QList<data::ClassChoice> m_grades;
    QList<data::ClassChoice> m_sections;

    QComboBox *m_gradeList = nullptr;   // Combo1
    QComboBox *m_sectionList = nullptr; // Combo2
    QComboBox *m_termList = nullptr;    // Combo4
    QPushButton *m_displayButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QList<QCheckBox *> m_columnChecks; // Check1(0..3)
    QWidget *m_gridArea = nullptr;     // Picture1, clips the rows
    QWidget *m_rowsPanel = nullptr;    // holds the rows; moved by the scroll bar
    QScrollBar *m_scroll = nullptr;    // VScroll1
    QStringListModel *m_reasonModel = nullptr;
    QStringListModel *m_startReasonModel = nullptr;

    QList<Row> m_rows;
    QHash<const QObject *, Cell> m_cells; // entry cell widget -> its place in the grid
};

} // namespace recording
