/*
 * A fixed-size dialog for entering absence or lateness days for each student of a section, set up
 * by the KindSettings of its kind. The constructor builds the controls and then loads the grades.
 * Choosing a grade fills the section list, display rebuilds the row widgets from the section's
 * students, and save turns the rows into EntryRows for RecordStore and then clears the rows that
 * were saved. Every entry cell is registered in m_cells with its Cell. An event filter on each
 * cell sends Enter through enterMove and scrolls when focus arrives low in the grid. The rows sit
 * on one panel that the scroll bar value, in twips, moves upward inside m_gridArea.
 */
#include "RecordingWindow.h"

#include "RecordStore.h"
#include "data/AppError.h"
#include "data/ClassDirectory.h"
#include "data/Locations.h"
#include "data/OutputFile.h"
#include "data/SchoolSession.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringListModel>

namespace recording {

namespace {

// Grid geometry in twips: every row is one name cell high. A focused day
// cell from the first row below the view on scrolls the grid by one row.
constexpr int RowHeight = 315;
// The floor used by shrinkHeight: the grid never shrinks below five rows.
constexpr int LeastRowsInView = 5;

// Cell columns inside the grid area: x and width, twips.
constexpr int NameX = 6120, NameWidth = 2895;
// Both day columns share DaysWidth. The x values fall from the name column to the reason column,
// so the row reads right to left.
constexpr int ExcusedX = 5400, DaysWidth = 735;
constexpr int ExcusedReasonX = 3000, ExcusedReasonWidth = 2415;
constexpr int UnexcusedX = 2280;
constexpr int ReasonX = 0, ReasonWidth = 2295;

// Maximum length of the free-text excused reason.
constexpr int ReasonTextLength = 40;

// Example: indexed("Text1", 3) gives "Text1(3)", so each row's widgets get distinct object names.
QString indexed(const QString &name, int index)
{
    return name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

// Two edges of the raised frame round the buttons: top and right in white
// (Line1) or bottom and left in grey (Line2).
class FrameEdges : public QWidget
{
public:
    FrameEdges(bool light, int rightEdge, QWidget *parent)
        : QWidget(parent), m_light(light), m_rightEdge(rightEdge)
    {
        // Mouse events pass through the frame to whatever lies beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The right edge is clamped so that line is always drawn inside the widget.
        const int right = qMin(width() - 1, m_rightEdge);
        const int bottom = height() - 1;
        if (m_light) {
            p.setPen(Qt::white);
            p.drawLine(0, 0, width() - 1, 0);
            p.drawLine(right, 0, right, bottom);
        } else {
            p.setPen(QColor(128, 128, 128));
            p.drawLine(0, bottom, width() - 1, bottom);
            p.drawLine(0, 0, 0, bottom);
        }
    }

private:
    bool m_light;
    int m_rightEdge; // pixels from the frame's left edge
};

QLabel *makeLabel(const QString &name, const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QPalette pal = label->palette();
    pal.setColor(QPalette::Window, QColor(0, 64, 64));
    pal.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(pal);
    return label;
}

QComboBox *makeList(const QString &name, const QFont &font, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setFont(font);
    combo->setEditable(false);
    return combo;
}

} // namespace

// m_settings and the frame geometry come from the same settingsFor reference, so the window keeps
// its kind's settings for its lifetime.
RecordingWindow::RecordingWindow(RecordKind kind, const data::SchoolSession &session,
                                 ui::Dialogs &dialogs, QWidget *parent)
    // Escape does not close this window: only "خروج" or the close box do.
    : FixedWindow(settingsFor(kind).formName, settingsFor(kind).caption, 9630, 7200,
                  Background::Grey, Escape::Ignored, parent),
      m_settings(settingsFor(kind)), m_dialogs(dialogs)
{
    // Both models must exist before buildControls, because createRow gives each row m_reasonModel
    // and row 0 then gets m_startReasonModel.
    m_reasonModel = new QStringListModel(m_settings.reasons, this);
    m_startReasonModel = new QStringListModel(absenceReasonsWithoutEmpty(), this);

    buildControls();
    // load fills the grade and term lists, so it must come after buildControls.
    load(session);
}

RecordingWindow::~RecordingWindow() = default;

void RecordingWindow::buildControls()
{
    const QFont tahoma = ui::font(QStringLiteral("Tahoma"), 9, true);

    ui::place(makeLabel(QStringLiteral("Label7"), QStringLiteral("الصف"), tahoma, this), 8760, 360,
              735, 255);
    m_gradeList = makeList(QStringLiteral("Combo1"), tahoma, this);
    ui::setLightField(m_gradeList);
    ui::place(m_gradeList, 5880, 360, 2775, 330);

    ui::place(makeLabel(QStringLiteral("Label6"), QStringLiteral("الفصل"), tahoma, this), 4320, 360,
              1455, 255);
    m_sectionList = makeList(QStringLiteral("Combo2"), tahoma, this);
    ui::place(m_sectionList, 3120, 360, 1095, 330);

    ui::place(makeLabel(QStringLiteral("Label3"), QStringLiteral("الفصل الدراسي"), tahoma, this),
              1320, 360, 1455, 255);
    m_termList = makeList(QStringLiteral("Combo4"), tahoma, this);
    ui::place(m_termList, 120, 360, 1095, 330);

    // The frame goes under the buttons, so it is made before them.
    const int frameWidth = m_settings.frameRight - m_settings.frameLeft;
    // The frame's right edge is converted to pixels and measured from the frame's left edge, as
    // FrameEdges expects. Absence: 9255 - 120 = 9135 twips. Lateness: 9360 - 240 = 9120 twips,
    // inside a frame 9150 twips wide.
    const int rightEdge = ui::twips(m_settings.frameRightEdge - m_settings.frameLeft);
    auto *line1 = new FrameEdges(true, rightEdge, this);
    line1->setObjectName(QStringLiteral("Line1"));
    // Both edge widgets share one rectangle: the light one draws top and right, the grey one
    // bottom and left.
    ui::place(line1, m_settings.frameLeft, 840, frameWidth + 15, 735);
    auto *line2 = new FrameEdges(false, rightEdge, this);
    line2->setObjectName(QStringLiteral("Line2"));
    ui::place(line2, m_settings.frameLeft, 840, frameWidth + 15, 735);

    m_displayButton = new QPushButton(QStringLiteral("عرض"), this);
    m_displayButton->setObjectName(QStringLiteral("Command3"));
    m_displayButton->setFont(tahoma);
    ui::place(m_displayButton, 6480, 960, 1695, 495);

    m_saveButton = new QPushButton(m_settings.saveCaption, this);
    m_saveButton->setObjectName(QStringLiteral("Command1"));
    m_saveButton->setFont(tahoma);
    ui::place(m_saveButton, 3840, 960, 1455, 495);
    ui::fitCaption(m_saveButton, m_settings.saveCaption);

    m_exitButton = new QPushButton(QStringLiteral("خروج"), this);
    m_exitButton->setObjectName(QStringLiteral("Command2"));
    m_exitButton->setFont(tahoma);
    ui::place(m_exitButton, 1440, 960, 1455, 495);

    struct CheckPlace
    {
        const char16_t *caption;
        int left;
        int width;
    };
    // The four check boxes are in Column order; applyColumns reads them by index 0 to 3.
    const CheckPlace checks[] = {
        {u"بعذر", 5520, 735}, {u"السبب", 3720, 1095}, {u"بدون", 2160, 1095}, {u"السبب", 720, 1095}};
    for (int i = 0; i < 4; ++i) {
        auto *check = new QCheckBox(QString::fromUtf16(checks[i].caption), this);
        check->setObjectName(indexed(QStringLiteral("Check1"), i));
        check->setFont(tahoma);
        // Every column starts shown.
        check->setChecked(true);
        ui::place(check, checks[i].left, 1680, checks[i].width, 255);
        // Any toggle reapplies all four visibilities to every row.
        connect(check, &QCheckBox::toggled, this, &RecordingWindow::applyColumns);
        m_columnChecks.append(check);
    }

    const QFont header = ui::font(QStringLiteral("Arial"), 12, true);
    struct HeaderPlace
    {
        int index;
        const char16_t *caption;
        int left;
        int width;
    };
    const HeaderPlace headers[] = {{0, u"اسم الطالب", 6360, 2895},
                                   {1, u"بعذر", 5520, 855},
                                   {2, u"السبب", 3240, 2295},
                                   {3, u"بدون", 2400, 855},
                                   {5, u"السبب", 120, 2295}};
    for (const HeaderPlace &h : headers) {
        QLabel *label = makeLabel(indexed(QStringLiteral("Label5"), h.index),
                                  QString::fromUtf16(h.caption), header, this);
        label->setFrameShape(QFrame::Box);
        label->setLineWidth(1);
        ui::place(label, h.left, 2040, h.width, 375);
    }

    m_gridArea = new QWidget(this);
    m_gridArea->setObjectName(QStringLiteral("Picture1"));
    ui::place(m_gridArea, 120, 2400, 9135, 4575);
    m_rowsPanel = new QWidget(m_gridArea);
    m_rowsPanel->setFont(ui::font(QStringLiteral("Tahoma"), 9));
    // The panel starts one row high, holding row 0 only.
    m_rowsPanel->setGeometry(0, 0, m_gridArea->width(), ui::twips(RowHeight));

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("VScroll1"));
    m_scroll->setLayoutDirection(Qt::LeftToRight);
    // The rows follow the bar when its value is set, not while the thumb is dragged.
    m_scroll->setTracking(false);
    // The range stays 0 until a display. Values are in twips, and both step sizes are one row.
    m_scroll->setRange(0, 0);
    m_scroll->setSingleStep(RowHeight);
    m_scroll->setPageStep(RowHeight);
    ui::place(m_scroll, 9240, 2400, 255, 4575);
    // With tracking off this fires when a value is set or the thumb is released.
    connect(m_scroll, &QScrollBar::valueChanged, this, &RecordingWindow::scrollTo);

