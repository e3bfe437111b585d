/*
 * The daily roll-call dialog: the clerk picks a day, absence or lateness, a grade and a section,
 * marks students in a grid of per-row widgets, and saves through RollCall. m_shownKey and m_shown
 * hold the roll last loaded. Before any selector change reloads, the grid is compared with m_shown
 * and the clerk may save, discard or cancel; a cancel puts the selectors back while m_loading
 * keeps the change handlers quiet. A side list shows sections with no record for the day and kind,
 * and the day's term comes from the school calendar. load must run before any roll is shown, since
 * m_school is empty until it does.
 */
#include "RollCallWindow.h"

#include "data/AppError.h"
#include "data/ClassDirectory.h"
#include "data/Dates.h"
#include "data/OutputFile.h"
#include "data/ProgramStore.h"
#include "ui/Dialogs.h"
#include "ui/NameColumn.h"
#include "ui/Style.h"
#include "ui/WaitCursor.h"
#include "ui/WindowParts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace rollcall {

namespace {

// The order matches the header labels set on the grid, and Columns is the count that sizes it.
enum Column { Number, Name, Mark, Kind, Remark, Reason, Columns };

QString kindWord(data::RecordKind kind)
{
    return kind == data::RecordKind::Absence ? QStringLiteral("غائب") : QStringLiteral("متأخر");
}

} // namespace

