/*
 * Implements the notices form. The constructor only builds and wires the widgets; `load` then
 * fills in the saved levels, the current term and the grades, and lists the notices due. `refresh`
 * recomputes `m_due` from the levels as stored and rebuilds the grid with one checkable row per
 * entry, so grid row i always describes `m_due[i]`. `picked` relies on that pairing, and both the
 * preview and the PDF path send only the checked notices. Each action opens its own `ProgramStore`
 * and passes it to `tellStore`, and the register is written only after the letters reach a printer
 * or a file.
 */
#include "NoticesWindow.h"

#include "reports/ScopeControls.h"
#include "ui/WindowParts.h"

#include "data/AppError.h"
#include "data/ArabicText.h"
#include "data/Database.h"
#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"
#include "data/WorkingSchema.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportSink.h"
#include "reports/ReportsData.h"
#include "ui/Dialogs.h"
#include "ui/NameColumn.h"
#include "ui/NumberEdit.h"
#include "ui/Remembered.h"
#include "ui/Style.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace notices {

namespace {

// Empty unless both ends of the run are known; for example, a four-day run becomes "4 (from -
// to)", with each end formatted by `hijriText`.
QString runText(const DueNotice &n)
{
    if (!n.runFrom || !n.runTo)
        return {};
    return QStringLiteral("%1 (%2 - %3)")
        .arg(n.runDays)
        .arg(data::hijriText(*n.runFrom), data::hijriText(*n.runTo));
}

} // namespace

