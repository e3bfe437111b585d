/*
 * Builds and runs the absence reports dialog: a frame for the two terms' study days with an
 * edit/save button, grade and section combos with whole-grade and whole-school check boxes, and
 * buttons for the ratio reports, the monthly sheets and the annual record. createReportsWindow
 * constructs the window and then calls load, which fills the grades, reads saved study days and
 * selects the first grade so its sections appear. Ratio reports need saved, nonzero days
 * (m_daysSaved); they fill the report in the working database and then deliver it to the sink as a
 * preview. Every report reads the scope from the widgets at the moment of the click.
 */
#include "ReportsWindows.h"

#include "RatioReport.h"
#include "ReportCatalogue.h"
#include "ReportDocument.h"
#include "ReportSink.h"

#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "reportlist/ReportList.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

namespace reports {

namespace {

// kEdit and kSave are also the state of the days frame: editOrSaveDays and runRatioReport compare
// Command1's caption with kEdit to tell whether the boxes are locked.
const QString kEdit = QStringLiteral("تعديل");
const QString kSave = QStringLiteral("حفظ");

// Tahoma 9.75 bold: the frame, its labels and boxes, the lists and check boxes.
QFont formFont()
{
    // The size passed to ui::font is replaced by the fractional 9.75 on the next line.
    QFont f = ui::font(QStringLiteral("Tahoma"), 10, true);
    f.setPointSizeF(9.75);
    return f;
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(formFont());
    // AlignAbsolute keeps AlignRight meaning the right edge even if the layout direction is
    // right-to-left.
    label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    return label;
}

QPushButton *addButton(QWidget *parent, const QString &name, const QString &caption, int left,
                       int top, int width, int height)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
    // With autoDefault off, pressing Enter in the dialog does not click whichever button last had
    // focus.
    button->setAutoDefault(false);
    ui::place(button, left, top, width, height);
    ui::fitCaption(button, caption);
    return button;
}

} // namespace

QString typeStudyDaysMessage()
{
    return QStringLiteral("اكتب أيام الدراسة للفصلين في المربعين ثم اضغط حفظ");
}