RollCallWindow::RollCallWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                               QWidget *parent)
    : ui::FixedWindow(QStringLiteral("Form15"), QStringLiteral("التحضير اليومي"),
                      ui::FixedWindow::Background::Grey, ui::FixedWindow::Escape::Ignored, parent),
      m_session(session), m_dialogs(dialogs), m_today(QDate::currentDate())
{
    setFont(ui::font(QStringLiteral("Tahoma"), 10, true));

    // The day: previous and next, a calendar, and the Hijri date written out.
    m_prev = new QPushButton(QStringLiteral("اليوم السابق"), this);
    m_prev->setObjectName(QStringLiteral("CommandPrev"));
    m_next = new QPushButton(QStringLiteral("اليوم التالي"), this);
    m_next->setObjectName(QStringLiteral("CommandNext"));
    // The day changes only by a click or by the date field: a Space or Enter
    // meant for a mark never moves the roll to another day.
    for (QPushButton *b : {m_prev, m_next}) {
        // Without focus and without default status, neither button can be pressed by Space or
        // Enter.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    m_date = new QDateEdit(this);
    m_date->setObjectName(QStringLiteral("DateEdit1"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    // Left to right keeps the yyyy/MM/dd digits in their order inside the right-to-left window.
    m_date->setLayoutDirection(Qt::LeftToRight);
    m_dateText = new QLabel(this);
    m_dateText->setObjectName(QStringLiteral("LabelDate"));
    m_dateText->setFont(ui::font(QStringLiteral("Tahoma"), 12, true));

    m_kind = new QComboBox(this);
    m_kind->setObjectName(QStringLiteral("ComboKind"));
    m_kind->addItems({QStringLiteral("الغياب"), QStringLiteral("التأخير")});
    m_grade = new QComboBox(this);
    m_grade->setObjectName(QStringLiteral("Combo1"));
    m_grade->setMinimumWidth(180);
    m_section = new QComboBox(this);
    m_section->setObjectName(QStringLiteral("Combo2"));
    m_section->setMinimumWidth(100);
    m_term = new QComboBox(this);
    m_term->setObjectName(QStringLiteral("Combo4"));
    // Index 0 and 1 stand for terms 1 and 2; showTerm and chosenTerm convert between index and
    // term by one.
    m_term->addItems({QStringLiteral("1"), QStringLiteral("2")});
    m_term2 = new QLineEdit(this);
    m_term2->setObjectName(QStringLiteral("TextTerm2"));
    m_term2->setPlaceholderText(QStringLiteral("يوم/شهر/سنة"));
    // Ten characters is the length of a full day/month/year entry such as "15/06/1448".
    m_term2->setMaxLength(10);
    m_term2->setFixedWidth(110);
    m_term2->setLayoutDirection(Qt::LeftToRight);
    m_term2Save = new QPushButton(QStringLiteral("حفظ البداية"), this);
    m_term2Save->setObjectName(QStringLiteral("CommandTerm2"));
    m_term2Save->setAutoDefault(false);
    // Where the term of the day came from, and the start the records suggest.
    m_termSource = new QLabel(this);
    m_termSource->setObjectName(QStringLiteral("LabelTermSource"));
    m_termSource->setWordWrap(true);

    // Three lines, each read from the right: the day, what is taken, the term.
    auto line = [this](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        for (QWidget *w : widgets)
            row->addWidget(w);
        row->addStretch(1);
        return row;
    };
    // Labels are parented to the window so they are deleted with it.
    auto label = [this](const QString &text) { return new QLabel(text, this); };
    auto *top = new QVBoxLayout;
    top->addLayout(line({label(QStringLiteral("اليوم")), m_prev, m_date, m_next, m_dateText}));
    top->addLayout(line({label(QStringLiteral("التحضير")), m_kind, label(QStringLiteral("الصف")),
                         m_grade, label(QStringLiteral("الفصل")), m_section}));
    top->addLayout(line({label(QStringLiteral("الفصل الدراسي")), m_term,
                         label(QStringLiteral("بداية الفصل الثاني")), m_term2, m_term2Save}));
    top->addWidget(m_termSource);

    m_grid = new QTableWidget(0, Columns, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setFont(ui::font(QStringLiteral("Tahoma"), 10));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("م"), QStringLiteral("اسم الطالب"),
                                       QStringLiteral("الحالة"), QStringLiteral("العذر"),
                                       QStringLiteral("السبب (بعذر)"),
                                       QStringLiteral("السبب (بدون عذر)")});
    m_grid->verticalHeader()->hide();
    // The row being marked is drawn as the current one (followFocus).
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid itself never takes focus: the row widgets carry it, and eventFilter moves it
    // between them.
    m_grid->setFocusPolicy(Qt::NoFocus);
    m_grid->setTabKeyNavigation(false);
    // The names take what the other columns leave; the free reason has
    // room for a few words and scrolls within its field beyond them.
    ui::fitColumns(m_grid, Name);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionResizeMode(Remark, QHeaderView::Fixed);
    // The free-reason column is fixed at twelve average character widths of the grid font.
    header->resizeSection(Remark, 12 * m_grid->fontMetrics().averageCharWidth());
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelCount"));

    m_missingTitle = new QLabel(this);
    m_missingTitle->setObjectName(QStringLiteral("LabelMissing"));
    m_missingTitle->setWordWrap(true);
    m_missing = new QListWidget(this);
    m_missing->setObjectName(QStringLiteral("ListMissing"));
    m_missing->setFont(ui::font(QStringLiteral("Tahoma"), 10));
    // A fifth of the width beside the grid, from 150 to 220 pixels: on a
    // small screen the names keep their room.
    m_missing->setMinimumWidth(150);
    m_missing->setMaximumWidth(220);
    auto *missing = new QVBoxLayout;
    missing->addWidget(m_missingTitle);
    missing->addWidget(m_missing, 1);

    auto *middle = new QHBoxLayout;
    auto *list = new QVBoxLayout;
    list->addWidget(m_grid, 1);
    list->addWidget(m_count);
    // The stretch factors give the grid four parts of the width and the missing-sections list one,
    // within the list's 150 to 220 pixel limits.
    middle->addLayout(list, 4);
    middle->addLayout(missing, 1);

    m_save = new QPushButton(QStringLiteral("حفظ"), this);
    m_save->setObjectName(QStringLiteral("Command1"));
    m_exit = new QPushButton(QStringLiteral("خروج"), this);
    m_exit->setObjectName(QStringLiteral("Command2"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_save, m_exit})
        b->setMinimumWidth(120);
    // Enter on the save button (where Enter on the last row leads) saves.
    m_save->setAutoDefault(true);
    m_exit->setAutoDefault(false);
    buttons->addWidget(m_save);
    buttons->addStretch(1);
    buttons->addWidget(m_exit);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(1180, 660);

    // The date is set before the signals are connected, so this first change reaches no handler
    // before load runs.
    m_date->setDate(m_today);
    connect(m_prev, &QPushButton::clicked, this, [this] { setDate(date().addDays(-1)); });
    connect(m_next, &QPushButton::clicked, this, [this] { setDate(date().addDays(1)); });
    connect(m_date, &QDateEdit::dateChanged, this, &RollCallWindow::dateChanged);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &RollCallWindow::selectorsChanged);
    connect(m_grade, &QComboBox::currentIndexChanged, this, [this] {
        fillSections();
        selectorsChanged();
    });
    connect(m_section, &QComboBox::currentIndexChanged, this, &RollCallWindow::selectorsChanged);
    connect(m_term2Save, &QPushButton::clicked, this, &RollCallWindow::saveTerm2Start);
    connect(m_missing, &QListWidget::itemActivated, this, &RollCallWindow::openMissing);
    connect(m_save, &QPushButton::clicked, this, &RollCallWindow::saveAndReload);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::close);
    // focusChanged is application-wide; followFocus reacts only when the new focus widget is one
    // of this window's row widgets.
    connect(qApp, &QApplication::focusChanged, this, &RollCallWindow::followFocus);
}