    // Row 0 is there from the start and stands for no student until a display.
    m_rows.append(createRow(0));
    // Until the first display, row 0 lists the reasons without the empty entry; display swaps in
    // the full list.
    m_rows[0].reason->setModel(m_startReasonModel);
    // Index -1 shows no reason chosen.
    m_rows[0].reason->setCurrentIndex(-1);

    connect(m_gradeList, &QComboBox::currentIndexChanged, this, &RecordingWindow::chooseGrade);
    connect(m_displayButton, &QPushButton::clicked, this, &RecordingWindow::display);
    connect(m_saveButton, &QPushButton::clicked, this, &RecordingWindow::save);
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
}

void RecordingWindow::load(const data::SchoolSession &session)
{
    try {
        // If opening the school or reading grades fails, m_school is reset. chooseGrade, display
        // and save then return at once.
        m_school.emplace(session.school());
        m_grades = data::ClassDirectory(*m_school).gradeRows();
    } catch (const data::AppError &e) {
        m_school.reset();
        m_dialogs.error(this,
                        QStringLiteral("تعذر فتح قاعدة بيانات المدرسة") + QLatin1Char('\n') +
                            e.userText(),
                        e.technicalText());
        return;
    }
    // Returning here also leaves the term list empty.
    if (m_grades.isEmpty())
        return;
    {
        // The blocker stops currentIndexChanged from calling chooseGrade while items are added;
        // the one call follows explicitly.
        const QSignalBlocker blocker(m_gradeList);
        for (const data::ClassChoice &grade : std::as_const(m_grades))
            m_gradeList->addItem(grade.name);
        m_gradeList->setCurrentIndex(0);
    }
    chooseGrade(0);
    m_termList->addItems({QStringLiteral("1"), QStringLiteral("2")});
    m_termList->setCurrentIndex(0);
}

void RecordingWindow::chooseGrade(int index)
{
    // Index -1, which a cleared combo box reports, is ignored.
    if (!m_school || index < 0 || index >= m_grades.size())
        return;
    QList<data::ClassChoice> sections;
    try {
        sections = data::ClassDirectory(*m_school).sections(m_grades.at(index).code.toLongLong());
    } catch (const data::AppError &e) {
        m_dialogs.error(this,
                        QStringLiteral("تعذر قراءة فصول الصف") + QLatin1Char('\n') + e.userText(),
                        e.technicalText());
        return;
    }
    // A grade without sections leaves the list as it was.
    if (sections.isEmpty())
        return;
    // m_sections is replaced only after a successful, non-empty read, so it stays index-aligned
    // with the section combo box.
    m_sections = sections;
    m_sectionList->clear();
    for (const data::ClassChoice &section : std::as_const(m_sections))
        m_sectionList->addItem(section.name);
    m_sectionList->setCurrentIndex(0);
}

RecordingWindow::Row RecordingWindow::createRow(int r)
{
    // Built once and shared by the day cells of every row.
    static const QFont daysFont = ui::font(QStringLiteral("Tahoma"), 9, true);
    // Example: row 3 starts 945 twips down the panel.
    const int top = r * RowHeight;
    Row row;

    row.name = new QLineEdit(m_rowsPanel);
    row.name->setObjectName(indexed(QStringLiteral("Text5"), r));
    row.name->setReadOnly(true);
    // The name cell takes focus only by mouse, not by Tab.
    row.name->setFocusPolicy(Qt::ClickFocus);
    row.name->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    ui::place(row.name, NameX, top, NameWidth, RowHeight);

    auto makeDays = [&](const QString &name, int x) {
        auto *days = new ui::NumberEdit(m_rowsPanel);
        days->setObjectName(indexed(name, r));
        days->setMaximum(99); // two digits at most
        days->setFont(daysFont);
        days->setAlignment(Qt::AlignCenter);
        days->setText(QStringLiteral("0"));
        ui::place(days, x, top, DaysWidth, RowHeight);
        // The filter is needed for Enter movement and for scrolling on focus.
        days->installEventFilter(this);
        return days;
    };

    row.excused = makeDays(QStringLiteral("Text1"), ExcusedX);

    row.excusedReason = new QLineEdit(m_rowsPanel);
    row.excusedReason->setObjectName(indexed(QStringLiteral("Text3"), r));
    row.excusedReason->setMaxLength(ReasonTextLength);
    row.excusedReason->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    // A reason cell stays disabled until its day count is non-zero (see dayChanged).
    row.excusedReason->setEnabled(false);
    ui::place(row.excusedReason, ExcusedReasonX, top, ExcusedReasonWidth, RowHeight);
    row.excusedReason->installEventFilter(this);

    row.unexcused = makeDays(QStringLiteral("Text2"), UnexcusedX);

    row.reason = new QComboBox(m_rowsPanel);
    row.reason->setObjectName(indexed(QStringLiteral("Combo5"), r));
    row.reason->setEditable(false);
    row.reason->setModel(m_reasonModel);
    row.reason->setCurrentIndex(-1);
    row.reason->setEnabled(false);
    ui::place(row.reason, ReasonX, top, ReasonWidth, RowHeight);
    row.reason->installEventFilter(this);

    // The name cell is not registered, so eventFilter passes its events straight to QDialog.
    m_cells.insert(row.excused, {Column::ExcusedDays, r});
    m_cells.insert(row.excusedReason, {Column::ExcusedReason, r});
    m_cells.insert(row.unexcused, {Column::UnexcusedDays, r});
    m_cells.insert(row.reason, {Column::UnexcusedReason, r});

    // Plain pointer copies are captured, because row is a local value that is returned by copy.
    ui::NumberEdit *excused = row.excused;
    ui::NumberEdit *unexcused = row.unexcused;
    QWidget *excusedReason = row.excusedReason;
    QWidget *reason = row.reason;
    // setText from resetRow or save also fires textChanged, so zeroing a day count disables its
    // reason cell.
    connect(excused, &QLineEdit::textChanged, this,
            [this, excused, excusedReason] { dayChanged(excused, excusedReason); });
    connect(unexcused, &QLineEdit::textChanged, this,
            [this, unexcused, reason] { dayChanged(unexcused, reason); });
    return row;
}

void RecordingWindow::destroyRow(const Row &row)
{
    // The name cell is also removed from m_cells; it was never in it, so that removal does
    // nothing.
    const QList<QWidget *> cells{row.name, row.excused, row.excusedReason, row.unexcused,
                                 row.reason};
    for (QWidget *cell : cells) {
        m_cells.remove(cell);
        delete cell;
    }
}

// The reason index is left alone; callers set it afterwards.
void RecordingWindow::resetRow(Row &row)
{
    // The start state of a row: no days, no reason, reason cells disabled.
    row.excused->setText(QStringLiteral("0"));
    row.unexcused->setText(QStringLiteral("0"));
    row.excusedReason->clear();
    row.excusedReason->setEnabled(false);
    row.reason->setEnabled(false);
    row.hasStudent = false;
    row.number.clear();
    row.name->clear();
    row.name->setToolTip(QString());
}

void RecordingWindow::dayChanged(ui::NumberEdit *day, QWidget *reason)
{
    // setText runs this function again with "0", which then takes the zero branch below.
    if (day->text().isEmpty()) {
        day->setText(QStringLiteral("0")); // comes back here with "0"
        return;
    }
    if (day->value() != 0) {
        reason->setEnabled(true);
    } else {
        // Selecting the 0 lets the next digit typed replace it.
        day->selectAll();
        reason->setEnabled(false);
    }
}

void RecordingWindow::display()
{
    if (!m_school)
        return;
    // An index of -1 or out of range is passed on as code 0.
    const int grade = m_gradeList->currentIndex();
    const int section = m_sectionList->currentIndex();
    QList<data::ClassStudent> students;
    try {
        students = data::ClassDirectory(*m_school).students(
            grade >= 0 && grade < m_grades.size() ? m_grades.at(grade).code.toLongLong() : 0,
            section >= 0 && section < m_sections.size() ? m_sections.at(section).code.toLongLong()
                                                        : 0);
        // The students are sorted again by display name before the rows are filled.
        data::sortByDisplayName(students);
    } catch (const data::AppError &e) {
        m_dialogs.error(this,
                        QStringLiteral("تعذر قراءة طلاب الفصل") + QLatin1Char('\n') + e.userText(),
                        e.technicalText());
        return;
    }

    // The rows are built out of sight and shown at once, so the new widgets
    // are laid out and painted in one go.
    m_rowsPanel->hide();
    // Row 0's widgets are kept and reused; every other row is destroyed.
    while (m_rows.size() > 1)
        destroyRow(m_rows.takeLast());

    Row &first = m_rows[0];
    resetRow(first);
    // The first display moves row 0 from the start list to the full reason list.
    if (first.reason->model() != m_reasonModel)
        first.reason->setModel(m_reasonModel);
    first.reason->setCurrentIndex(-1);

    const int n = int(students.size());
    m_rows.reserve(qMax(n, 1));
    for (int r = 0; r < n; ++r) {
        // An empty section leaves only row 0, with hasStudent false, so save skips it.
        if (r > 0)
            m_rows.append(createRow(r));
        Row &row = m_rows[r];
        ui::showElided(row.name, students.at(r).displayName);
        row.hasStudent = true;
        row.number = students.at(r).number;
    }
    // The panel is n rows tall, at least one. Example: 20 students gives 6300 twips.
    m_rowsPanel->resize(m_gridArea->width(), ui::twips(qMax(n, 1) * RowHeight));

    {
        const QSignalBlocker blocker(m_scroll);
        // The maximum is (n-1) rows, so the last row can reach the top. Example: 20 students gives
        // 5985.
        m_scroll->setRange(0, qMax(n - 1, 0) * RowHeight);
        m_scroll->setValue(0);
    }
    // The blocker kept valueChanged silent, so the rows are moved here directly.
    scrollTo(0);
    // New rows take the columns' current check-box states.
    applyColumns();
    m_rowsPanel->show();
}

// Shrinks the grid by the number of rows that covers pixels, rounded up, but not below
// LeastRowsInView rows. The window shrinks by the same amount. Example with 21-pixel rows: 30
// pixels means 2 rows, 42 pixels less.
void RecordingWindow::shrinkHeight(int pixels)
{
    const int row = ui::twips(RowHeight);
    const int rows = (pixels + row - 1) / row;
    const int height = qMax(LeastRowsInView * row, m_gridArea->height() - rows * row);
    const int less = m_gridArea->height() - height;
    // Nothing changes when the grid is already at or below the floor.
    if (less <= 0)
        return;
    m_gridArea->resize(m_gridArea->width(), height);
    m_scroll->resize(m_scroll->width(), height);
    setFixedSize(width(), this->height() - less);
}

void RecordingWindow::scrollTo(int value)
{
    // The value is in twips, converted to pixels; the panel moves up by that much.
    m_rowsPanel->move(0, -ui::twips(value));
}

void RecordingWindow::applyColumns()
{
    const bool excused = m_columnChecks.at(0)->isChecked();
    const bool excusedReason = m_columnChecks.at(1)->isChecked();
    const bool unexcused = m_columnChecks.at(2)->isChecked();
    const bool reason = m_columnChecks.at(3)->isChecked();
    for (const Row &row : std::as_const(m_rows)) {
        row.excused->setVisible(excused);
        row.excusedReason->setVisible(excusedReason);
        row.unexcused->setVisible(unexcused);
        row.reason->setVisible(reason);
    }
}

void RecordingWindow::save()
{
    if (!m_school)
        return;
    // The term is read from the combo text, "1" or "2".
    const int term = m_termList->currentText().toInt();
    QList<EntryRow> entries;
    entries.reserve(m_rows.size());
    for (Row &row : m_rows) {
        EntryRow entry;
        entry.hasStudent = row.hasStudent;
        entry.number = row.number;
        entry.excusedDays = row.excused->value();
        entry.excusedReason = row.excusedReason->text();
        entry.unexcusedDays = row.unexcused->value();
        entry.reasonIndex = row.reason->currentIndex();
        // Unexcused days without a reason are saved with the empty entry, which
        // the row then shows as chosen.
        if (entry.hasStudent && entry.unexcusedDays > 0 && entry.reasonIndex < 0) {
            // Index 0 is the empty entry of m_reasonModel.
            row.reason->setCurrentIndex(0);
            entry.reasonIndex = 0;
        }
        entries.append(entry);
    }

    SaveResult result;
    try {
        // On AppError nothing is stored, and the rows keep what was typed so the user can try
        // again.
        result = RecordStore(*m_school, m_settings.kind).save(entries, term);
    } catch (const data::AppError &e) {
        m_dialogs.error(this,
                        data::leadAndError(QStringLiteral("لم تتم الإضافة، ولم يُحفظ أي سجل"), e),
                        e.technicalText());
        return;
    }
    // The saved days are in the database now; a second press must not add them
    // again. Their reasons go with them, so no old reason waits greyed out for
    // the next numbers typed.
    for (int r : std::as_const(result.savedRows)) {
        Row &row = m_rows[r];
        row.excused->setText(QStringLiteral("0"));
        row.unexcused->setText(QStringLiteral("0"));
        row.excusedReason->clear();
        row.excusedReason->setEnabled(false);
        row.reason->setCurrentIndex(-1);
        row.reason->setEnabled(false);
    }
    // %1 gets the excused total and %2 the unexcused total.
    m_dialogs.message(this, m_settings.savedText.arg(result.excused).arg(result.unexcused),
                      QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

// Returns null for a row outside m_rows.
QWidget *RecordingWindow::cellWidget(Cell cell) const
{
    if (cell.row < 0 || cell.row >= m_rows.size())
        return nullptr;
    const Row &row = m_rows.at(cell.row);
    switch (cell.column) {
    case Column::ExcusedDays:
        return row.excused;
    case Column::ExcusedReason:
        return row.excusedReason;
    case Column::UnexcusedDays:
        return row.unexcused;
    case Column::UnexcusedReason:
        return row.reason;
    }
    return nullptr;
}

void RecordingWindow::enter(Cell from)
{
    auto visible = [this](Cell cell) {
        const QWidget *w = cellWidget(cell);
        // isHidden tests only an explicit hide (the column check box), so cells scrolled out of
        // view still count as shown.
        return w && !w->isHidden();
    };
    auto enabled = [this](Cell cell) {
        const QWidget *w = cellWidget(cell);
        return w && w->isEnabled();
    };
    const EnterMove move = enterMove(from, rowCount(), visible, enabled);
    if (!move.target)
        return;
    if (move.chooseFirstReason)
        m_rows[move.target->row].reason->setCurrentIndex(1);
    // enterMove checked the range, so cellWidget returns a widget here.
    cellWidget(*move.target)->setFocus(Qt::OtherFocusReason);
}

bool RecordingWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Widgets that are not entry cells get the default handling.
    const auto cell = m_cells.constFind(watched);
    if (cell == m_cells.cend())
        return QDialog::eventFilter(watched, event);

    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            enter(*cell);
            // Returning true consumes Enter, so neither the cell nor the dialog acts on it.
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        const bool dayCell =
            cell->column == Column::ExcusedDays || cell->column == Column::UnexcusedDays;
        // Arriving in a day cell of the lower rows brings the grid up by one row;
        // coming back to the window is no arrival.
        const int firstRowBelowView = m_gridArea->height() / ui::twips(RowHeight);
        // Popup focus is also excluded, so closing a reason list does not scroll.
        if (dayCell && cell->row >= firstRowBelowView && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason)
            m_scroll->setValue(qMin(m_scroll->value() + RowHeight, m_scroll->maximum()));
    }
    // Focus and key events also reach the default handling after this.
    return QDialog::eventFilter(watched, event);
}

void RecordingWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter outside the entry cells presses no button: the dialog's default
    // button would display anew and drop everything typed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    // Other keys go to FixedWindow, which ignores Escape for this window.
    FixedWindow::keyPressEvent(event);
}

} // namespace recording
