#include "StudentCardWindow.h"

#include "Notices.h"
#include "data/ProgramStore.h"
#include "reports/ReportCatalogue.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "reports/ReportsData.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace followup {

namespace {

QString termText(int term)
{
    return term ? QString::number(term) : QString();
}

} // namespace

StudentCardWindow::StudentCardWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                     QWidget *parent)
    : ReportingWindow(QStringLiteral("Form12"), QStringLiteral("بطاقة غياب طالب"),
                      reports::templateOf(reports::ReportId::StudentCard), locations, dialogs,
                      parent)
{
    const QFont bold = ui::font(QStringLiteral("Tahoma"), 10, true);
    const QFont plain = ui::font(QStringLiteral("Tahoma"), 10);

    auto *searchLabel = new QLabel(QStringLiteral("ابحث بجزء من الاسم أو برقم الطالب"), this);
    searchLabel->setObjectName(QStringLiteral("Label1"));
    searchLabel->setFont(bold);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(plain);
    m_text1->setClearButtonEnabled(true);
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setFont(plain);
    m_list1->setMaximumHeight(96);

    m_student = new QLabel(this);
    m_student->setObjectName(QStringLiteral("Label2"));
    m_student->setFont(ui::font(QStringLiteral("Tahoma"), 12, true));
    m_student->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_records = new QTableWidget(0, 7, this);
    m_records->setObjectName(QStringLiteral("Grid1"));
    m_records->setHorizontalHeaderLabels({QStringLiteral("م"), QStringLiteral("النوع"),
                                          QStringLiteral("التاريخ"), QStringLiteral("الفصل"),
                                          QStringLiteral("الحالة"), QStringLiteral("السبب"),
                                          QStringLiteral("الملاحظة")});
    m_records->verticalHeader()->hide();
    m_records->setFont(plain);
    m_records->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_records->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_records->horizontalHeader()->setStretchLastSection(true);

    m_totals = new QTableWidget(3, 8, this);
    m_totals->setObjectName(QStringLiteral("Grid2"));
    m_totals->setFont(plain);
    m_totals->setHorizontalHeaderLabels(
        {QStringLiteral("غياب بعذر"), QStringLiteral("غياب بدون عذر"),
         QStringLiteral("مجموع الغياب"), QStringLiteral("أيام الدراسة"),
         QStringLiteral("نسبة الغياب"), QStringLiteral("تأخر بعذر"),
         QStringLiteral("تأخر بدون عذر"), QStringLiteral("مجموع التأخر")});
    m_totals->setVerticalHeaderLabels(
        {QStringLiteral("الفصل الأول"), QStringLiteral("الفصل الثاني"), QStringLiteral("العام")});
    m_totals->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_totals->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_totals->setFixedHeight(m_totals->horizontalHeader()->sizeHint().height() +
                             3 * m_totals->verticalHeader()->defaultSectionSize() + 4);
    m_totals->setSelectionMode(QAbstractItemView::NoSelection);

    // One line in place of the ratios while no study days were saved.
    m_noDays = new QLabel(reports::noStudyDaysMessage(), this);
    m_noDays->setObjectName(QStringLiteral("noStudyDays"));
    m_noDays->setFont(bold);
    m_noDays->setWordWrap(true);
    m_noDays->hide();
    // The notices sent to the guardian, from the program's own register.
    m_notices = new QTableWidget(0, 4, this);
    m_notices->setObjectName(QStringLiteral("Grid3"));
    m_notices->setFont(plain);
    m_notices->setHorizontalHeaderLabels({QStringLiteral("الإشعار المرسل لولي الأمر"),
                                          QStringLiteral("الفصل"), QStringLiteral("تاريخ الإصدار"),
                                          QStringLiteral("بدون عذر عند الإصدار")});
    m_notices->verticalHeader()->hide();
    m_notices->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_notices->setSelectionMode(QAbstractItemView::NoSelection);
    m_notices->setMaximumHeight(m_notices->horizontalHeader()->sizeHint().height() +
                                3 * m_notices->verticalHeader()->defaultSectionSize() + 4);

    m_printButton = new QPushButton(QStringLiteral("طباعة"), this);
    m_printButton->setObjectName(QStringLiteral("Command1"));
    auto *exportButton = new QPushButton(QStringLiteral("تصدير"), this);
    exportButton->setObjectName(QStringLiteral("Command2"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("Command3"));
    for (QPushButton *b : {m_printButton, exportButton, close}) {
        b->setFont(bold);
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
    }
    m_printButton->setEnabled(false);
    setExportButton(exportButton);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_printButton);
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    auto *search = new QHBoxLayout;
    search->addWidget(searchLabel);
    search->addWidget(m_text1, 1);
    layout->addLayout(search);
    layout->addWidget(m_list1);
    layout->addWidget(m_student);
    layout->addWidget(m_records, 1);
    layout->addWidget(m_noDays);
    layout->addWidget(m_totals);
    layout->addWidget(m_notices);
    layout->addLayout(buttons);
    resize(980, 680);

    connect(m_text1, &QLineEdit::textChanged, this, &StudentCardWindow::searchChanged);
    // Enter in the search box takes the first student listed.
    connect(m_text1, &QLineEdit::returnPressed, this, [this] {
        if (!m_matches.isEmpty())
            m_list1->setCurrentRow(0);
    });
    connect(m_list1, &QListWidget::currentRowChanged, this, &StudentCardWindow::chooseRow);
    connect(m_printButton, &QPushButton::clicked, this, &StudentCardWindow::print);
    connect(exportButton, &QPushButton::clicked, this, &StudentCardWindow::exportReport);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void StudentCardWindow::load()
{
    m_search = StudentSearch::load(data::Database::open(m_locations.schoolDbPath));
    // The study days live in the working database; without it the card
    // simply shows no ratio.
    try {
        m_days = data::readStudyDays(data::Database::open(m_locations.workingDbPath()));
    } catch (const data::AppError &) {
        m_days.reset();
    }
}

void StudentCardWindow::searchChanged(const QString &text)
{
    m_matches = m_search.find(text);
    const QSignalBlocker block(m_list1);
    m_list1->clear();
    for (const StudentEntry &s : std::as_const(m_matches)) {
        QString line = s.name.simplified() + QStringLiteral("  —  ") + s.number;
        if (!s.grade.isEmpty())
            line += QStringLiteral("  —  ") + s.grade + QStringLiteral(" / ") + s.section;
        m_list1->addItem(line);
    }
}

void StudentCardWindow::chooseRow(int row)
{
    if (row < 0 || row >= m_matches.size())
        return;
    try {
        showStudent(m_matches.at(row));
    } catch (const data::AppError &e) {
        showError(e.userText(), e.technicalText());
    }
}

void StudentCardWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter presses no button (the search box takes it); Escape closes the
    // card, nothing is lost.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    ReportingWindow::keyPressEvent(event);
}