void RollCallWindow::showEvent(QShowEvent *event)
{
    // The base class handles the show first; focusing a mark only makes sense once the rows exist
    // and the window is visible.
    ui::FixedWindow::showEvent(event);
    // The clerk starts on the first student's mark.
    if (!m_rows.isEmpty())
        m_rows.first().mark->setFocus(Qt::OtherFocusReason);
}

void RollCallWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter presses only the button it is on: in the date, the lists or the
    // sections' list it saves nothing and changes no day.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !qobject_cast<QPushButton *>(focusWidget())) {
        // Enter is swallowed unless a button has focus; Enter on a row widget never gets here,
        // because eventFilter consumes it first.
        event->accept();
        return;
    }
    ui::FixedWindow::keyPressEvent(event);
}

void RollCallWindow::followFocus(QWidget *, QWidget *now)
{
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &row = m_rows.at(r);
        // Widgets are matched by pointer, and the current cell is set on the Name column, which
        // highlights the whole row.
        if (now == row.mark || now == row.kind || now == row.remark || now == row.reason) {
            m_grid->setCurrentCell(r, Name);
            return;
        }
    }
}

void RollCallWindow::load()
{
    // Each load opens the school database afresh, replacing any previous one.
    m_school.emplace(m_session.school());
    QString notice;
    // The calendar may come back with a notice, which is shown as a warning without stopping the
    // load.
    m_calendar = m_session.calendar(&notice);
    if (!notice.isEmpty())
        m_dialogs.message(this, notice, QStringLiteral("تنبيه"), ui::Dialogs::Icon::Warning);
    if (const auto &start = m_calendar.facts().savedTerm2Start)
        m_term2->setText(data::hijriText(*start));
    {
        // Blocking the grade list stops each added item from running fillSections and
        // selectorsChanged; both are done once below.
        const QSignalBlocker block(m_grade);
        m_grade->clear();
        for (const data::ClassChoice &grade : data::ClassDirectory(*m_school).gradeRows())
            m_grade->addItem(grade.name, grade.code);
        if (m_grade->count() > 0)
            m_grade->setCurrentIndex(0);
    }
    fillSections();
    // dateChanged loads the roll and fills the date text, the term and the missing list in one
    // pass.
    dateChanged();
}

void RollCallWindow::setToday(const QDate &today)
{
    m_today = today;
}

void RollCallWindow::setDate(const QDate &date)
{
    m_date->setDate(date);
}

QDate RollCallWindow::date() const
{
    return m_date->date();
}

void RollCallWindow::fillSections()
{
    // The blocker keeps clearing and refilling the list from triggering selectorsChanged on a
    // half-built list.
    const QSignalBlocker block(m_section);
    m_section->clear();
    // Before load, or with no grade chosen, the list stays empty.
    if (!m_school || m_grade->currentIndex() < 0)
        return;
    // A database failure is shown and leaves the list with whatever was added before it.
    ui::attempt(m_dialogs, this, [&] {
        for (const data::ClassChoice &section :
             data::ClassDirectory(*m_school).sections(m_grade->currentData().toLongLong()))
            m_section->addItem(section.name, section.code);
    });
    if (m_section->count() > 0)
        m_section->setCurrentIndex(0);
}