ReportsWindow::ReportsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             ReportSink &sink, QWidget *parent)
    // The window has no cancel button: Escape does not close it, only "خروج"
    // or the close box do.
    : FixedWindow(QStringLiteral("Form2"), QStringLiteral("تقارير الغياب"), 8070, 6990,
                  Background::Grey, Escape::Ignored, parent),
      m_session(session), m_dialogs(dialogs), m_sink(sink)
{
    // Study days of the two terms.
    auto *frame = new QGroupBox(QStringLiteral("    عدد أيام الدراسة   "), this);
    frame->setObjectName(QStringLiteral("Frame1(0)"));
    frame->setFont(formFont());
    ui::place(frame, 480, 120, 6975, 1095);
    ui::place(addLabel(frame, QStringLiteral("Label1(0)"), QStringLiteral("الفصل الأول")), 5400,
              480, 1335, 375);
    ui::place(addLabel(frame, QStringLiteral("Label1(1)"), QStringLiteral("الفصل الثاني")), 2760,
              480, 1575, 375);
    // Both boxes start disabled and only editOrSaveDays opens them. The event filter lets
    // eventFilter check each box as focus leaves it, and input is capped at data::kMaxStudyDays.
    m_text1 = new ui::NumberEdit(frame);
    m_text1->setObjectName(QStringLiteral("Text1"));
    ui::place(m_text1, 4680, 480, 735, 375);
    m_text2 = new ui::NumberEdit(frame);
    m_text2->setObjectName(QStringLiteral("Text2"));
    ui::place(m_text2, 2280, 480, 735, 375);
    for (ui::NumberEdit *box : {m_text1, m_text2}) {
        box->setFont(formFont());
        box->setMaximum(::data::kMaxStudyDays);
        box->setRefill(QStringLiteral("1"));
        box->setAlignment(Qt::AlignCenter);
        box->setEnabled(false);
        box->installEventFilter(this);
    }
    m_command1 = new QPushButton(kEdit, frame);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setFont(formFont());
    m_command1->setAutoDefault(false);
    ui::place(m_command1, 240, 360, 1575, 495);
    ui::keepInsideFrame(frame);

    // Grade, section and scope.
    m_gradeLabel = addLabel(this, QStringLiteral("Label3(0)"), QStringLiteral("الصف"));
    ui::place(m_gradeLabel, 6720, 1440, 615, 495);
    m_combo1 = new QComboBox(this);
    m_combo1->setObjectName(QStringLiteral("Combo1"));
    ui::place(m_combo1, 3960, 1440, 2655, 360);
    m_sectionLabel = addLabel(this, QStringLiteral("Label3(1)"), QStringLiteral("الفصل"));
    ui::place(m_sectionLabel, 6720, 1920, 615, 255);
    m_combo2 = new QComboBox(this);
    m_combo2->setObjectName(QStringLiteral("Combo2"));
    ui::place(m_combo2, 5160, 1920, 1455, 360);
    m_check1 = new QCheckBox(QStringLiteral("جميع طلاب الصف"), this);
    m_check1->setObjectName(QStringLiteral("Check1"));
    ui::place(m_check1, 840, 1320, 2295, 495);
    m_check2 = new QCheckBox(QStringLiteral("جميع طلاب المدرسة"), this);
    m_check2->setObjectName(QStringLiteral("Check2"));
    ui::place(m_check2, 840, 1800, 2295, 495);
    for (QWidget *w : {static_cast<QWidget *>(m_combo1), static_cast<QWidget *>(m_combo2),
                       static_cast<QWidget *>(m_check1), static_cast<QWidget *>(m_check2)})
        w->setFont(formFont());

    auto *title = new QLabel(QStringLiteral("تقارير الغياب"), this);
    title->setObjectName(QStringLiteral("Label2"));
    QFont titleFont = ui::font(QStringLiteral("Monotype Koufi"), 22, true);
    titleFont.setPointSizeF(21.75);
    title->setFont(titleFont);
    title->setFrameShape(QFrame::Box);
    title->setAlignment(Qt::AlignCenter);
    ui::place(title, 600, 2400, 6975, 735);

    // Report buttons, right column first.
    const int lefts[kRatioReports] = {4080, 120, 4080, 120, 4080, 120};
    const int tops[kRatioReports] = {3240, 3240, 3960, 3960, 4680, 4680};
    // Even indices go to the right column (left 4080), odd ones to the left (120), two per row.
    // For example, i = 3 lands at left 120, top 3960.
    for (int i = 0; i < kRatioReports; ++i) {
        QPushButton *b = addButton(this, QStringLiteral("Command2(%1)").arg(i), ratioCaption(i),
                                   lefts[i], tops[i], 3855, 615);
        // i is captured by value, so each button runs the report band of its own index.
        connect(b, &QPushButton::clicked, this, [this, i] { runRatioReport(i); });
    }
    QPushButton *absenceSheet =
        addButton(this, QStringLiteral("Command3"), QStringLiteral("تقرير عن غياب شهر محدد"), 4080,
                  5400, 3855, 615);
    QPushButton *annual =
        addButton(this, QStringLiteral("Command4"), QStringLiteral("سجل الغياب والتأخر السنوي"),
                  240, 5400, 3735, 615);
    QPushButton *latenessSheet =
        addButton(this, QStringLiteral("Command5"), QStringLiteral("تقرير عن تأخير شهر محدد"), 4080,
                  6120, 3855, 615);
    QPushButton *exit =
        addButton(this, QStringLiteral("Command6"), QStringLiteral("خروج"), 240, 6120, 3735, 615);

    // load blocks this signal while adding grades, so it fires once when the first grade is
    // selected.
    connect(m_combo1, &QComboBox::currentIndexChanged, this, [this] { fillSections(); });
    connect(m_check1, &QCheckBox::toggled, this, &ReportsWindow::wholeGradeToggled);
    connect(m_check2, &QCheckBox::toggled, this, &ReportsWindow::wholeSchoolToggled);
    connect(m_command1, &QPushButton::clicked, this, &ReportsWindow::editOrSaveDays);
    // The sheet flows get the scope read at click time and run inside runSheet, so their errors
    // reach the dialogs.
    connect(absenceSheet, &QPushButton::clicked, this, [this] {
        runSheet([this] {
            monthlySheetFlow(SheetKind::Absence, scope(), m_session.locations(), m_dialogs, this,
                             m_sink);
        });
    });
    connect(latenessSheet, &QPushButton::clicked, this, [this] {
        runSheet([this] {
            monthlySheetFlow(SheetKind::Lateness, scope(), m_session.locations(), m_dialogs, this,
                             m_sink);
        });
    });
    connect(annual, &QPushButton::clicked, this, [this] {
        runSheet(
            [this] { annualRecordFlow(scope(), m_session.locations(), m_dialogs, this, m_sink); });
    });
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void ReportsWindow::load()
{
    const data::Database working = m_session.working();
    const QStringList grades = gradeNames(working);
    // With no grades, nothing is read: the combos and day boxes stay empty and m_daysSaved keeps
    // its value.
    if (grades.isEmpty())
        return;
    std::optional<StudyDays> days;
    try {
        // m_daysSaved follows only a successful read; after a ReportError it is left unchanged.
        days = readStudyDays(working);
        m_daysSaved = days.has_value();
    } catch (const ReportError &e) {
        // The boxes stay empty and wait for the right days.
        m_dialogs.message(this, e.userText());
    }
    {
        const QSignalBlocker block(m_combo1);
        m_combo1->addItems(grades);
        // addItems on the empty combo has already made item 0 current (signal blocked). Resetting
        // to -1 makes the next line a real change, so currentIndexChanged fires and fillSections
        // runs.
        m_combo1->setCurrentIndex(-1);
    }
    m_combo1->setCurrentIndex(0); // fills the sections of the first grade
    // Empty until days are saved: a number there would pass for saved days.
    m_text1->setText(days ? QString::number(days->term1) : QString());
    m_text2->setText(days ? QString::number(days->term2) : QString());
}

void ReportsWindow::fillSections()
{
    // Cleared before reading, so a failed read leaves the section list empty rather than showing
    // the previous grade's sections.
    m_combo2->clear();
    ui::attempt(m_dialogs, this, [&] {
        const data::Database working = m_session.working();
        m_combo2->addItems(sectionNames(working, m_combo1->currentText()));
    });
    if (m_combo2->count() > 0)
        m_combo2->setCurrentIndex(0);
}

void ReportsWindow::wholeGradeToggled(bool checked)
{
    // A whole-grade report ignores the section, so its combo and label are greyed out.
    m_combo2->setEnabled(!checked);
    m_sectionLabel->setEnabled(!checked);
}

void ReportsWindow::wholeSchoolToggled(bool checked)
{
    // Unchecking the whole grade first runs its own rule; this one has the last word.
    m_check1->setChecked(false);
    m_check1->setEnabled(!checked);
    for (QWidget *w :
         {static_cast<QWidget *>(m_combo1), static_cast<QWidget *>(m_combo2),
          static_cast<QWidget *>(m_gradeLabel), static_cast<QWidget *>(m_sectionLabel)})
        w->setEnabled(!checked);
}

ReportScope ReportsWindow::scope() const
{
    // Every field is copied whether or not its widget is enabled; the report code decides which
    // ones count.
    ReportScope s;
    s.grade = m_combo1->currentText();
    s.section = m_combo2->currentText();
    s.wholeGrade = m_check1->isChecked();
    s.wholeSchool = m_check2->isChecked();
    return s;
}

StudyDays ReportsWindow::studyDays() const
{
    return StudyDays{m_text1->value(), m_text2->value()};
}

bool ReportsWindow::refuseZeroDays(ui::NumberEdit *box)
{
    // An empty box (no grades, so nothing was loaded) has the value zero too.
    if (m_warningZero || box->value() != 0)
        return false;
    m_warningZero = true;
    m_dialogs.message(this, zeroDaysMessage());
    box->setFocus(Qt::OtherFocusReason);
    m_warningZero = false;
    return true;
}

bool ReportsWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The event is always passed on to QDialog; this check only adds a warning.
    if (event->type() == QEvent::FocusOut && (watched == m_text1 || watched == m_text2)) {
        // Switching to another window or a menu is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // An empty box is not yet typed in: only saving refuses it.
        auto *box = static_cast<ui::NumberEdit *>(watched);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
            !box->text().isEmpty())
            refuseZeroDays(box);
    }
    return QDialog::eventFilter(watched, event);
}

