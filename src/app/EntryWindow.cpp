/*
 * The entry dialog where the user picks the school and starts the rebuild of the working database.
 * load fills the visible combo with names and the hidden m_codes list with codes row by row, so
 * chooseSchool maps a combo index to a code and a database path. enter calls entrysync::runEntry
 * with two callbacks: one per step, updating the label and the bar, and one while another copy of
 * the program holds the entry, switching to a running bar and letting the Exit button cancel.
 * m_entering, m_waiting and m_waitCancelled are the state shared by enter, the waiting methods,
 * the Exit button, reject and closeEvent.
 */
#include "EntryWindow.h"

#include "data/AppError.h"
#include "data/CopyLock.h"
#include "data/SchoolChoice.h"
#include "sync/EntrySync.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"
#include "ui/WaitCursor.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

namespace app {

EntryWindow::EntryWindow(const data::Locations &locations, ui::Dialogs &dialogs, QWidget *parent)
    : FixedWindow(QStringLiteral("Form1"), QStringLiteral("دخول"), 5460, 4485, Background::Plain,
                  Escape::Closes, parent),
      m_locations(locations), m_dialogs(dialogs)
{
    const QFont tahoma = ui::font(QStringLiteral("Tahoma"), 12);
    const QFont tahomaBold = ui::font(QStringLiteral("Tahoma"), 12, true);
    // The labels stand on the light lower part of the window's picture: dark
    // text whatever the desktop's theme.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);

    m_label = new QLabel(QStringLiteral("المدرسة"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setFont(tahoma);
    m_label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    ui::place(m_label, 4080, 3240, 1215, 495);

    m_schools = new QComboBox(this);
    m_schools->setObjectName(QStringLiteral("Combo1"));
    m_schools->setFont(tahoma);
    m_schools->setEditable(false);
    ui::place(m_schools, 240, 3240, 3975, 405);

    m_enter = new QPushButton(QStringLiteral("دخول"), this);
    m_enter->setObjectName(QStringLiteral("Command1"));
    m_enter->setFont(tahomaBold);
    // The default button: Enter in the window starts the entry.
    m_enter->setDefault(true);
    m_enter->setAutoDefault(true);
    ui::place(m_enter, 3120, 3840, 1815, 495);

    m_exit = new QPushButton(QStringLiteral("خروج"), this);
    m_exit->setObjectName(QStringLiteral("Command2"));
    m_exit->setFont(tahomaBold);
    m_exit->setAutoDefault(false);
    ui::place(m_exit, 600, 3840, 1815, 495);

    // Never shown: it only keeps each school's registry code at the same row as its name in the
    // combo.
    m_codes = new QListWidget(this);
    m_codes->setObjectName(QStringLiteral("List1"));
    m_codes->hide();

    // Shows the step of the entry in words, and how far it is, while the
    // working database is rebuilt.
    m_progress = new QLabel(this);
    m_progress->setObjectName(QStringLiteral("LabelProgress"));
    m_progress->setFont(ui::font(QStringLiteral("Tahoma"), 10));
    m_progress->setAlignment(Qt::AlignCenter);
    ui::place(m_progress, 240, 2280, 4980, 400);
    m_progress->hide();
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar1"));
    m_progressBar->setRange(0, entrysync::entrySteps().size());
    m_progressBar->setTextVisible(false);
    ui::place(m_progressBar, 240, 2700, 4980, 240);
    m_progressBar->hide();

    connect(m_schools, &QComboBox::currentIndexChanged, this, &EntryWindow::chooseSchool);
    connect(m_enter, &QPushButton::clicked, this, &EntryWindow::enter);
    // While waiting for the other copy this button reads as cancel and only raises the flag that
    // waitForOtherCopy returns; otherwise it goes through reject, which refuses while entering.
    connect(m_exit, &QPushButton::clicked, this, [this] {
        if (m_waiting)
            m_waitCancelled = true;
        else
            reject();
    });
}

// When ui::attempt reports a failure of chooseSchool, load returns false and the window is not
// used.
bool EntryWindow::load()
{
    if (const auto missing = data::missingRegistry(m_locations)) {
        m_dialogs.message(this, *missing);
        return false;
    }
    data::SchoolChoice choice;
    if (!ui::attempt(m_dialogs, this,
                     [&] { choice = data::chooseSchool(m_locations, m_preferredCode); }))
        return false;

    // With a single school the choice is hidden but still filled below, so its code is remembered
    // on entry.
    if (choice.schools.size() < 2) {
        m_label->hide();
        m_schools->hide();
    }
    // An empty registry leaves m_codes empty: chooseSchool never runs, schoolCode() stays empty
    // and nothing is remembered on entry.
    if (choice.schools.isEmpty()) {
        m_schoolDbPath = choice.schoolDbPath;
        return true;
    }

    // The first addItem would make index 0 current and emit currentIndexChanged for a half-filled
    // list; with the signals blocked, chooseSchool is called once by hand below.
    const QSignalBlocker blocker(m_schools);
    for (const data::School &school : choice.schools) {
        m_schools->addItem(school.name);
        m_codes->addItem(school.code);
    }
    if (choice.wantedUnlisted)
        m_dialogs.message(this,
                          QStringLiteral("سجل المدارس لا يذكر مدرسة رمزها \"%1\"، فاختيرت "
                                         "المدرسة الأولى. الرموز الموجودة: %2")
                              .arg(m_preferredCode, choice.codes().join(QStringLiteral("، "))),
                          QStringLiteral("تحذير"), ui::Dialogs::Icon::Warning);
    m_schools->setCurrentIndex(choice.index);
    chooseSchool(choice.index);
    return true;
}

// An index of -1 (empty combo) or one past the codes is ignored. A code that cannot name a file
// keeps m_schoolDbPath empty and is held in m_refusedCode for the message enter shows.
void EntryWindow::chooseSchool(int index)
{
    if (index < 0 || index >= m_codes->count())
        return;
    m_codes->setCurrentRow(index);
    const QString code = m_codes->item(index)->text();
    m_schoolDbPath = data::schoolDbPathOf(m_locations, code);
    m_refusedCode = m_schoolDbPath.isEmpty() ? code : QString();
    m_schoolCode = m_schoolDbPath.isEmpty() ? QString() : code;
}

void EntryWindow::enter()
{
    if (m_schoolDbPath.isEmpty()) {
        m_dialogs.error(this, QStringLiteral("رمز المدرسة \"%1\" في سجل المدارس لا يصلح اسماً لملف "
                                             "قاعدة بياناتها، فلا يمكن الدخول إليها")
                                  .arg(m_refusedCode));
        return;
    }

    // Both buttons are disabled and m_entering set for the whole run, so neither Escape, the close
    // box nor the buttons can leave the window halfway.
    m_enter->setCursor(Qt::WaitCursor);
    m_enter->setEnabled(false);
    m_exit->setEnabled(false);
    m_progress->show();
    m_progressBar->setValue(0);
    m_progressBar->show();
    m_entering = true;
    m_waitCancelled = false;
    bool entered = false;
    {
        ui::WaitCursor wait;
        try {
            const entrysync::EntryOutcome outcome = entrysync::runEntry(
                m_schoolDbPath, m_locations.workingDbPath(),
                [this](const entrysync::Step &step) {
                    // A step arriving means the other copy has finished, so the waiting look is
                    // undone first. Steps are numbered from 1 and the bar shows the steps done:
                    // step 3 sets it to 2.
                    endWaiting();
                    m_progress->setText(entrysync::progressText(step));
                    m_progressBar->setValue(step.number - 1);
                    // Keeps the window painted; clicks wait until the entry is done.
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                },
                [this](int) { return waitForOtherCopy(); });
            entered = true;
            // No row is current when the registry listed no school, and then nothing is
            // remembered.
            if (m_codes->currentItem())
                data::rememberSchool(m_codes->currentItem()->text());
            // What had to be mended first is told once, then the program goes on.
            const QString notice = entrysync::recoveryNotice(outcome);
            if (!notice.isEmpty()) {
                // The wait cursor is lifted before the modal message, so the user does not see a
                // busy cursor over it.
                wait.restore();
                m_dialogs.message(this, notice, QStringLiteral("تنبيه"),
                                  ui::Dialogs::Icon::Information);
            }
        } catch (const data::AppError &e) {
            // A failure after the user cancelled the wait shows no message: the cancel was the
            // user's own choice.
            endWaiting();
            wait.restore();
            if (!m_waitCancelled)
                ui::showFailure(m_dialogs, this, e);
        }
    }
    // Reached after success and failure alike; accept comes last, once m_entering is false again.
    m_enter->unsetCursor();
    m_enter->setEnabled(true);
    m_exit->setEnabled(true);
    m_progress->hide();
    m_progressBar->hide();
    m_entering = false;
    if (entered)
        accept();
}

// The first call switches the window to waiting: a range of (0, 0) makes the bar run without a
// value, and the busy override cursor is pushed once, to be popped by endWaiting. Unlike the step
// callback, processEvents here takes user input, so a click on the cancel button is seen.
bool EntryWindow::waitForOtherCopy()
{
    // Said at once, with a running bar and a way out; the entry starts by
    // itself when the other copy is done.
    if (!m_waiting) {
        m_waiting = true;
        m_schools->setEnabled(false);
        m_progress->setText(data::otherCopySentence() + QStringLiteral(" سيبدأ الدخول حين تنتهي."));
        m_progressBar->setRange(0, 0);
        m_exit->setText(QStringLiteral("إلغاء"));
        m_exit->setEnabled(true);
        m_exit->unsetCursor();
        QApplication::setOverrideCursor(Qt::BusyCursor);
    }
    QCoreApplication::processEvents();
    return !m_waitCancelled;
}

// A no-op unless waiting, so the override cursor is popped exactly once per push. Exit is left
// disabled because the entry goes on; enter re-enables it at the end.
void EntryWindow::endWaiting()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    QApplication::restoreOverrideCursor();
    m_schools->setEnabled(true);
    m_progressBar->setRange(0, entrysync::entrySteps().size());
    m_exit->setText(QStringLiteral("خروج"));
    m_exit->setEnabled(false);
}

// Escape and the Exit button both come here; while the entry runs they are ignored.
void EntryWindow::reject()
{
    if (!m_entering)
        QDialog::reject();
}

void EntryWindow::closeEvent(QCloseEvent *event)
{
    // The window's close box during the rebuild: the entry runs to its end first.
    if (m_entering) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void EntryWindow::paintEvent(QPaintEvent *)
{
    // The window's picture: a quiet gradient with the program's name.
    QPainter painter(this);
    // The gradient runs from top to bottom over the whole height; the titles' positions are given
    // in twips and converted by ui::twips.
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0.0, QColor(0x1f, 0x5f, 0x7a));
    gradient.setColorAt(0.55, QColor(0x8f, 0xbc, 0xc8));
    gradient.setColorAt(1.0, QColor(0xe8, 0xf0, 0xf2));
    painter.fillRect(rect(), gradient);

    painter.setPen(Qt::white);
    QFont title = ui::font(QStringLiteral("Andalus"), 26, true);
    painter.setFont(title);
    painter.drawText(QRect(0, ui::twips(480), width(), ui::twips(900)), Qt::AlignCenter,
                     QStringLiteral("الغياب والتأخر"));
    painter.setFont(ui::font(QStringLiteral("Tahoma"), 12));
    painter.drawText(QRect(0, ui::twips(1440), width(), ui::twips(600)), Qt::AlignCenter,
                     QStringLiteral("متابعة غياب الطلاب وتأخرهم"));
}

} // namespace app