RollKey RollCallWindow::currentKey() const
{
    RollKey key;
    // The key's day is the Hijri date data::ummAlQuraDate gives for the calendar date in the
    // field.
    key.date = data::ummAlQuraDate(date());
    key.kind = m_kind->currentIndex() == 1 ? data::RecordKind::Lateness : data::RecordKind::Absence;
    // A list with no current item gives an invalid QVariant, which toLongLong turns into 0.
    key.grade = m_grade->currentData().toLongLong();
    key.section = m_section->currentData().toLongLong();
    return key;
}

void RollCallWindow::dateChanged()
{
    // m_loading is set while selectors are restored in code, so these changes load nothing and ask
    // nothing.
    if (m_loading)
        return;
    // Asked first: the clerk who keeps the roll shown keeps its day and term.
    if (!showRoll())
        return;
    // Reached only when the new roll was shown, so after a cancel the date text, term and missing
    // list still describe the roll kept.
    const QDate day = date();
    const QLocale arabic(QLocale::Arabic, QLocale::SaudiArabia);
    m_dateText->setText(QStringLiteral("%1 — %2 %3")
                            .arg(data::hijriDateText(day), arabic.dayName(day.dayOfWeek()),
                                 data::gregorianDateText(day)));
    showTerm();
    showMissing();
}

void RollCallWindow::selectorsChanged()
{
    if (m_loading)
        return;
    showRoll();
    showMissing();
}

bool RollCallWindow::unsaved() const
{
    const QList<RollStudent> now = marks();
    // Rows are compared pairwise over the shorter of the two lists; with equal marks everywhere
    // nothing counts as unsaved.
    for (int i = 0; i < now.size() && i < m_shown.size(); ++i) {
        if (!now.at(i).mark.sameAs(m_shown.at(i).mark))
            return true;
    }
    return false;
}

bool RollCallWindow::leaveShown()
{
    // The enum values follow the order of the buttons given to choose, 0 to 2, and Save is the
    // default button.
    enum { Save, Discard, Cancel };
    const int answer = m_dialogs.choose(
        this, QStringLiteral("لم تحفظ التحضير المعروض. هل تريد حفظه قبل الانتقال؟"),
        QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning,
        {QStringLiteral("حفظ"), QStringLiteral("تجاهل"), QStringLiteral("إلغاء")}, Save);
    // A save that fails or is refused counts as a cancel, so the roll stays on screen.
    if (answer == Save)
        return save();
    return answer == Discard;
}

bool RollCallWindow::showRoll()
{
    if (!m_school)
        return false;
    const RollKey key = currentKey();
    // Without a shown key (before the first roll, or right after a save) nothing is asked.
    if (m_shownKey && unsaved() && !leaveShown()) {
        // Back to the roll shown, its marks kept.
        m_loading = true;
        // The grade is restored before fillSections rebuilds its sections, so the section can then
        // be found in the list.
        m_date->setDate(data::civilDate(m_shownKey->date));
        m_kind->setCurrentIndex(m_shownKey->kind == data::RecordKind::Lateness ? 1 : 0);
        m_grade->setCurrentIndex(m_grade->findData(m_shownKey->grade));
        fillSections();
        m_section->setCurrentIndex(m_section->findData(m_shownKey->section));
        m_loading = false;
        return false;
    }
    QList<RollStudent> roll;
    // An invalid day or no section shows an empty roll, but that key is still recorded as the one
    // shown.
    if (key.date.isValid() && m_section->currentIndex() >= 0) {
        // A failed load is shown and leaves the roll empty.
        ui::attempt(m_dialogs, this, [&] { roll = RollCall(*m_school).load(key); });
    }
    m_shownKey = key;
    m_shown = roll;
    // The view deletes the old rows' widgets later; until then their names
    // must not stand for the new rows.
    for (const Row &row : std::as_const(m_rows)) {
        for (QWidget *w :
             std::initializer_list<QWidget *>{row.mark, row.kind, row.remark, row.reason}) {
            w->setObjectName(QString());
            w->removeEventFilter(this);
        }
    }
    m_rows.clear();
    m_grid->setRowCount(0);
    // Clearing to zero rows first drops every old item before the new ones are placed.
    m_grid->setRowCount(int(roll.size()));
    for (int r = 0; r < roll.size(); ++r)
        addRow(r, roll.at(r));
    // The Mark column's header follows the kind: the absent word for absence, the late word for
    // lateness.
    m_grid->horizontalHeaderItem(Mark)->setText(kindWord(key.kind));
    updateCount();
    // While the window is hidden only the current cell is set, and showEvent moves the focus to
    // the first mark later.
    if (!m_rows.isEmpty() && isVisible())
        m_rows.first().mark->setFocus();
    else if (!m_rows.isEmpty())
        m_grid->setCurrentCell(0, Name);
    return true;
}