void StudentCardWindow::showStudent(const StudentEntry &student)
{
    StudentCard card = loadCard(data::Database::open(m_locations.schoolDbPath), student);
    card.days = m_days;
    m_card = std::move(card);
    fillCard();
}

void StudentCardWindow::fillCard()
{
    const StudentCard &card = *m_card;
    QString head =
        card.student.name.simplified() + QStringLiteral("   رقم الطالب: ") + card.student.number;
    if (!card.student.grade.isEmpty())
        head += QStringLiteral("   الصف: ") + card.student.grade + QStringLiteral(" / ") +
                card.student.section;
    m_student->setText(head);

    m_records->setRowCount(0);
    m_records->setRowCount(card.absences.size() + card.latenesses.size());
    int row = 0;
    for (const auto *list : {&card.absences, &card.latenesses}) {
        for (const CardRecord &r : *list) {
            m_records->setItem(row, 0, tableCell(QString::number(row + 1)));
            m_records->setItem(row, 1,
                               tableCell(r.kind == CardKind::Absence ? QStringLiteral("غياب")
                                                                     : QStringLiteral("تأخر")));
            m_records->setItem(row, 2, tableCell(r.date ? data::hijriText(*r.date) : QString()));
            m_records->setItem(row, 3, tableCell(termText(r.term)));
            m_records->setItem(row, 4, tableCell(excuseText(r.excuse)));
            m_records->setItem(row, 5, tableCell(r.reason, false));
            m_records->setItem(row, 6, tableCell(r.remark, false));
            ++row;
        }
    }

    const auto ratios = cardRatios(card);
    const int study[3] = {card.days ? card.days->total() : 0, card.days ? card.days->term1 : 0,
                          card.days ? card.days->term2 : 0};
    for (int r = 0; r < 3; ++r) {
        const int t = r == 2 ? 0 : r + 1; // rows: term 1, term 2, year
        const int s = t;
        m_totals->setItem(r, 0, tableCell(QString::number(card.absence[t].excused)));
        m_totals->setItem(r, 1, tableCell(QString::number(card.absence[t].unexcused)));
        m_totals->setItem(r, 2, tableCell(QString::number(card.absence[t].all)));
        m_totals->setItem(r, 3,
                          tableCell(card.days ? QString::number(study[s]) : QStringLiteral("—")));
        m_totals->setItem(r, 4, tableCell(ratioText(ratios[s])));
        m_totals->setItem(r, 5, tableCell(QString::number(card.lateness[t].excused)));
        m_totals->setItem(r, 6, tableCell(QString::number(card.lateness[t].unexcused)));
        m_totals->setItem(r, 7, tableCell(QString::number(card.lateness[t].all)));
    }
    m_noDays->setVisible(!card.days);
    fillNotices();
    m_printButton->setEnabled(true);
    updateExportButton();
}

void StudentCardWindow::fillNotices()
{
    m_notices->setRowCount(0);
    QList<IssuedNotice> notices;
    try {
        notices = studentNotices(data::ProgramStore(m_locations.workDir), m_locations.schoolCode,
                                 m_card->student.number);
    } catch (const data::AppError &e) {
        // The card still shows; the register's trouble is told.
        showError(e.userText(), e.technicalText());
        return;
    }
    m_notices->setRowCount(int(notices.size()));
    for (int i = 0; i < notices.size(); ++i) {
        const IssuedNotice &n = notices.at(i);
        m_notices->setItem(i, 0, tableCell(noticeLevelTitle(n.level), false));
        m_notices->setItem(i, 1, tableCell(termText(n.term)));
        m_notices->setItem(i, 2, tableCell(data::hijriText(n.issued)));
        m_notices->setItem(i, 3, tableCell(QString::number(n.unexcused)));
    }
}

void StudentCardWindow::writeTables(data::Database &working) const
{
    writeCardTables(working, *m_card);
}

QDialog *createStudentCardWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                 QWidget *parent)
{
    return openReportingWindow(new StudentCardWindow(locations, dialogs, parent), locations,
                               dialogs);
}

} // namespace followup
