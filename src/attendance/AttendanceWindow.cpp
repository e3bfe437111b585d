/*
 * Writes or clears the attendance statement of every enrolled student through writeStatements and
 * clearStatements. Two term check boxes and a range check box, with six date fields in RangeFields
 * order, make up a Selection. Checking the range unchecks and disables the terms and enables the
 * date panel. A date field is checked with offendingFields when focus leaves it for another
 * control of this window. A refused value shows its message and sends focus back, and a mouse
 * press that caused the move is dropped by the event filter on the fields, check boxes and
 * buttons. Database errors are reported with a lead saying no statement changed.
 */
#include "AttendanceWindow.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/OutputFile.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/NumberEdit.h"
#include "ui/Style.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace attendance {

namespace {

const QString doneTitle = QStringLiteral("تمام");

QFont sizedFont(const QString &family, qreal pointSize, bool bold)
{
    QFont f = ui::font(family, int(pointSize), bold);
    f.setPointSizeF(pointSize);
    return f;
}

} // namespace

AttendanceWindow::AttendanceWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                   QWidget *parent)
    : FixedWindow(QStringLiteral("Form10"), QStringLiteral("تسجيل المواظبة"), 6975, 4530,
                  Background::Grey, Escape::Closes, parent, ui::TitleButtons::MinimiseAndClose),
      m_session(session), m_dialogs(dialogs)
{
    auto *title = new QLabel(QStringLiteral("تسجيل المواظبة للصفوف الأولية"), this);
    title->setObjectName(QStringLiteral("Label1"));
    title->setFont(sizedFont(QStringLiteral("Andalus"), 27.75, false));
    title->setAlignment(Qt::AlignCenter);
    ui::place(title, 360, 120, 6255, 975);
    ui::fitCaption(title, title->text(), 4);

    const QFont checkFont = ui::font(QStringLiteral("Tahoma"), 12, true);
    // All three check boxes share one left edge and width; only their top and height differ.
    auto addCheck = [&](const QString &name, const QString &caption, int top, int height) {
        auto *check = new QCheckBox(caption, this);
        check->setObjectName(name);
        check->setFont(checkFont);
        ui::place(check, 4080, top, 2415, height);
        ui::fitCaption(check, caption, 30);
        return check;
    };
    m_term1 = addCheck(QStringLiteral("Check1"), QStringLiteral("غياب الفصل الأول"), 1440, 375);
    m_term2 = addCheck(QStringLiteral("Check2"), QStringLiteral("غياب الفصل الثاني"), 1920, 495);
    m_range = addCheck(QStringLiteral("Check3"), QStringLiteral("تحديد فترة"), 2520, 495);

    // The range panel; its controls are placed from its own left edge.
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    ui::setBackground(panel, QColor(0xB5, 0xD2, 0xBF));
    ui::place(panel, 1560, 3600, 5175, 735);

    const QFont captionFont = ui::font(QStringLiteral("Tahoma"), 12, true);
    const std::array<QString, 2> captions{QStringLiteral("من"), QStringLiteral("إلى")};
    // Each caption sits to the right of its three fields. "من" is at 4320, beside fields at 3840,
    // 3360, 2640, and "إلى" is at 1920, beside 1440, 960, 240, so each half reads day, month, year
    // from right to left.
    const std::array<int, 2> captionLefts{4320, 1920};
    const QFont dateFont = ui::font(QStringLiteral("Arial"), 12, true);
    const std::array<int, 6> dateLefts{3840, 3360, 2640, 1440, 960, 240};
    for (int half = 0; half < 2; ++half) {
        auto *caption = new QLabel(captions.at(half), panel);
        caption->setObjectName(QStringLiteral("Label2(%1)").arg(half));
        caption->setFont(captionFont);
        caption->setAlignment(Qt::AlignCenter);
        caption->setAutoFillBackground(true);
        QPalette capPal = caption->palette();
        capPal.setColor(QPalette::Window, QColor(0x00, 0x40, 0x40));
        capPal.setColor(QPalette::WindowText, Qt::white);
        capPal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x9A, 0xA8, 0xA8));
        caption->setPalette(capPal);
        ui::place(caption, captionLefts.at(half), 120, 615, 405);
        // Captions and fields start disabled and follow the range check box in switchRange; the
        // Disabled text colour greys the caption meanwhile.
        caption->setEnabled(false);
        m_captions.at(half) = caption;

        for (int part = 0; part < 3; ++part) {
            // For example half 1, part 0 gives index 3, the to-day field, matching the RangeFields
            // order that fieldTexts and checkRange use.
            const int i = half * 3 + part;
            auto *date = new ui::NumberEdit(panel);
            date->setObjectName(QStringLiteral("Text1(%1)").arg(i));
            date->setFont(dateFont);
            // These limits only bound typing; the ranges 1–30, 1–12 and 1400–1500 are enforced by
            // fieldMessage when focus leaves.
            date->setMaximum(part == 2 ? 9999 : 99);
            date->setMaxLength(part == 2 ? 4 : 2);
            date->setRefill(QString());       // an emptied field stays empty
            date->setBackspaceAllowed(false); // corrected by selecting and retyping, or Delete
            date->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
            ui::place(date, dateLefts.at(i), 120, part == 2 ? 735 : 495, 405);
            date->setEnabled(false);
            // The filter lets a press on this field be dropped after a refused focus move.
            date->installEventFilter(this);
            m_dates.at(i) = date;
        }
    }

    const QFont buttonFont = sizedFont(QStringLiteral("Arial"), 14.25, true);
    auto addButton = [&](const QString &name, const QString &caption, int top) {
        auto *button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setFont(buttonFont);
        button->setAutoDefault(false); // Enter in a date field presses nothing
        ui::place(button, 360, top, 3015, 615);
        ui::fitCaption(button, caption);
        button->installEventFilter(this);
        return button;
    };
    QPushButton *write =
        addButton(QStringLiteral("Command1"), QStringLiteral("تسجيل المواظبة"), 1200);
    QPushButton *clear =
        addButton(QStringLiteral("Command2"), QStringLiteral("مسح المواظبة"), 1920);
    QPushButton *exit = addButton(QStringLiteral("Command3"), QStringLiteral("خروج"), 2640);

    for (QCheckBox *check : {m_term1, m_term2, m_range})
        check->installEventFilter(this);

    connect(m_range, &QCheckBox::toggled, this, &AttendanceWindow::switchRange);
    connect(write, &QPushButton::clicked, this, &AttendanceWindow::writeAll);
    connect(clear, &QPushButton::clicked, this, &AttendanceWindow::clearAll);
    connect(exit, &QPushButton::clicked, this, &QDialog::close);
    // focusChanged fires for every widget in the application; focusMoved itself ignores moves
    // outside this window.
    connect(qApp, &QApplication::focusChanged, this, &AttendanceWindow::focusMoved);
}