// Nothing is read from the session here; `load` does that. The constructor ends with
// `scopeChanged` so the scope rules apply to the initial state, in which "whole school" is
// checked.
NoticesWindow::NoticesWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             reports::ReportSink &sink, QWidget *parent)
    : FixedWindow(QStringLiteral("Form16"), QStringLiteral("إشعارات أولياء الأمور"),
                  Background::Grey, Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs), m_sink(sink)
{
    setFont(ui::font(QStringLiteral("Tahoma"), 10, true));

    // The levels, in their fixed order.
    auto *levels = new QGridLayout;
    const QStringList captions{QStringLiteral("الإشعار الأول عند"),
                               QStringLiteral("الإشعار الثاني عند"), QStringLiteral("التعهد عند"),
                               QStringLiteral("الغياب المتصل عند")};
    // Box i stands for `NoticeLevel(i + 1)` in `load` and for the i-th field of `NoticeLevels` in
    // `shownLevels`: first, second, pledge, then consecutive days. The maximum of 99 matches the
    // range that `saveLevels`' warning states.
    for (int i = 0; i < 4; ++i) {
        auto *box = new ui::NumberEdit(this);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        box->setMaximum(99);
        box->setAlignment(Qt::AlignCenter);
        box->setFixedWidth(50);
        m_level[i] = box;
        // Each level takes two grid columns, the caption at 2i and the box at 2i+1, so row 0 spans
        // columns 0–7. Row 1 gives the note columns 0–5 and the save button columns 6–7.
        levels->addWidget(new QLabel(captions.at(i), this), 0, 2 * i);
        levels->addWidget(box, 0, 2 * i + 1);
    }
    levels->addWidget(new QLabel(QStringLiteral("يوماً بدون عذر في الفصل؛ أيام متصلة"), this), 1, 0,
                      1, 6);
    auto *saveLevels = new QPushButton(QStringLiteral("حفظ المستويات"), this);
    saveLevels->setObjectName(QStringLiteral("Command5"));
    saveLevels->setAutoDefault(false);
    levels->addWidget(saveLevels, 1, 6, 1, 2);

    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setMinimumWidth(170);
    m_combo2 = new QComboBox(this);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->setMinimumWidth(100);
    m_check1 = new QCheckBox(QStringLiteral("جميع طلاب الصف"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check2 = new QCheckBox(QStringLiteral("جميع طلاب المدرسة"), this);
    m_check2->setObjectName(QStringLiteral("Check2"));
    // Because "whole school" starts checked, `filter` leaves grade and section empty until the
    // user unchecks it.
    m_check2->setChecked(true);
    m_combo3 = new QComboBox(this);
    m_combo3->setObjectName(QStringLiteral("Combo3"));
    m_combo3->addItems({data::termName(1), data::termName(2)});
    m_combo4 = new QComboBox(this);
    m_combo4->setObjectName(QStringLiteral("Combo4"));
    m_combo4->addItem(QStringLiteral("كل الإشعارات"));
    // Each level's item carries its enum number as data. Item 0 has no data and means every level,
    // which is why `filter` looks at the index rather than the data.
    for (NoticeLevel l :
         {NoticeLevel::First, NoticeLevel::Second, NoticeLevel::Pledge, NoticeLevel::Run})
        m_combo4->addItem(noticeLevelTitle(l), int(l));

    auto *scope = new QGridLayout;
    scope->addWidget(new QLabel(QStringLiteral("الصف"), this), 0, 0);
    scope->addWidget(m_combo1, 0, 1);
    scope->addWidget(new QLabel(QStringLiteral("الفصل"), this), 1, 0);
    scope->addWidget(m_combo2, 1, 1);
    scope->addWidget(m_check1, 0, 2);
    scope->addWidget(m_check2, 1, 2);
    scope->addWidget(new QLabel(QStringLiteral("الفصل الدراسي"), this), 0, 3);
    scope->addWidget(m_combo3, 0, 4);
    scope->addWidget(new QLabel(QStringLiteral("الإشعار"), this), 1, 3);
    scope->addWidget(m_combo4, 1, 4);
    scope->setColumnStretch(5, 1);

    // There are eight columns. Column 0 holds the running number and the check box that `picked`
    // and `pickAll` read.
    m_grid = new QTableWidget(0, 8, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setFont(ui::font(QStringLiteral("Tahoma"), 10));
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("م"), QStringLiteral("اسم الطالب"), QStringLiteral("الصف"),
         QStringLiteral("الفصل"), QStringLiteral("الإشعار المستحق"), QStringLiteral("بدون عذر"),
         QStringLiteral("الغياب المتصل"), QStringLiteral("أيام الغياب")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui::fitColumns(m_grid, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label1"));
    // Shown over the list while the register is one made anew after a
    // damaged one was kept aside: a notice listed may have been sent.
    m_lost = new QLabel(this);
    m_lost->setObjectName(QStringLiteral("LabelLost"));
    m_lost->setWordWrap(true);
    m_lost->setStyleSheet(QStringLiteral("color: #a00000; font-weight: bold"));
    m_lost->hide();

    const auto button = [this](const QString &name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        b->setMinimumWidth(100);
        return b;
    };
    QPushButton *show = button(QStringLiteral("Command1"), QStringLiteral("عرض"));
    QPushButton *all = button(QStringLiteral("Command2"), QStringLiteral("تحديد الكل"));
    QPushButton *none = button(QStringLiteral("Command6"), QStringLiteral("إلغاء التحديد"));
    QPushButton *print = button(QStringLiteral("Command3"), QStringLiteral("معاينة وطباعة"));
    QPushButton *pdf = button(QStringLiteral("Command4"), QStringLiteral("حفظ PDF"));
    QPushButton *reg = button(QStringLiteral("Command7"), QStringLiteral("سجل الإشعارات"));
    QPushButton *close = button(QStringLiteral("Command8"), QStringLiteral("خروج"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {show, all, none, print, pdf, reg})
        buttons->addWidget(b);
    buttons->addWidget(m_count, 1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(levels);
    layout->addLayout(scope);
    layout->addWidget(m_lost);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1000, 620);

    // A change of grade refills the section list. `load` blocks this signal while it fills the
    // grades, then calls `fillSections` once itself.
    connect(m_combo1, &QComboBox::currentIndexChanged, this, &NoticesWindow::fillSections);
    connect(m_check1, &QCheckBox::toggled, this, &NoticesWindow::scopeChanged);
    connect(m_check2, &QCheckBox::toggled, this, &NoticesWindow::scopeChanged);
    connect(saveLevels, &QPushButton::clicked, this, &NoticesWindow::saveLevels);
    connect(show, &QPushButton::clicked, this, &NoticesWindow::refresh);
    connect(all, &QPushButton::clicked, this, [this] { pickAll(true); });
    connect(none, &QPushButton::clicked, this, [this] { pickAll(false); });
    connect(print, &QPushButton::clicked, this, &NoticesWindow::previewLetters);
    connect(pdf, &QPushButton::clicked, this, &NoticesWindow::saveLetters);
    connect(reg, &QPushButton::clicked, this, &NoticesWindow::printRegister);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    scopeChanged();
}

NoticesWindow::~NoticesWindow() = default;

// Called with every store this window opens, so any notice the store carries is shown before the
// action goes on.
void NoticesWindow::tellStore(const data::ProgramStore &store)
{
    if (!store.notice().isEmpty())
        m_dialogs.message(this, store.notice(), QStringLiteral("تنبيه"),
                          ui::Dialogs::Icon::Warning);
}

// Exceptions are not caught here; `createNoticesWindow` runs this through `ui::openLoaded`. Levels
// come from the store and fall back to the defaults until they are set.
void NoticesWindow::load()
{
    const data::Database working = m_session.working();
    const data::ProgramStore store = m_session.program();
    tellStore(store);
    const NoticeLevels levels = readNoticeLevels(store, m_session.locations().schoolCode);
    for (int i = 0; i < 4; ++i) {
        const int v = levels.threshold(NoticeLevel(i + 1));
        m_level[i]->setText(QString::number(v));
        m_level[i]->setRefill(QString::number(v));
    }
    // `currentTerm` is 1-based and returns 1 when the calendar cannot tell, so the combo lands on
    // index 0 in that case.
    m_combo3->setCurrentIndex(currentTerm(m_session.calendar(), QDate::currentDate()) - 1);
    {
        // The blocker stops `clear` and `addItems` from firing `fillSections` once per change; the
        // single call below fills the sections for the final grade.
        const QSignalBlocker block(m_combo1);
        m_combo1->clear();
        m_combo1->addItems(reports::gradeNames(working));
    }
    fillSections();
    refresh();
}

void NoticesWindow::fillSections()
{
    ui::attempt(m_dialogs, this, [&] { scopeControls().fillSections(m_session.locations()); });
}

void NoticesWindow::scopeChanged()
{
    scopeControls().applyRules();
}

reports::ScopeControls NoticesWindow::scopeControls() const
{
    return {m_combo1, m_combo2, m_check1, m_check2};
}

// Aggregate order follows the fields of `NoticeLevels`: first, second, pledge, consecutive.
NoticeLevels NoticesWindow::shownLevels() const
{
    return {m_level[0]->value(), m_level[1]->value(), m_level[2]->value(), m_level[3]->value()};
}

// Whole school gives an empty scope, whole grade gives the grade only, and otherwise both grade
// and section are set. The term is the combo index plus one, so index 0 is term 1.
NoticeFilter NoticesWindow::filter() const
{
    NoticeFilter f;
    if (!m_check2->isChecked()) {
        f.scope.grade = m_combo1->currentText();
        if (!m_check1->isChecked())
            f.scope.section = m_combo2->currentText();
    }
    f.term = m_combo3->currentIndex() + 1;
    if (m_combo4->currentIndex() > 0)
        f.level = NoticeLevel(m_combo4->currentData().toInt());
    return f;
}

// Levels are checked before writing because `writeNoticeLevels` requires valid ones. The list is
// refreshed only after the write succeeds, since `refresh` reads the stored levels and not the
// boxes.
void NoticesWindow::saveLevels()
{
    const NoticeLevels levels = shownLevels();
    if (!levels.isValid()) {
        m_dialogs.message(this,
                          QStringLiteral("أيام الإشعار الأول أقل من أيام الإشعار الثاني، وهذه أقل "
                                         "من أيام التعهد، وكلها من 1 إلى 99"),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
        return;
    }
    if (!ui::attempt(m_dialogs, this, [&] {
            data::ProgramStore store = m_session.program();
            tellStore(store);
            writeNoticeLevels(store, m_session.locations().schoolCode, levels);
        }))
        return;
    refresh();
}

bool NoticesWindow::refresh()
{
    const NoticeFilter f = filter();
    // For example, with a grade chosen, "whole grade" unchecked and no section, the user is warned
    // and false is returned. `m_due` and the grid keep their previous rows.
    if (!m_check2->isChecked() &&
        (f.scope.grade.isEmpty() || (!m_check1->isChecked() && f.scope.section.isEmpty()))) {
        m_dialogs.message(this, QStringLiteral("اختر الصف والفصل، أو جميع طلاب المدرسة"),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
        return false;
    }
    try {
        ui::WaitCursor wait;
        const data::ProgramStore store = m_session.program();
        tellStore(store);
        // The red label is shown exactly while the store reports a lost register, and it is
        // cleared again once that text is empty.
        const QString lost = store.lostRegisterWarning();
        m_lost->setText(lost);
        m_lost->setVisible(!lost.isEmpty());
        // The levels as saved: the list never follows numbers typed but not saved.
        m_due = findDueNotices(m_session.working(), store, m_session.locations().schoolCode,
                               readNoticeLevels(store, m_session.locations().schoolCode), f);
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
        return false;
    }
    // Setting the count to 0 first drops every old row's items, so each row below gets fresh
    // items. Every new row starts checked.
    m_grid->setRowCount(0);
    m_grid->setRowCount(int(m_due.size()));
    for (int i = 0; i < m_due.size(); ++i) {
        const DueNotice &n = m_due.at(i);
        QTableWidgetItem *number = ui::tableCell(QString::number(i + 1));
        number->setFlags(number->flags() | Qt::ItemIsUserCheckable);
        number->setCheckState(Qt::Checked);
        m_grid->setItem(i, 0, number);
        m_grid->setItem(i, 1, ui::tableCell(n.name.simplified(), false));
        m_grid->setItem(i, 2, ui::tableCell(n.grade));
        m_grid->setItem(i, 3, ui::tableCell(n.section));
        m_grid->setItem(i, 4, ui::tableCell(noticeLevelTitle(n.level), false));
        m_grid->setItem(i, 5, ui::tableCell(QString::number(n.unexcused)));
        m_grid->setItem(i, 6, ui::tableCell(runText(n)));
        m_grid->setItem(i, 7, ui::tableCell(QString::number(n.absences)));
    }
    m_count->setText(QStringLiteral("الإشعارات المستحقة: %1").arg(m_due.size()));
    return true;
}

QList<DueNotice> NoticesWindow::picked() const
{
    QList<DueNotice> out;
    // The index pairs grid rows with `m_due`. Stopping at the shorter of the two keeps i valid for
    // both, and `refresh` sets column 0 on every row it creates.
    for (int i = 0; i < m_due.size() && i < m_grid->rowCount(); ++i) {
        if (m_grid->item(i, 0)->checkState() == Qt::Checked)
            out << m_due.at(i);
    }
    return out;
}

void NoticesWindow::pickAll(bool on)
{
    for (int i = 0; i < m_grid->rowCount(); ++i)
        m_grid->item(i, 0)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The issue date is today's Umm al-Qura date, and the year comes from the working database. A
// failure is reported as "printed but not recorded" and is not rethrown, so the caller carries on
// either way.
void NoticesWindow::record(const QList<DueNotice> &notices, const QString &destination)
{
    try {
        data::ProgramStore store = m_session.program();
        tellStore(store);
        const QString year = data::schoolYear(m_session.working());
        recordNotices(store, m_session.locations().schoolCode, year, notices,
                      data::ummAlQuraDate(QDate::currentDate()), destination);
    } catch (const data::AppError &e) {
        m_dialogs.error(this,
                        QStringLiteral("طبعت الخطابات لكن تعذر تسجيلها في سجل الإشعارات.\n") +
                            e.userText(),
                        e.technicalText());
    }
}

// The letters' table is filled in the working database before rendering, because the template
// reads the letters from there.
void NoticesWindow::previewLetters()
{
    const QList<DueNotice> notices = picked();
    if (notices.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("اختر طالباً واحداً على الأقل"),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
        return;
    }
    std::unique_ptr<reports::ReportDocument> doc;
    try {
        ui::WaitCursor wait;
        data::Database working = m_session.working();
        writeNoticeTables(working, notices);
        doc = reports::ReportEngine(m_session.locations().workingDbPath())
                  .render(m_session.locations().templatePath(
                      reports::templateOf(reports::ReportId::NoticeLetters)));
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
        return;
    }
    // Printed or saved more than once from one preview, the letters are one
    // issue: recorded the first time only.
    bool recorded = false;
    reports::LetterHooks hooks;
    hooks.delivered = [&](const QString &file, const QString &printer) {
        if (recorded)
            return;
        recorded = true;
        // The register keeps the file path when the letters were saved, and otherwise the
        // printer's destination text.
        record(notices, file.isEmpty() ? printerDestination(printer) : file);
    };
    // A file of recorded letters is never written over, from here either.
    hooks.checkDestination = [this](const QString &file) {
        try {
            return recordedFileRefusal(m_session.program(), file);
        } catch (const data::AppError &e) {
            return e.userText();
        }
    };
    m_sink.showLetters(std::move(doc), hooks, this);
    // After a recorded delivery the list is rebuilt, so notices just issued drop out of it.
    if (recorded)
        refresh();
}

void NoticesWindow::saveLetters()
{
    const QList<DueNotice> notices = picked();
    if (notices.isEmpty()) {
        m_dialogs.message(this, QStringLiteral("اختر طالباً واحداً على الأقل"),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
        return;
    }
    QString path = m_dialogs.saveFile(
        this, QStringLiteral("حفظ PDF"),
        QDir(ui::remembered::saveFolder()).filePath(QStringLiteral("إشعارات.pdf")),
        {QStringLiteral("PDF (*.pdf)")});
    if (path.isEmpty())
        return;
    // The extension check ignores case: "x.PDF" is kept as it is, while "x" becomes "x.pdf".
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        ui::WaitCursor wait;
        data::ProgramStore store = m_session.program();
        tellStore(store);
        // Recording is on, and no progress callback is passed, so the save cannot be stopped
        // partway. The folder is remembered and success is reported only if no error was thrown.
        saveNoticeLetters(m_session, store, notices, path, true, QDate::currentDate());
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
        return;
    }
    ui::remembered::rememberSavedFile(path);
    m_dialogs.message(this,
                      QStringLiteral("حُفظت الخطابات (عددها %1) في الملف %2 وسُجلت في سجل الإشعارات")
                          .arg(notices.size())
                          .arg(data::pathText(path)),
                      QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
    refresh();
}

// The register's term follows the term combo, not the list shown. The first attempt builds the
// register table in the working database, and only if that succeeds does the second deliver it as
// a preview.
void NoticesWindow::printRegister()
{
    const int term = m_combo3->currentIndex() + 1;
    if (!ui::attempt(m_dialogs, this, [&] {
            const data::ProgramStore store = m_session.program();
            tellStore(store);
            data::Database working = m_session.working();
            reports::ReportRequest request{reports::ReportId::NoticeRegister};
            request.term = term;
            reports::runBuilder(buildRegister, {working, &m_session}, request);
        }))
        return;
    ui::attempt(m_dialogs, this, [&] {
        m_sink.deliver(reports::FilledReport::inWorking(m_session.locations(),
                                                        reports::ReportId::NoticeRegister),
                       reports::OutputKind::Preview, this);
    });
}

// The window is built with nothing loaded; `load`, which may throw, is handed to `ui::openLoaded`
// together with the dialogs.
QDialog *createNoticesWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             reports::ReportSink &sink, QWidget *parent)
{
    auto *window = new NoticesWindow(session, dialogs, sink, parent);
    return ui::openLoaded(
        window, [window] { window->load(); }, dialogs);
}

} // namespace notices