void RollCallWindow::addRow(int r, const RollStudent &student)
{
    auto *number = new QTableWidgetItem(QString::number(r + 1));
    number->setTextAlignment(Qt::AlignCenter);
    m_grid->setItem(r, Number, number);
    m_grid->setItem(r, Name, ui::tableCell(student.displayName, false));

    Row row;
    // Each row's checkbox reads the kind from the selectors, the same kind as the key just loaded.
    row.mark = new QCheckBox(kindWord(currentKey().kind));
    row.mark->setObjectName(QStringLiteral("Mark(%1)").arg(r));
    row.mark->setChecked(student.mark.marked);
    row.kind = new QComboBox;
    row.kind->setObjectName(QStringLiteral("Kind(%1)").arg(r));
    row.kind->addItems({QStringLiteral("بعذر"), QStringLiteral("بدون عذر")});
    // A student not marked starts on the second entry (without excuse); a marked, excused one
    // starts on index 0.
    row.kind->setCurrentIndex(student.mark.marked && student.mark.excused ? 0 : 1);
    row.remark = new QLineEdit;
    row.remark->setObjectName(QStringLiteral("Remark(%1)").arg(r));
    row.remark->setMaxLength(RemarkLength);
    // The free reason is shown only for an excused record; an unexcused record's remark is not
    // shown.
    row.remark->setText(student.mark.excused ? student.mark.remark : QString());
    row.reason = new QComboBox;
    row.reason->setObjectName(QStringLiteral("Reason(%1)").arg(r));
    row.reason->addItems(rollReasons(currentKey().kind));
    // A stored code is clamped into the list, so code 9 with five entries shows entry 4; entry 0
    // is the empty reason.
    row.reason->setCurrentIndex(
        student.mark.marked && !student.mark.excused
            ? std::clamp(student.mark.reasonCode, 0, int(row.reason->count()) - 1)
            : 0);
    // As wide as a short reason; the list opens as wide as its longest.
    row.reason->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row.reason->setMinimumContentsLength(11);
    for (QWidget *w : std::initializer_list<QWidget *>{row.mark, row.kind, row.remark, row.reason})
        w->installEventFilter(this);
    m_grid->setCellWidget(r, Mark, row.mark);
    m_grid->setCellWidget(r, Kind, row.kind);
    m_grid->setCellWidget(r, Remark, row.remark);
    m_grid->setCellWidget(r, Reason, row.reason);
    m_rows.append(row);

    // r is captured by value, which holds because rows are only ever rebuilt all at once by
    // showRoll.
    connect(row.mark, &QCheckBox::toggled, this, [this, r] {
        updateRow(r);
        updateCount();
    });
    connect(row.kind, &QComboBox::currentIndexChanged, this, [this, r] { updateRow(r); });
    // Sets the first enabled state from the loaded mark before any signal fires.
    updateRow(r);
}

void RollCallWindow::updateRow(int r)
{
    // Only what a mark of that kind keeps can be reached: the free reason of
    // an excused record, the list of an unexcused one.
    const Row &row = m_rows.at(r);
    const bool marked = row.mark->isChecked();
    const bool excused = row.kind->currentIndex() == 0;
    // For example, a checked mark on "بعذر" enables the kind and the free reason and disables the
    // reason list; unchecked disables all three.
    row.kind->setEnabled(marked);
    row.remark->setEnabled(marked && excused);
    row.reason->setEnabled(marked && !excused);
}