void ReportsWindow::editOrSaveDays()
{
    // The caption is the toggle's state: kEdit opens both boxes and focuses the first term, while
    // kSave validates and saves.
    if (m_command1->text() == kEdit) {
        m_text1->setEnabled(true);
        m_text2->setEnabled(true);
        m_command1->setText(kSave);
        m_text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A zero never leaves its box, so it is never saved either.
    if (refuseZeroDays(m_text1) || refuseZeroDays(m_text2))
        return;
    // If the save fails, the caption stays kSave and the boxes stay open, so the days can be
    // corrected and saved again.
    if (!ui::attempt(m_dialogs, this, [&] {
            data::Database working = m_session.working();
            saveStudyDays(working, studyDays());
        }))
        return;
    m_daysSaved = true;
    m_command1->setText(kEdit);
    m_text1->setEnabled(false);
    m_text2->setEnabled(false);
}

void ReportsWindow::runRatioReport(int index)
{
    const ReportScope s = scope();
    // Without saved days, the user is sent to the days frame: the boxes are opened if they are
    // locked, or the first box is focused if they are already open.
    if (!m_daysSaved) {
        // Said as what to do here, in this window.
        m_dialogs.message(this, typeStudyDaysMessage());
        if (m_command1->text() == kEdit)
            editOrSaveDays(); // the boxes open for the days
        else
            m_text1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (studyDays().total() == 0) {
        m_dialogs.message(this, zeroDaysMessage());
        return;
    }
    std::unique_ptr<QProgressDialog> progress;
    try {
        data::Database working = m_session.working();
        BuildProgress onProgress;
        // Only a whole-school report gets a progress dialog. A range of 0 to 0 shows a busy
        // indicator until the first callback sets the real maximum. For other scopes onProgress
        // stays empty.
        if (s.wholeSchool) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("جاري إعداد التقرير ..."),
                                                         QString(), 0, 0, this);
            progress->setObjectName(QStringLiteral("reportProgress"));
            progress->setWindowTitle(QStringLiteral("تقارير الغياب"));
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setValue(0);
            // Captures the unique_ptr by reference, which stays alive through fillReport. The
            // qsizetype counts are narrowed to int for QProgressDialog.
            onProgress = [&progress](qsizetype done, qsizetype total) {
                progress->setMaximum(int(total));
                progress->setValue(int(done));
            };
        }
        ReportRequest request{ReportId::Ratio, s};
        request.band = index;
        request.days = studyDays();
        fillReport({working, nullptr, onProgress}, request);
        if (progress)
            progress->hide();
    } catch (const ReportError &e) {
        m_dialogs.message(this, e.userText());
        return;
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
        return;
    }
    // Delivery runs only after the fill succeeded, and it shows the ratio report from the working
    // database as a preview.
    ui::attempt(m_dialogs, this, [&] {
        m_sink.deliver(FilledReport::inWorking(m_session.locations(), ReportId::Ratio),
                       OutputKind::Preview, this);
    });
}

void ReportsWindow::runSheet(const std::function<void()> &flow)
{
    // Any error from a sheet flow is shown through the dialogs instead of leaving the slot.
    ui::attempt(m_dialogs, this, [&] { flow(); });
}

QDialog *createReportsWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             ReportSink &sink, QWidget *parent)
{
    auto *window = new ReportsWindow(session, dialogs, sink, parent);
    // A failed load is reported against parent and still returns the window, with whatever lists
    // and boxes load managed to fill.
    ui::attempt(dialogs, parent, [&] { window->load(); });
    return window;
}

} // namespace reports
