#include "StudentCardWindow.h"

#include "data/ProgramStore.h"
#include "notices/Notices.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "reports/ReportsData.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"
#include "ui/WindowParts.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace followup {

namespace {

QString termText(int term)
{
    return term ? QString::number(term) : QString();
}

} // namespace

StudentCardWindow::StudentCardWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                     reports::ReportSink &sink, QWidget *parent)
    : ReportingWindow(QStringLiteral("Form12"), QStringLiteral("بطاقة غياب طالب"),
                      reports::ReportId::StudentCard, session, dialogs, sink, parent)
{
    const QFont bold = ui::font(QStringLiteral("Tahoma"), 10, true);
    const QFont plain = ui::font(QStringLiteral("Tahoma"), 10);

    auto *searchLabel = new QLabel(QStringLiteral("ابحث بجزء من الاسم أو برقم الطالب"), this);
    searchLabel->setObjectName(QStringLiteral("Label1"));
    searchLabel->setFont(bold);
    searchLabel->setWordWrap(true);
    m_text1 = new QLineEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(plain);
    m_text1->setClearButtonEnabled(true);
    m_list1 = new QListWidget(this);
    m_list1->setObjectName(QStringLiteral("List1"));
    m_list1->setFont(plain);
    // Two names at least; the list takes what the side column leaves.
    const int listRow = m_list1->fontMetrics().height() + 2;
    m_list1->setMinimumHeight(2 * listRow + 2 * m_list1->frameWidth());

    m_student = new QLabel(this);
    m_student->setObjectName(QStringLiteral("Label2"));
    m_student->setFont(ui::font(QStringLiteral("Tahoma"), 12, true));
    m_student->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_student->setWordWrap(true);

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
    // Rows as high as the text needs, so that more of them are in view.
    const int row = m_records->fontMetrics().height();
    // The style's least row height would otherwise win over the one asked for.
    m_records->verticalHeader()->setMinimumSectionSize(row);
    m_records->verticalHeader()->setDefaultSectionSize(row);
    m_records->horizontalHeader()->ensurePolished();
    // At least six records in view, whatever the screen: the notices and
    // the list of names give up their room first.
    m_records->setMinimumHeight(m_records->horizontalHeader()->sizeHint().height() + 6 * row +
                                2 * m_records->frameWidth() +
                                m_records->horizontalScrollBar()->sizeHint().height());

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
    m_totals->verticalHeader()->setMinimumSectionSize(row);
    m_totals->verticalHeader()->setDefaultSectionSize(row);
    // Captions in two lines when the columns are narrow, never cut.
    m_totals->horizontalHeader()->setDefaultAlignment(
        Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    m_totals->horizontalHeader()->setMinimumHeight(2 * m_totals->fontMetrics().height() + 6);
    m_totals->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_totals->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // As high as its header and three rows, measured once the captions have
    // their font (fitTotals).
    fitTotals();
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
    m_notices->verticalHeader()->setMinimumSectionSize(row);
    m_notices->verticalHeader()->setDefaultSectionSize(row);
    // Up to three notices in view; on a short screen it gives up its room
    // before the records do, down to its header, and scrolls.
    const int noticesHeader = m_notices->horizontalHeader()->sizeHint().height();
    m_notices->setMinimumHeight(noticesHeader + 2 * m_notices->frameWidth());
    m_notices->setMaximumHeight(noticesHeader + 3 * row + 2 * m_notices->frameWidth());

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

    // Beside the card, the search, the student found and the buttons; the
    // card's records, summary and notices take the height of the window.
    auto *side = new QVBoxLayout;
    side->addWidget(searchLabel);
    side->addWidget(m_text1);
    side->addWidget(m_list1, 1);
    side->addWidget(m_student);
    for (QPushButton *b : {m_printButton, exportButton, close})
        side->addWidget(b);
    auto *sidePanel = new QWidget(this);
    sidePanel->setObjectName(QStringLiteral("sidePanel"));
    sidePanel->setLayout(side);
    side->setContentsMargins(0, 0, 0, 0);
    sidePanel->setFixedWidth(250);

    auto *card = new QVBoxLayout;
    card->addWidget(m_records, 3);
    card->addWidget(m_noDays);
    card->addWidget(m_totals);
    card->addWidget(m_notices, 1);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(sidePanel);
    layout->addLayout(card, 1);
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

void StudentCardWindow::fitTotals()
{
    // Each caption in two lines at most: a column is as wide as the longer
    // part of the caption's best split in two, and no wider is asked for. (Qt's
    // own least width is the font's widest glyph, an Arabic ligature as wide
    // as a word: the eight columns were then wider than the card and the last
    // one cut off.)
    QHeaderView *captions = m_totals->horizontalHeader();
    captions->ensurePolished();
    const QFontMetrics fm(captions->font());
    int least = 0;
    for (int c = 0; c < m_totals->columnCount(); ++c) {
        const QStringList words = m_totals->horizontalHeaderItem(c)->text().split(QLatin1Char(' '));
        int best = fm.horizontalAdvance(words.join(QLatin1Char(' ')));
        for (qsizetype k = 1; k < words.size(); ++k)
            best = qMin(best, qMax(fm.horizontalAdvance(words.first(k).join(QLatin1Char(' '))),
                                   fm.horizontalAdvance(words.sliced(k).join(QLatin1Char(' ')))));
        least = qMax(least, best);
    }
    captions->setMinimumSectionSize(
        least + 2 * captions->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, captions) + 2);

    // The header's height for its wrapped captions, then the three rows: the
    // header never stands over the rows' labels.
    m_totals->verticalHeader()->ensurePolished();
    const int header = qMax(m_totals->horizontalHeader()->sizeHint().height(),
                            m_totals->horizontalHeader()->minimumHeight());
    m_totals->setFixedHeight(header + m_totals->verticalHeader()->length() +
                             2 * m_totals->frameWidth());
}

void StudentCardWindow::load()
{
    m_search = StudentSearch::load(m_session.school());
    // The study days live in the working database; without it the card
    // simply shows no ratio.
    try {
        m_days = data::readStudyDays(m_session.working());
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
    ui::attempt(m_dialogs, this, [&] { showStudent(m_matches.at(row)); });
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
    StudentCard card = loadCard(m_session.school(), student);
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
            m_records->setItem(row, 0, ui::tableCell(QString::number(row + 1)));
            m_records->setItem(row, 1,
                               ui::tableCell(r.kind == CardKind::Absence ? QStringLiteral("غياب")
                                                                         : QStringLiteral("تأخر")));
            m_records->setItem(row, 2,
                               ui::tableCell(r.date ? data::hijriText(*r.date) : QString()));
            m_records->setItem(row, 3, ui::tableCell(termText(r.term)));
            m_records->setItem(row, 4, ui::tableCell(excuseText(r.excuse)));
            m_records->setItem(row, 5, ui::tableCell(r.reason, false));
            m_records->setItem(row, 6, ui::tableCell(r.remark, false));
            ++row;
        }
    }

    const auto ratios = cardRatios(card);
    const int study[3] = {card.days ? card.days->total() : 0, card.days ? card.days->term1 : 0,
                          card.days ? card.days->term2 : 0};
    for (int r = 0; r < 3; ++r) {
        const int t = r == 2 ? 0 : r + 1; // rows: term 1, term 2, year
        const int s = t;
        m_totals->setItem(r, 0, ui::tableCell(QString::number(card.absence[t].excused)));
        m_totals->setItem(r, 1, ui::tableCell(QString::number(card.absence[t].unexcused)));
        m_totals->setItem(r, 2, ui::tableCell(QString::number(card.absence[t].all)));
        m_totals->setItem(
            r, 3, ui::tableCell(card.days ? QString::number(study[s]) : QStringLiteral("—")));
        m_totals->setItem(r, 4, ui::tableCell(ratioText(ratios[s])));
        m_totals->setItem(r, 5, ui::tableCell(QString::number(card.lateness[t].excused)));
        m_totals->setItem(r, 6, ui::tableCell(QString::number(card.lateness[t].unexcused)));
        m_totals->setItem(r, 7, ui::tableCell(QString::number(card.lateness[t].all)));
    }
    m_noDays->setVisible(!card.days);
    fillNotices();
    m_printButton->setEnabled(true);
    updateExportButton();
}

