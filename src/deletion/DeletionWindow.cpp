/*
 * Builds the absence or lateness deletion dialog and drives it. The constructor lays out
 * fixed-position lists, count labels and three buttons with wording chosen by kind, and load()
 * opens the school database and fills the lists. Choosing a grade refills the sections, and
 * choosing a section refills the students with none selected. Choosing a student or a term
 * refreshes the two day counts. Each deletion checks that a database is open, counts the records,
 * asks for confirmation, deletes through DeletionStore, then refreshes the counts and reports the
 * result.
 */
#include "DeletionWindow.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "data/OutputFile.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

namespace deletion {

namespace {

// The result and nothing-to-delete boxes pad their text with eleven blanks
// before and twelve after.
QString resultText(const QString &text)
{
    return QString(11, QLatin1Char(' ')) + text + QString(12, QLatin1Char(' '));
}

const QString warningTitle = QStringLiteral("تحذير");
const QString doneTitle = QStringLiteral("  مبروك  ");
const QString sorryTitle = QStringLiteral("  عفواً  ");

// What a list entry carries besides its text: the grade's code, the
// section's number, the student's number.
constexpr int codeRole = Qt::UserRole;

} // namespace

// The wording that differs by kind, kept together so the constructor and both deletions read the
// same strings.
struct DeletionWindow::Texts
{
    QString objectName;
    QString caption;
    QString excusedCaption;
    QString unexcusedCaption;
    QString deleteStudentCaption;
    QString deleteTermCaption;
    QString records; // what the confirmations call the records: "غياب", "تأخير"
    QString deleted;
    QString nothingForStudent;
    QString nothingForTerm;
};

const DeletionWindow::Texts &DeletionWindow::textsFor(RecordKind kind)
{
    // Function-local statics built once; m_texts keeps a reference to one of them, which stays
    // valid for as long as the window lives.
    static const Texts absence{
        QStringLiteral("Form6"),
        QStringLiteral("حذف غياب طالب"),
        QStringLiteral("عدد أيام الغياب بعذر"),
        QStringLiteral("عدد أيام الغياب بدون عذر"),
        QStringLiteral("حذف غياب الطالب في الفصل الدراسي المحدد"),
        QStringLiteral("حذف غياب جميع طلاب المدرسة في الفصل الدراسي المحدد"),
        QStringLiteral("غياب"),
        resultText(QStringLiteral("تم حذف أيام الغياب بنجاح")),
        resultText(QStringLiteral("لا يوجد غياب للطالب في الفصل الدراسي المحدد")),
        resultText(QStringLiteral("لا يوجد غياب للطلاب في الفصل الدراسي المحدد")),
    };
    static const Texts lateness{
        QStringLiteral("Form5"),
        QStringLiteral("حذف تأخير طالب"),
        QStringLiteral("عدد أيام التأخير بعذر"),
        QStringLiteral("عدد أيام التأخير بدون عذر"),
        QStringLiteral("حذف تأخير الطالب في الفصل الدراسي المحدد"),
        QStringLiteral("حذف تأخير جميع طلاب المدرسة في الفصل الدراسي المحدد"),
        QStringLiteral("تأخير"),
        resultText(QStringLiteral("تم حذف أيام التأخير بنجاح")),
        resultText(QStringLiteral("لا يوجد تأخير للطالب في الفصل الدراسي المحدد")),
        resultText(QStringLiteral("لا يوجد تأخير للطلاب في الفصل الدراسي المحدد")),
    };
    // Any kind other than Absence gets the lateness wording.
    return kind == RecordKind::Absence ? absence : lateness;
}

DeletionWindow::DeletionWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                               RecordKind kind, QWidget *parent)
    : FixedWindow(textsFor(kind).objectName, textsFor(kind).caption, 6360, 5040, Background::Grey,
                  Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs), m_kind(kind), m_texts(textsFor(kind))
{
    setFont(ui::font(QStringLiteral("Tahoma"), 9, true));

    // Lists are not editable, so every choice is an entry that carries its code in codeRole.
    auto addCombo = [this](const QString &name, int left, int top, int width) {
        auto *combo = new QComboBox(this);
        combo->setObjectName(name);
        combo->setEditable(false);
        ui::place(combo, left, top, width, 330);
        return combo;
    };
    m_grades = addCombo(QStringLiteral("Combo1"), 2280, 360, 2775);
    m_sections = addCombo(QStringLiteral("Combo2"), 240, 360, 1095);
    m_students = addCombo(QStringLiteral("Combo3"), 240, 960, 4575);
    m_terms = addCombo(QStringLiteral("Combo4"), 3480, 1440, 975);

    addCaption(QStringLiteral("الصف"), 5280, 360, 330);
    addCaption(QStringLiteral("الفصل"), 1560, 360, 330);
    addCaption(QStringLiteral("اسم الطالب"), 4920, 960, 330);
    addCaption(QStringLiteral("الفصل الدراسي"), 4560, 1440, 330);
    addCaption(m_texts.excusedCaption, 4080, 2040, 375);
    addCaption(m_texts.unexcusedCaption, 1080, 2040, 375);

    auto addCount = [this](const QString &name, int left) {
        auto *label = new QLabel(QStringLiteral("0"), this);
        label->setObjectName(name);
        label->setAlignment(Qt::AlignCenter);
        label->setFrameShape(QFrame::Box);
        ui::setBackground(label, Qt::white);
        ui::place(label, left, 2040, 615, 375);
        return label;
    };
    m_excused = addCount(QStringLiteral("Label8"), 3360);
    m_unexcused = addCount(QStringLiteral("Label9"), 360);

    m_deleteStudent = addButton(QStringLiteral("Command1"), m_texts.deleteStudentCaption, 2640);
    // Stays disabled until showCounts sees a chosen student with a name.
    m_deleteStudent->setEnabled(false);
    m_deleteTerm = addButton(QStringLiteral("Command3"), m_texts.deleteTermCaption, 3360);
    m_exit = addButton(QStringLiteral("Command2"), QStringLiteral("خروج"), 4080);

    connect(m_grades, &QComboBox::currentIndexChanged, this, &DeletionWindow::chooseGrade);
    connect(m_sections, &QComboBox::currentIndexChanged, this, &DeletionWindow::chooseSection);
    // Index -1 means no student is chosen, and then there are no counts to show.
    connect(m_students, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            showCounts();
    });
    // Changing the term refreshes the counts directly; with no student chosen they show 0.
    connect(m_terms, &QComboBox::currentIndexChanged, this, &DeletionWindow::showCounts);
    connect(m_deleteStudent, &QPushButton::clicked, this, &DeletionWindow::deleteStudentTerm);
    connect(m_deleteTerm, &QPushButton::clicked, this, &DeletionWindow::deleteWholeTerm);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

