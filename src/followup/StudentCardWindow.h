#pragma once

#include "ArabicSearch.h"
#include "FollowUpWindows.h"
#include "StudentCard.h"

#include "data/Locations.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ui {
class Dialogs;
}

namespace followup {

// Form12: a student's absence card. The search box lists the enrolled
// students as the user types; choosing one shows every absence and lateness
// record with the totals per term and year and the absence ratio.
class StudentCardWindow : public QDialog
{
    Q_OBJECT
public:
    StudentCardWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                      QWidget *parent = nullptr);

    // Reads the students and the study days. Throws data::DbError.
    void load();

    void setPrintRunner(PrintRunner runner) { m_print = std::move(runner); }
    void setExportRunner(ExportRunner runner);

    // The card shown, if any.
    const std::optional<StudentCard> &card() const { return m_card; }

    // Shows one student's card. Throws data::DbError.
    void showStudent(const StudentEntry &student);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void searchChanged(const QString &text);
    void chooseRow(int row);
    void fillCard();
    bool writeTables();
    void print();
    void exportCard();
    void showError(const QString &text);

    data::Locations m_locations;
    ui::Dialogs &m_dialogs;
    PrintRunner m_print;
    ExportRunner m_export;
    StudentSearch m_search;
    QList<StudentEntry> m_matches;
    std::optional<CardDays> m_days;
    std::optional<StudentCard> m_card;

    QLineEdit *m_text1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QLabel *m_student = nullptr;
    QTableWidget *m_records = nullptr;
    QTableWidget *m_totals = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_exportButton = nullptr;
};

} // namespace followup