void StudentCardWindow::fillNotices()
{
    m_notices->setRowCount(0);
    QList<notices::IssuedNotice> notices;
    try {
        const data::ProgramStore store = m_session.program();
        if (!store.notice().isEmpty())
            m_dialogs.message(this, store.notice(), QStringLiteral("تنبيه"),
                              ui::Dialogs::Icon::Warning);
        notices = notices::studentNotices(store, m_session.locations().schoolCode,
                                          m_card->student.number);
    } catch (const data::AppError &e) {
        // The card still shows; the register's trouble is told.
        ui::showFailure(m_dialogs, this, e);
        return;
    }
    m_notices->setRowCount(int(notices.size()));
    for (int i = 0; i < notices.size(); ++i) {
        const notices::IssuedNotice &n = notices.at(i);
        m_notices->setItem(i, 0, ui::tableCell(noticeLevelTitle(n.level), false));
        m_notices->setItem(i, 1, ui::tableCell(termText(n.term)));
        m_notices->setItem(i, 2, ui::tableCell(data::hijriText(n.issued)));
        m_notices->setItem(i, 3, ui::tableCell(QString::number(n.unexcused)));
    }
}

void StudentCardWindow::writeTables(data::Database &working) const
{
    // The card printed is the one shown, as it was read.
    reports::ReportRequest request{reports::ReportId::StudentCard};
    request.student = m_card->student.number;
    reports::runBuilder(
        [this](const reports::ReportSource &source, const reports::ReportRequest &) {
            return writeCardTables(source.working, *m_card);
        },
        {working}, request);
}

QDialog *createStudentCardWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                 reports::ReportSink &sink, QWidget *parent)
{
    return openReportingWindow(new StudentCardWindow(session, dialogs, sink, parent), dialogs);
}

} // namespace followup
