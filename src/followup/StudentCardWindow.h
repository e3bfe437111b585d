#pragma once

#include "ArabicSearch.h"
#include "ReportingWindow.h"
#include "StudentCard.h"

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace followup {

// Form12: a student's absence card. The search box lists the enrolled
// students as the user types; choosing one shows every absence and lateness
// record with the totals per term and year and the absence ratio.
class StudentCardWindow : public ReportingWindow
{
    Q_OBJECT
public:
    StudentCardWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                      reports::ReportSink &sink, QWidget *parent = nullptr);

    // Reads the students and the study days. Throws data::AppError.
    void load() override;

    // The card shown, if any.
    const std::optional<StudentCard> &card() const { return m_card; }

    // Shows one student's card. Throws data::AppError.
    void showStudent(const StudentEntry &student);

protected:
    void keyPressEvent(QKeyEvent *event) override;

    bool hasReport() const override { return m_card.has_value(); }
    void writeTables(data::Database &working) const override;

private:
    void searchChanged(const QString &text);
    void chooseRow(int row);
    void fillCard();
    void fillNotices();
    void fitTotals();

    StudentSearch m_search;
    QList<StudentEntry> m_matches;
    std::optional<CardDays> m_days;
    std::optional<StudentCard> m_card;

    QLineEdit *m_text1 = nullptr;
    QListWidget *m_list1 = nullptr;
    QLabel *m_student = nullptr;
    QTableWidget *m_records = nullptr;
    QTableWidget *m_totals = nullptr;
    QLabel *m_noDays = nullptr;
    QTableWidget *m_notices = nullptr;
    QPushButton *m_printButton = nullptr;
};

} // namespace followup
