/*
 * Window for the warning list. It reads the two rule numbers and a scope (section, grade or whole
 * school) from its controls. "Show" runs refresh, which checks them, keeps the result of
 * findWarnings in m_warnings and fills the grid. Printing and export go through ReportingWindow,
 * which calls prepareReport (refresh again) and then writeTables, so the printed list is the one
 * just shown. A further button opens the guardians' notices window modally over this one.
 */
#include "WarningsWindow.h"

#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "notices/NoticesWindow.h"
#include "reports/ReportsData.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/NameColumn.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"
#include "ui/WindowParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace followup {

namespace {

// Both rule boxes start at 3 and accept at most 99, the same range and default as the command
// line's options.
ui::NumberEdit *ruleBox(const QString &name, QWidget *parent)
{
    auto *box = new ui::NumberEdit(parent);
    box->setObjectName(name);
    box->setMaximum(99);
    box->setRefill(QStringLiteral("3"));
    box->setText(QStringLiteral("3"));
    box->setAlignment(Qt::AlignCenter);
    box->setFixedWidth(50);
    return box;
}

} // namespace

WarningsWindow::WarningsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                               reports::ReportSink &sink, QWidget *parent)
    : ReportingWindow(QStringLiteral("Form13"), QStringLiteral("قائمة الإنذارات"),
                      reports::ReportId::Warnings, session, dialogs, sink, parent)
{
    const QFont bold = ui::font(QStringLiteral("Tahoma"), 10, true);
    setFont(bold);

    m_text1 = ruleBox(QStringLiteral("Text1"), this);
    m_text2 = ruleBox(QStringLiteral("Text2"), this);
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    m_combo1->setMinimumWidth(180);
    m_combo2 = new QComboBox(this);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    m_combo2->setMinimumWidth(110);
    m_check1 = new QCheckBox(QStringLiteral("جميع طلاب الصف"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    m_check2 = new QCheckBox(QStringLiteral("جميع طلاب المدرسة"), this);
    m_check2->setObjectName(QStringLiteral("Check2"));

    auto *rules = new QGridLayout;
    rules->addWidget(new QLabel(QStringLiteral("أيام الغياب بدون عذر في الفصل:"), this), 0, 0);
    rules->addWidget(m_text1, 0, 1);
    rules->addWidget(new QLabel(QStringLiteral("أيام دراسية متصلة:"), this), 1, 0);
    rules->addWidget(m_text2, 1, 1);
    rules->addWidget(new QLabel(QStringLiteral("الصف"), this), 0, 3);
    rules->addWidget(m_combo1, 0, 4);
    rules->addWidget(new QLabel(QStringLiteral("الفصل"), this), 1, 3);
    rules->addWidget(m_combo2, 1, 4);
    rules->addWidget(m_check1, 0, 5);
    rules->addWidget(m_check2, 1, 5);
    rules->setColumnMinimumWidth(2, 30);
    rules->setColumnStretch(6, 1);

    // Nine columns, one for each header label below.
    m_grid = new QTableWidget(0, 9, this);
    m_grid->setObjectName(QStringLiteral("Grid1"));
    m_grid->setFont(ui::font(QStringLiteral("Tahoma"), 10));
    // Captions in two short lines where one long one would widen a column
    // of small numbers; every column as wide as its values, the names
    // taking the rest, so the list needs no sideways scrolling.
    m_grid->setHorizontalHeaderLabels(
        {QStringLiteral("م"), QStringLiteral("اسم الطالب"), QStringLiteral("الصف"),
         QStringLiteral("الفصل"), QStringLiteral("بدون عذر\nف1"), QStringLiteral("بدون عذر\nف2"),
         QStringLiteral("أطول غياب\nمتصل"), QStringLiteral("من - إلى"),
         QStringLiteral("سبب الإنذار")});
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Column 1 is the student name, the column that takes the spare width.
    ui::fitColumns(m_grid, 1);

    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("Label2"));

    auto *show = new QPushButton(QStringLiteral("عرض"), this);
    show->setObjectName(QStringLiteral("Command1"));
    auto *print = new QPushButton(QStringLiteral("طباعة"), this);
    print->setObjectName(QStringLiteral("Command2"));
    auto *exportButton = new QPushButton(QStringLiteral("تصدير"), this);
    exportButton->setObjectName(QStringLiteral("Command3"));
    setExportButton(exportButton);
    // What the office does next: the letters to the guardians.
    auto *notices = new QPushButton(QStringLiteral("إشعارات أولياء الأمور"), this);
    notices->setObjectName(QStringLiteral("Command5"));
    auto *close = new QPushButton(QStringLiteral("خروج"), this);
    close->setObjectName(QStringLiteral("Command4"));
    auto *buttons = new QHBoxLayout;
    // With autoDefault off, no button becomes the dialog's default, so pressing Enter in a number
    // box clicks nothing.
    for (QPushButton *b : {show, print, exportButton, notices}) {
        b->setAutoDefault(false);
        b->setMinimumWidth(110);
        buttons->addWidget(b);
    }
    buttons->addWidget(m_count, 1);
    close->setAutoDefault(false);
    close->setMinimumWidth(110);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(rules);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(980, 600);

    // A new grade refills the section list. Either checkbox re-applies the scope rules to the
    // controls.
    connect(m_combo1, &QComboBox::currentIndexChanged, this, &WarningsWindow::fillSections);
    connect(m_check1, &QCheckBox::toggled, this, &WarningsWindow::scopeChanged);
    connect(m_check2, &QCheckBox::toggled, this, &WarningsWindow::scopeChanged);
    connect(show, &QPushButton::clicked, this, &WarningsWindow::refresh);
    connect(print, &QPushButton::clicked, this, &WarningsWindow::print);
    connect(exportButton, &QPushButton::clicked, this, &WarningsWindow::exportReport);
    // The notices dialog is owned by the unique_ptr and deleted once exec returns.
    connect(notices, &QPushButton::clicked, this, [this] {
        const std::unique_ptr<QDialog> window(
            notices::createNoticesWindow(m_session, m_dialogs, m_sink, this));
        window->exec();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

// Called through ReportingWindow after construction. It throws where the constructor cannot.
void WarningsWindow::load()
{
    data::Database working = m_session.working();
    // The blocker keeps the clear and refill from calling fillSections once per change.
    // fillSections is called once, explicitly, below.
    const QSignalBlocker block(m_combo1);
    m_combo1->clear();
    m_combo1->addItems(reports::gradeNames(working));
    if (m_combo1->count() > 0)
        m_combo1->setCurrentIndex(0);
    fillSections();
}

void WarningsWindow::fillSections()
{
    // It is reached from a signal, so an error is reported through the dialogs instead of being
    // thrown.
    ui::attempt(m_dialogs, this, [&] { scopeControls().fillSections(m_session.locations()); });
}

void WarningsWindow::scopeChanged()
{
    scopeControls().applyRules();
}

// The four widgets are wrapped anew on each call; the ScopeControls value holds no state of its
// own.
reports::ScopeControls WarningsWindow::scopeControls() const
{
    return {m_combo1, m_combo2, m_check1, m_check2};
}

WarningRules WarningsWindow::rules() const
{
    return {m_text1->value(), m_text2->value()};
}

// The school checkbox wins over the grade checkbox. An empty scope means the whole school, and a
// grade with an empty section means the whole grade.
WarningScope WarningsWindow::scope() const
{
    if (m_check2->isChecked())
        return {};
    if (m_check1->isChecked())
        return {m_combo1->currentText(), {}};
    return {m_combo1->currentText(), m_combo2->currentText()};
}

// Returns false when nothing was listed. prepareReport passes that result on, so a print or export
// stops there.
bool WarningsWindow::refresh()
{
    const WarningRules r = rules();
    // The boxes allow at most 99, so only the lower bound needs checking; an empty or zero box
    // gives a value below 1.
    if (r.threshold < 1 || r.consecutive < 1) {
        m_dialogs.message(this, QStringLiteral("عدد الأيام يجب أن يكون من 1 إلى 99"),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
        return false;
    }
    const WarningScope s = scope();
    // Unless the whole school is chosen, a grade is needed, and so is a section unless the whole
    // grade is chosen. For example, grade set, section empty and "whole grade" unticked is
    // refused.
    if (!m_check2->isChecked() &&
        (s.grade.isEmpty() || (!m_check1->isChecked() && s.section.isEmpty()))) {
        m_dialogs.message(this, QStringLiteral("اختر الصف والفصل، أو جميع طلاب المدرسة"),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
        return false;
    }
    // If the lookup throws, m_warnings and the grid keep the previous list.
    if (!ui::attempt(m_dialogs, this,
                     [&] { m_warnings = findWarnings(m_session.working(), r, s); }))
        return false;
    // Setting the count to zero first drops the old items, so no cell of the previous list
    // survives in the new rows.
    m_grid->setRowCount(0);
    m_grid->setRowCount(m_warnings.size());
    for (int i = 0; i < m_warnings.size(); ++i) {
        const Warning &w = m_warnings.at(i);
        m_grid->setItem(i, 0, ui::tableCell(QString::number(i + 1)));
        m_grid->setItem(i, 1, ui::tableCell(w.name.simplified(), false));
        m_grid->setItem(i, 2, ui::tableCell(w.grade));
        m_grid->setItem(i, 3, ui::tableCell(w.section));
        m_grid->setItem(i, 4, ui::tableCell(QString::number(w.unexcused1)));
        m_grid->setItem(i, 5, ui::tableCell(QString::number(w.unexcused2)));
        m_grid->setItem(i, 6, ui::tableCell(QString::number(w.longestRun)));
        // The date range is shown only for a warning that has a run. runTo is read only when
        // runFrom is set.
        m_grid->setItem(i, 7,
                        ui::tableCell(w.runFrom
                                          ? data::hijriText(*w.runFrom) + QStringLiteral(" - ") +
                                                data::hijriText(*w.runTo)
                                          : QString()));
        m_grid->setItem(i, 8, ui::tableCell(warningReason(w), false));
    }
    m_count->setText(QStringLiteral("عدد الطلاب: %1").arg(m_warnings.size()));
    return true;
}

// The scope and rules are read from the controls at print time, and the rows come from m_warnings.
// They agree because prepareReport has just run refresh with those same controls.
void WarningsWindow::writeTables(data::Database &working) const
{
    // The list printed is the one shown.
    reports::ReportRequest request{reports::ReportId::Warnings, scope()};
    request.rules = rules();
    reports::runBuilder(
        [this](const reports::ReportSource &source, const reports::ReportRequest &r) {
            return writeWarningTables(source.working, m_warnings, r.rules, r.scope);
        },
        {working}, request);
}

QDialog *createWarningsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                              reports::ReportSink &sink, QWidget *parent)
{
    return openReportingWindow(new WarningsWindow(session, dialogs, sink, parent), dialogs);
}

} // namespace followup