DeletionWindow::~DeletionWindow() = default;

QLabel *DeletionWindow::addCaption(const QString &text, int left, int top, int height)
{
    auto *label = new QLabel(text, this);
    // AlignAbsolute keeps the text on the right whatever the layout direction.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // adjustSize sets the width from the text; only the position and height come from the caller.
    label->adjustSize();
    label->setGeometry(ui::twips(left), ui::twips(top), label->width(), ui::twips(height));
    return label;
}

QPushButton *DeletionWindow::addButton(const QString &name, const QString &caption, int top)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Not auto-default, so Enter does not press a deletion button just because that button has
    // focus.
    button->setAutoDefault(false);
    ui::place(button, 240, top, 5775, 615);
    ui::fitCaption(button, caption);
    return button;
}

void DeletionWindow::load()
{
    try {
        // On failure m_store stays null and the lists stay empty. The two messages are kept so
        // haveSchool can repeat them when a delete button is pressed.
        m_school = std::make_unique<data::Database>(m_session.school());
        m_store = std::make_unique<DeletionStore>(*m_school, m_kind);
    } catch (const data::AppError &e) {
        m_openError = e.userText();
        m_openDetails = e.technicalText();
        m_dialogs.error(this, m_openError, m_openDetails);
        return;
    }

    try {
        const QList<Choice> grades = m_store->grades();
        // With no grades the lists stay empty, and chosenTerm then reads 0 from the empty term
        // list.
        if (grades.isEmpty())
            return;
        {
            // Blocked so that adding the first item does not fire chooseGrade; chooseGrade is
            // called once, below.
            const QSignalBlocker blocker(m_grades);
            for (const Choice &grade : grades)
                m_grades->addItem(grade.name, grade.code);
            m_grades->setCurrentIndex(0);
        }
        chooseGrade(0);

        {
            // Terms are filled after the student list exists; showCounts below then reads term 1.
            const QSignalBlocker blocker(m_terms);
            m_terms->addItem(QStringLiteral("1"));
            m_terms->addItem(QStringLiteral("2"));
            m_terms->setCurrentIndex(0);
        }
        // No student is chosen yet, so this shows 0 and 0.
        showCounts();
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
    }
}

void DeletionWindow::chooseGrade(int index)
{
    // Guards against -1 from a cleared list and against calls made before the database opened.
    if (index < 0 || index >= m_grades->count() || !m_store)
        return;
    QList<Choice> sections;
    // ui::attempt runs the query and returns false when it failed; in that case the section and
    // student lists are left untouched.
    if (!ui::attempt(m_dialogs, this, [&] {
            sections = m_store->sections(m_grades->itemData(index, codeRole).toString());
        }))
        return;
    // A grade without sections leaves the section and student lists as they were.
    if (sections.isEmpty())
        return;
    {
        const QSignalBlocker blocker(m_sections);
        // The old sections are removed only after the new ones have been read.
        m_sections->clear();
        for (const Choice &section : sections)
            m_sections->addItem(section.name, section.code);
        m_sections->setCurrentIndex(0);
    }
    // Called by hand because the blocker swallowed the index change.
    chooseSection(0);
}