RangeFields AttendanceWindow::fieldTexts() const
{
    RangeFields texts;
    for (std::size_t i = 0; i < m_dates.size(); ++i)
        texts.at(i) = m_dates.at(i)->text();
    return texts;
}

void AttendanceWindow::switchRange(bool range)
{
    // The terms are unchecked so the written Selection never carries term flags alongside a range.
    if (range) {
        m_term1->setChecked(false);
        m_term2->setChecked(false);
    }
    m_term1->setEnabled(!range);
    m_term2->setEnabled(!range);
    for (ui::NumberEdit *date : m_dates)
        date->setEnabled(range);
    for (QLabel *caption : m_captions)
        caption->setEnabled(range);
    if (range)
        m_dates.front()->setFocus(Qt::OtherFocusReason);
}

void AttendanceWindow::writeAll()
{
    Selection selection;
    selection.term1 = m_term1->isChecked();
    selection.term2 = m_term2->isChecked();
    selection.range = m_range->isChecked();
    // All six fields are read even with the range unchecked; writeStatements checks them only when
    // selection.range is set.
    selection.fields = fieldTexts();
    try {
        ui::WaitCursor wait;
        data::Database school = m_session.school();
        const Outcome outcome = writeStatements(school, selection);
        // Restored before the message box so the box does not show a busy cursor.
        wait.restore();
        // A refusal (done false) changed nothing in the database and is shown as an error with the
        // reason from Outcome.
        if (outcome.done)
            m_dialogs.message(this, outcome.message, doneTitle);
        else
            m_dialogs.error(this, outcome.message);
    } catch (const data::AppError &e) {
        m_dialogs.error(this, data::leadAndError(texts::writeFailed, e), e.technicalText());
    }
}

void AttendanceWindow::clearAll()
{
    try {
        ui::WaitCursor wait;
        data::Database school = m_session.school();
        const Outcome outcome = clearStatements(school);
        wait.restore();
        // clearStatements always reports done, so only the success box is shown.
        m_dialogs.message(this, outcome.message, doneTitle);
    } catch (const data::AppError &e) {
        m_dialogs.error(this, data::leadAndError(texts::clearFailed, e), e.technicalText());
    }
}

// A date field is checked when the focus leaves it for another control of
// this window; a refused value keeps the focus in the field.
void AttendanceWindow::focusMoved(QWidget *old, QWidget *now)
{
    // m_validating stops re-entry while message boxes and setFocus move the focus again. Moves to
    // no widget or to another window, such as the message box itself, are ignored too.
    if (m_validating || !now || now->window() != this)
        return;
    const auto left = std::find(m_dates.begin(), m_dates.end(), old);
    if (left == m_dates.end())
        return;
    validateFields(*left);
}

bool AttendanceWindow::validateFields(ui::NumberEdit *left)
{
    // All six fields are checked, not only the one left. With 31 in from-day and 13 typed in
    // from-month, leaving from-month shows both messages in turn, and focus returns to from-month.
    const RangeFields texts = fieldTexts();
    const QList<int> offending = offendingFields(texts);
    if (offending.isEmpty())
        return true;
    m_validating = true;
    // When a click moved the focus, that click must not act on the control
    // clicked; it reaches the control only after this.
    m_refusePress = QApplication::mouseButtons() != Qt::NoButton;
    for (int i : offending) {
        m_dialogs.error(this, *fieldMessage(i, texts.at(i)));
        m_dates.at(i)->selectAll();
    }
    left->setFocus(Qt::OtherFocusReason);
    m_validating = false;
    // Should that press never arrive, the next one is not lost.
    QTimer::singleShot(0, this, [this] { m_refusePress = false; });
    return false;
}

bool AttendanceWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Focus moves on a mouse press before the control sees the press; when
    // that move was refused, the press is dropped here.
    if (m_refusePress && (event->type() == QEvent::MouseButtonPress ||
                          event->type() == QEvent::MouseButtonDblClick)) {
        m_refusePress = false;
        // Returning true swallows the press or double click, whichever watched control receives it
        // first, so a refused move cannot also press a button or toggle a box.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace attendance