void RollCallWindow::updateCount()
{
    m_count->setText(
        QStringLiteral("عدد الطلاب: %1    المحددون: %2").arg(m_rows.size()).arg(markedCount()));
}

QList<RollStudent> RollCallWindow::marks() const
{
    // Copying m_shown keeps each student's number and name; only the mark fields are replaced from
    // the widgets.
    QList<RollStudent> students = m_shown;
    for (int r = 0; r < m_rows.size() && r < students.size(); ++r) {
        const Row &row = m_rows.at(r);
        RollMark &mark = students[r].mark;
        mark.marked = row.mark->isChecked();
        mark.excused = row.kind->currentIndex() == 0;
        mark.remark = mark.excused ? row.remark->text() : QString();
        // An excused record keeps reason 0 and its text; an unexcused one drops the text, and a
        // list with no selection (-1) counts as 0.
        mark.reasonCode = mark.excused ? 0 : std::max(0, row.reason->currentIndex());
    }
    return students;
}

int RollCallWindow::markedCount() const
{
    int marked = 0;
    for (const Row &row : m_rows)
        marked += row.mark->isChecked() ? 1 : 0;
    return marked;
}

void RollCallWindow::showMissing()
{
    m_missing->clear();
    if (!m_school)
        return;
    const RollKey key = currentKey();
    m_missingTitle->setText(key.kind == data::RecordKind::Absence
                                ? QStringLiteral("فصول لم يسجل غيابها في هذا اليوم")
                                : QStringLiteral("فصول لم يسجل تأخيرها في هذا اليوم"));
    // With an invalid day the title still follows the kind, but the list stays empty.
    if (!key.date.isValid())
        return;
    ui::attempt(m_dialogs, this, [&] {
        for (const MissingSection &m : RollCall(*m_school).missing(key.date, key.kind)) {
            auto *item = new QListWidgetItem(m.grade + QStringLiteral(" / ") + m.section);
            // The codes sit in the item's user roles so openMissing can find the grade and section
            // in the lists above.
            item->setData(Qt::UserRole, m.gradeCode);
            item->setData(Qt::UserRole + 1, m.sectionNumber);
            m_missing->addItem(item);
        }
    });
}

void RollCallWindow::openMissing()
{
    // A section of the list opens at once, as if picked in the lists above.
    QListWidgetItem *item = m_missing->currentItem();
    if (!item)
        return;
    // A grade no longer in the list ends the click without changing anything.
    const int grade = m_grade->findData(item->data(Qt::UserRole));
    if (grade < 0)
        return;
    // m_loading holds back the handlers while both lists move, so showRoll below runs once and
    // asks about unsaved marks only then.
    m_loading = true;
    m_grade->setCurrentIndex(grade);
    fillSections();
    m_section->setCurrentIndex(m_section->findData(item->data(Qt::UserRole + 1)));
    m_loading = false;
    showRoll();
}

void RollCallWindow::saveAndReload()
{
    if (!save())
        return;
    m_shownKey.reset(); // what is shown is saved: reload without asking
    showRoll();
    showMissing();
}

