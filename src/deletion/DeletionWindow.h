#pragma once

#include "DeletionStore.h"
#include "data/AppError.h"
#include "data/SchoolSession.h"

#include "ui/FixedWindow.h"

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QPushButton;

namespace ui {
class Dialogs;
}

namespace deletion {

// Form6 (absence) and Form5 (lateness): choose grade, section, student and
// term, see the student's excused and unexcused days of the term, and delete
// the student's records of the term or every record of the term.
class DeletionWindow : public ui::FixedWindow
{
    Q_OBJECT
public:
    DeletionWindow(const data::SchoolSession &session, ui::Dialogs &dialogs, RecordKind kind,
                   QWidget *parent = nullptr);
    ~DeletionWindow() override;

    // Opens the school database and fills grades, sections and terms. When
    // the database cannot be opened the user is told and the lists stay empty.
    void load();

    // The clock that dates backups (the current time unless replaced).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    struct Texts;
    static const Texts &textsFor(RecordKind kind);

    QLabel *addCaption(const QString &text, int left, int top, int height);
    QPushButton *addButton(const QString &name, const QString &caption, int top);

    void chooseGrade(int index);
    void chooseSection(int index);
    void showCounts();
    void deleteStudentTerm();
    void deleteWholeTerm();

    // The student number carried by the chosen entry of Combo3.
    std::optional<QString> chosenStudent() const;
    int chosenTerm() const;
    // Shows the engine's error; false when there is no database to work on.
    bool haveSchool();
    void showDbError(const QString &lead, const data::AppError &error);

    data::SchoolSession m_session;
    ui::Dialogs &m_dialogs;
    RecordKind m_kind;
    const Texts &m_texts;

    std::unique_ptr<data::Database> m_school;
    std::unique_ptr<DeletionStore> m_store;
    QString m_openError;
    QString m_openDetails;
    std::function<QDateTime()> m_clock = [] { return QDateTime::currentDateTime(); };

    QComboBox *m_grades;
    QComboBox *m_sections;
    QComboBox *m_students;
    QComboBox *m_terms;
    QLabel *m_excused;
    QLabel *m_unexcused;
    QPushButton *m_deleteStudent;
    QPushButton *m_deleteTerm;
    QPushButton *m_exit;
};

} // namespace deletion