void DeletionWindow::chooseSection(int index)
{
    {
        const QSignalBlocker blocker(m_students);
        // Cleared first, even when the guard below returns, so no student of the previous section
        // stays choosable.
        m_students->clear();
    }
    if (index < 0 || index >= m_sections->count() || !m_store)
        return;
    QList<Student> students;
    if (!ui::attempt(m_dialogs, this, [&] {
            // Takes the grade from its current entry, because a section number is looked up within
            // its grade.
            students = m_store->students(m_grades->currentData(codeRole).toString(),
                                         m_sections->itemData(index, codeRole).toString());
        }))
        return;

    const QSignalBlocker blocker(m_students);
    // Each entry carries its own student, so equal names stay distinct.
    data::sortByDisplayName(students);
    for (const Student &student : students)
        m_students->addItem(student.displayName, student.number);
    // No student is preselected, so a student deletion needs an explicit choice.
    m_students->setCurrentIndex(-1);
}

std::optional<QString> DeletionWindow::chosenStudent() const
{
    const int index = m_students->currentIndex();
    if (index < 0)
        return std::nullopt;
    // The student number carried by the entry, not the display text, identifies the student.
    return m_students->itemData(index, codeRole).toString();
}

int DeletionWindow::chosenTerm() const
{
    // The term list holds "1" and "2", which give 1 or 2; an empty list gives 0.
    return int(leadingNumber(m_terms->currentText()));
}

void DeletionWindow::showCounts()
{
    const int index = m_students->currentIndex();
    if (index >= 0 && !m_students->currentText().isEmpty())
        m_deleteStudent->setEnabled(true);

    const std::optional<QString> student = chosenStudent();
    DayCounts counts;
    // Without a student or a database the counts stay at zero and the labels show 0.
    if (student && m_store) {
        if (!ui::attempt(m_dialogs, this,
                         [&] { counts = m_store->counts(*student, chosenTerm()); }))
            return;
    }
    m_excused->setText(QString::number(counts.excused));
    m_unexcused->setText(QString::number(counts.unexcused));
}

bool DeletionWindow::haveSchool()
{
    if (m_store)
        return true;
    // Repeats the message saved when load() could not open the database.
    m_dialogs.error(this, m_openError, m_openDetails);
    return false;
}

void DeletionWindow::showDbError(const QString &lead, const data::AppError &error)
{
    // data::leadAndError puts the lead sentence before the error's own text.
    m_dialogs.error(this, data::leadAndError(lead, error), error.technicalText());
}

void DeletionWindow::deleteStudentTerm()
{
    if (!haveSchool())
        return;
    const std::optional<QString> student = chosenStudent();
    const int term = chosenTerm();
    try {
        // With no student chosen the count is taken as zero, and the sorry message is shown
        // instead of a question.
        const qint64 records = student ? m_store->studentRecords(*student, term) : 0;
        if (records == 0) {
            m_dialogs.message(this, m_texts.nothingForStudent, sorryTitle,
                              ui::Dialogs::Icon::Warning);
            return;
        }
        // The question names what goes; Enter alone keeps it.
        const QString question =
            QStringLiteral("حذف %1 %2 للطالب %3 (%4)؟")
                .arg(m_texts.records, termName(term), m_students->currentText().simplified(),
                     recordCountText(records));
        if (!m_dialogs.confirmDeletion(this, question, warningTitle))
            return;
        m_store->deleteStudentTerm(*student, term);
    } catch (const data::AppError &e) {
        // Any failure between counting and deleting gets the same lead sentence: nothing was
        // deleted and the database is unchanged.
        showDbError(QStringLiteral("لم يتم الحذف، ولم يتغير شيء في قاعدة البيانات."), e);
        return;
    }
    // Reloads the labels from the database after the deletion.
    showCounts();
    m_dialogs.message(this, m_texts.deleted, doneTitle, ui::Dialogs::Icon::Warning);
}

void DeletionWindow::deleteWholeTerm()
{
    if (!haveSchool())
        return;
    const int term = chosenTerm();
    TermDeletion done;
    try {
        // Counts the records of every student of the school, so no student needs to be chosen.
        const qint64 records = m_store->termRecords(term);
        if (records == 0) {
            m_dialogs.message(this, m_texts.nothingForTerm, sorryTitle, ui::Dialogs::Icon::Warning);
            return;
        }
        const QString question =
            QStringLiteral("حذف %1 %2 لجميع طلاب المدرسة (%3)؟")
                .arg(m_texts.records, termName(term), recordCountText(records));
        if (!m_dialogs.confirmDeletion(this, question, warningTitle))
            return;
        // m_clock supplies the backup's time stamp; setClock can replace the current time.
        done = m_store->deleteTerm(term, m_clock());
    } catch (const BackupError &e) {
        ui::showFailure(m_dialogs, this, e);
        return;
    } catch (const data::AppError &e) {
        showDbError(QStringLiteral("لم يتم الحذف، ولم يتغير شيء في قاعدة البيانات."), e);
        return;
    }
    showCounts();
    // The message names the backup file so the user can find the copy.
    m_dialogs.message(this,
                      m_texts.deleted + QLatin1Char('\n') +
                          QStringLiteral("حُفظت نسخة من قاعدة البيانات قبل الحذف في الملف:\n%1")
                              .arg(data::pathText(done.backupPath)),
                      doneTitle, ui::Dialogs::Icon::Warning);
}

} // namespace deletion