bool RollCallWindow::save()
{
    if (!m_school || !m_shownKey)
        return false;
    // The roll shown, which is not the day the lists say while the clerk is
    // asked on the way to another one.
    const QDate day = data::civilDate(m_shownKey->date);
    const QString dayText = data::hijriDateText(day);
    // Another school year is never meant: no confirmation lets it through.
    const data::SchoolYearSpan year = m_calendar.year();
    if (!year.contains(m_shownKey->date)) {
        m_dialogs.message(this,
                          data::outsideYearText(m_shownKey->date, year) +
                              QStringLiteral("، فلم يحفظ التحضير."),
                          QStringLiteral("خطأ"), ui::Dialogs::Icon::Critical);
        return false;
    }
    const QLocale arabic(QLocale::Arabic, QLocale::SaudiArabia);
    // Friday and Saturday need confirming; refusing saves nothing and keeps the roll shown.
    if ((day.dayOfWeek() == Qt::Friday || day.dayOfWeek() == Qt::Saturday) &&
        !m_dialogs.confirm(this,
                           QStringLiteral("يوم %1 %2 عطلة نهاية الأسبوع. هل تريد حفظ التحضير "
                                          "لهذا اليوم؟")
                               .arg(arabic.dayName(day.dayOfWeek()), dayText),
                           QStringLiteral("تأكيد"))) {
        return false;
    }
    // m_today is fixed when the window is built (or set through setToday), so a window left open
    // overnight still compares with that day.
    if (day > m_today &&
        !m_dialogs.confirm(
            this, QStringLiteral("يوم %1 لم يأت بعد. هل تريد حفظ التحضير لهذا اليوم؟").arg(dayText),
            QStringLiteral("تأكيد"))) {
        return false;
    }
    // 0 means the clerk cancelled the question about the term.
    const int term = chosenTerm();
    if (term == 0)
        return false;
    RollChanges changes;
    {
        // The wait cursor covers only the save itself; it is restored before an error box so the
        // box does not appear with a busy cursor.
        ui::WaitCursor wait;
        try {
            changes = RollCall(*m_school).save(*m_shownKey, term, marks());
        } catch (const data::AppError &e) {
            wait.restore();
            const QString lead =
                QStringLiteral("تعذر حفظ التحضير، ولم يتغير شيء في قاعدة بيانات المدرسة.");
            // A full disk gets its own wording from data::leadAndError; other failures show the
            // user text followed by any technical text.
            if (data::isDiskFull(e))
                m_dialogs.error(this, data::leadAndError(lead, e), e.technicalText());
            else
                m_dialogs.error(this, lead,
                                e.technicalText().isEmpty()
                                    ? e.userText()
                                    : e.userText() + QLatin1Char('\n') + e.technicalText());
            return false;
        }
    }
    m_dialogs.message(this,
                      changes.any() ? QStringLiteral("تم حفظ التحضير: أضيف %1، وعدل %2، وحذف %3.")
                                          .arg(changes.added)
                                          .arg(changes.changed)
                                          .arg(changes.removed)
                                    : QStringLiteral("لا تغيير في التحضير، فلم يكتب شيء."),
                      QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
    // m_shown is taken from the grid as saved, so unsaved() is false until the clerk changes a
    // mark again.
    m_shown = marks();
    return true;
}

void RollCallWindow::saveTerm2Start()
{
    // The text must read as a Hijri date and also convert to a calendar date; either failure shows
    // the format example.
    const data::HijriDate start = data::parseHijri(m_term2->text().trimmed());
    if (!start.isValid() || !data::civilDate(start).isValid()) {
        m_dialogs.message(this,
                          QStringLiteral("اكتب بداية الفصل الثاني بالأرقام: يوم/شهر/سنة هجرية، "
                                         "مثل 15/6/1448"),
                          QStringLiteral("خطأ"), ui::Dialogs::Icon::Critical);
        return;
    }
    QString notice;
    // The notice is read before saving; on failure the error is shown and the calendar keeps its
    // old start.
    if (!ui::attempt(m_dialogs, this, [&] {
            data::ProgramStore store = m_session.program();
            notice = store.notice();
            data::saveTerm2Start(store, m_session.locations().schoolCode, start);
        }))
        return;
    if (!notice.isEmpty())
        m_dialogs.message(this, notice, QStringLiteral("تنبيه"), ui::Dialogs::Icon::Warning);
    // The calendar is rebuilt from its own facts plus the new start, without reading the program
    // store again.
    data::CalendarFacts facts = m_calendar.facts();
    facts.savedTerm2Start = start;
    m_calendar = data::SchoolCalendar(std::move(facts));
    showTerm();
    m_dialogs.message(
        this,
        QStringLiteral("حفظت بداية الفصل الثاني لهذه المدرسة: %1").arg(data::hijriText(start)),
        QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

void RollCallWindow::showTerm()
{
    // The term follows the day; the clerk may change it.
    const data::DayTerm term = m_calendar.termOf(data::ummAlQuraDate(date()));
    // Terms 1 and 2 select indexes 0 and 1; a term of 0 gives index -1, which leaves no term
    // chosen and makes chosenTerm ask.
    m_term->setCurrentIndex(term.term - 1);
    m_termSource->setText(data::termSourceText(term));
    // A start the records suggest is offered for saving, in the field beside
    // its button.
    if (term.source == data::TermSource::Records && term.term2Start &&
        !m_calendar.facts().savedTerm2Start)
        m_term2->setText(data::hijriText(*term.term2Start));
}

int RollCallWindow::chosenTerm()
{
    if (m_term->currentIndex() >= 0)
        return m_term->currentIndex() + 1;
    // The default is button 2, Cancel; answers 0 and 1 are the two terms.
    const int answer = m_dialogs.choose(
        this,
        QStringLiteral("لا يعرف البرنامج الفصل الدراسي ليوم %1: لا بداية محفوظة للفصل الثاني ولا "
                       "سجلات تدل عليه. في أي فصل هذا اليوم؟")
            .arg(data::hijriText(m_shownKey->date)),
        QStringLiteral("الفصل الدراسي"), ui::Dialogs::Icon::Question,
        {data::termName(1), data::termName(2), QStringLiteral("إلغاء")}, 2);
    if (answer != 0 && answer != 1)
        return 0;
    // The answer is put in the term list, so the next save of this roll does not ask again.
    m_term->setCurrentIndex(answer);
    return answer + 1;
}

void RollCallWindow::moveTo(int row, int column)
{
    if (row < 0 || row >= m_rows.size())
        return;
    const Row &target = m_rows.at(row);
    // The Number and Name columns map to the mark, the only widget that is always enabled.
    QWidget *w = column == Kind     ? static_cast<QWidget *>(target.kind)
                 : column == Remark ? static_cast<QWidget *>(target.remark)
                 : column == Reason ? static_cast<QWidget *>(target.reason)
                                    : static_cast<QWidget *>(target.mark);
    // A disabled target falls back to the mark: moving up in the Remark column onto an unexcused
    // row lands on its checkbox.
    if (!w->isEnabled())
        w = target.mark;
    w->setFocus(Qt::OtherFocusReason);
    // The grid is scrolled by hand because it never holds the focus itself.
    m_grid->scrollTo(m_grid->model()->index(row, column));
}

bool RollCallWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return ui::FixedWindow::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    int row = -1;
    int column = Mark;
    // The whole list is scanned; since each widget belongs to one row, at most one match is found.
    for (int r = 0; r < m_rows.size(); ++r) {
        const Row &candidate = m_rows.at(r);
        if (watched == candidate.mark || watched == candidate.kind || watched == candidate.remark ||
            watched == candidate.reason) {
            row = r;
            column = watched == candidate.kind     ? Kind
                     : watched == candidate.remark ? Remark
                     : watched == candidate.reason ? Reason
                                                   : Mark;
        }
    }
    // Keys with Alt, and keys on widgets that are not row widgets, go to the base class untouched.
    if (row < 0 || (key->modifiers() & Qt::AltModifier))
        return ui::FixedWindow::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Up:
        moveTo(row - 1, column);
        return true;
    case Qt::Key_Down:
        moveTo(row + 1, column);
        return true;
    case Qt::Key_Space:
        // Space marks or unmarks wherever the row has the focus, except
        // inside the free reason where it is a blank.
        if (column == Remark)
            break;
        // After unmarking, kind, remark and reason are disabled, so the focus is put back on the
        // mark instead of on a disabled widget.
        m_rows.at(row).mark->toggle();
        if (!m_rows.at(row).mark->isChecked())
            m_rows.at(row).mark->setFocus();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On the last row Enter goes to the save button, whose autoDefault makes the next Enter
        // save.
        if (row == m_rows.size() - 1)
            m_save->setFocus(Qt::OtherFocusReason);
        else
            moveTo(row + 1, Mark);
        return true;
    default:
        break;
    }
    return ui::FixedWindow::eventFilter(watched, event);
}

QDialog *createRollCallWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              QWidget *parent)
{
    auto *window = new RollCallWindow(session, dialogs, parent);
    // openLoaded is handed the window and a call to load; the dialogs object goes with them.
    return ui::openLoaded(
        window, [window] { window->load(); }, dialogs);
}

} // namespace rollcall
