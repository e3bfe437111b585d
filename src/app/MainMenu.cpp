/*
 * Builds the main menu, eight fixed buttons plus a follow-up button with a drop-down menu, and
 * binds each to a Factory that makes one dialog, which openWindow shows application-modal and
 * deletes once it closes. Report factories that need a ReportSink are adapted by withSink, so they
 * all get m_sink, the menu's own PreviewSink or the caller's. Entries whose object name
 * entrysync::readsWorking accepts go through openReportWindow, which runs refreshReports(false)
 * first. That call rebuilds the working database from the school database only when it is out of
 * date, showing progress. The menu's refresh command runs the same rebuild with tell set.
 */
#include "MainMenu.h"

#include "AboutWindow.h"
#include "attendance/AttendanceWindows.h"
#include "data/AppError.h"
#include "deletion/DeletionWindows.h"
#include "district/DistrictWindows.h"
#include "followup/FollowUpWindows.h"
#include "notices/NoticesWindow.h"
#include "recording/RecordingWindows.h"
#include "reports/ReportSink.h"
#include "reports/ReportsWindows.h"
#include "rollcall/RollCallWindow.h"
#include "sync/BuildSource.h"
#include "tools/ToolWindows.h"
#include "ui/CaptionButton.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"
#include "ui/Style.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>

#include <memory>

namespace app {

// m_sink can take m_ownSink.get() in the same initialiser list only because m_ownSink is declared
// before m_sink in the class, so it is built first; swapping their declarations would leave m_sink
// null.
MainMenu::MainMenu(const data::SchoolSession &session, ui::Dialogs &dialogs, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs),
      m_ownSink(std::make_unique<reports::PreviewSink>(dialogs)), m_sink(m_ownSink.get())
{
    build();
}

// Here m_ownSink stays empty and m_sink points at the caller's sink, which must outlive the menu
// and every window opened from it.
MainMenu::MainMenu(const data::SchoolSession &session, ui::Dialogs &dialogs,
                   reports::ReportSink &sink, QWidget *parent)
    : QWidget(parent), m_session(session), m_dialogs(dialogs), m_sink(&sink)
{
    build();
}

MainMenu::~MainMenu() = default;

MainMenu::Factory MainMenu::withSink(ReportingFactory factory)
{
    // The lambda captures this and reads m_sink only when a window is created. The buttons and
    // menu that hold it are children of the menu and die with it.
    return [this, factory](const data::SchoolSession &session, ui::Dialogs &dialogs,
                           QWidget *parent) { return factory(session, dialogs, *m_sink, parent); };
}

void MainMenu::build()
{
    // The program's name, with the demo school's when that is open.
    ui::setUpFixedWindow(this, QStringLiteral("Form9"), QGuiApplication::applicationDisplayName(),
                         7380, 5025, ui::TitleButtons::MinimiseAndClose);
    ui::setBackground(this, ui::windowGrey());

    // The object name matters twice: entrysync::readsWorking(name) decides whether the button
    // refreshes before opening, so renaming a button can change that.
    addButton(QStringLiteral("Command1"), QStringLiteral("تسجيل عدد أيام الغياب"), 3960, 480,
              recording::createAbsenceWindow);
    addButton(QStringLiteral("Command2"), QStringLiteral("تسجيل عدد أيام التأخير"), 480, 480,
              recording::createLatenessWindow);
    addButton(QStringLiteral("Command4"), QStringLiteral("حذف الغياب"), 3960, 1320,
              deletion::createAbsenceDeletionWindow);
    addButton(QStringLiteral("Command3"), QStringLiteral("حذف التأخير"), 480, 1320,
              deletion::createLatenessDeletionWindow);
    addButton(QStringLiteral("Command7"), QStringLiteral("حل مشكلة عدم ظهر الغياب في الإشعارات"),
              3960, 2160, tools::createNoticeRepairWindow);
    addButton(QStringLiteral("Command8"), QStringLiteral("حساب نسبة الغياب"), 480, 2160,
              tools::createPercentageWindow);
    // withSink turns the four-argument report factory into a three-argument Factory that passes
    // the menu's sink.
    addButton(QStringLiteral("Command5"), QStringLiteral("تقارير الغياب"), 3960, 3000,
              withSink(reports::createReportsWindow));
    addButton(QStringLiteral("Command6"), QStringLiteral("تسجل المواظبة للصفوف الأولية"), 480, 3000,
              attendance::createAttendanceWindow);

    // Below the eight buttons: the student's card, the warning list, the
    // charts and the notices to guardians, behind one button with a menu.
    auto *more = new QPushButton(QStringLiteral("متابعة الغياب"), this);
    more->setObjectName(QStringLiteral("Command9"));
    more->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
    ui::place(more, 480, 3840, 6495, 735);
    // Parented to the button so it is deleted with it; setMenu below makes a click on the button
    // pop this menu up instead of emitting clicked.
    auto *menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("Menu9"));
    menu->setLayoutDirection(Qt::RightToLeft);
    menu->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
    addMenuEntry(menu, QStringLiteral("mnuRollCall"), QStringLiteral("التحضير اليومي"),
                 rollcall::createRollCallWindow);
    menu->addSeparator();
    addMenuEntry(menu, QStringLiteral("mnuCard"), QStringLiteral("بطاقة غياب طالب"),
                 withSink(followup::createStudentCardWindow));
    addMenuEntry(menu, QStringLiteral("mnuWarnings"), QStringLiteral("قائمة الإنذارات"),
                 withSink(followup::createWarningsWindow));
    addMenuEntry(menu, QStringLiteral("mnuCharts"), QStringLiteral("الرسوم البيانية للغياب"),
                 followup::createChartsWindow);
    addMenuEntry(menu, QStringLiteral("mnuNotices"), QStringLiteral("إشعارات أولياء الأمور"),
                 withSink(notices::createNoticesWindow));
    menu->addSeparator();
    addMenuEntry(menu, QStringLiteral("mnuPublish"),
                 QStringLiteral("نشر الغياب في قاعدة بيانات المنطقة"),
                 district::createPublishWindow);
    addMenuEntry(menu, QStringLiteral("mnuDistrict"), QStringLiteral("تقرير غياب مدارس المنطقة"),
                 withSink(district::createDistrictReportWindow));
    menu->addSeparator();
    QAction *refresh = menu->addAction(QStringLiteral("تحديث بيانات التقارير"));
    refresh->setObjectName(QStringLiteral("mnuRefresh"));
    // With tell true the clerk is told even when nothing needed rebuilding; this entry refreshes
    // only and opens no window.
    connect(refresh, &QAction::triggered, this, [this] { refreshReports(true); });
    more->setMenu(menu);

    // The About window: a small button under the others, F1, and the
    // window's own menu (right click anywhere on it).
    auto *aboutButton = new QPushButton(QStringLiteral("حول البرنامج"), this);
    aboutButton->setObjectName(QStringLiteral("CommandAbout"));
    aboutButton->setFont(ui::font(QStringLiteral("Tahoma"), 9));
    ui::place(aboutButton, 480, 4605, 1695, 390);
    connect(aboutButton, &QPushButton::clicked, this, &MainMenu::showAbout);
    auto *about = new QAction(QStringLiteral("حول البرنامج"), this);
    about->setObjectName(QStringLiteral("ActionAbout"));
    about->setShortcut(QKeySequence::HelpContents);
    connect(about, &QAction::triggered, this, &MainMenu::showAbout);
    addAction(about);
    // ActionsContextMenu makes a right click anywhere on the menu list the widget's own actions,
    // here only the About action added just above.
    setContextMenuPolicy(Qt::ActionsContextMenu);
}

void MainMenu::showAbout()
{
    // A stack dialog; exec() blocks until it closes, and the window is destroyed on return.
    AboutWindow window(m_session.locations(), this);
    window.setWindowModality(Qt::ApplicationModal);
    window.exec();
}

void MainMenu::addMenuEntry(QMenu *menu, const QString &name, const QString &caption,
                            Factory factory)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    // Decided once when the entry is built and captured by value, so each trigger takes the same
    // route.
    const bool reads = entrysync::readsWorking(name);
    connect(action, &QAction::triggered, this,
            [this, factory, reads] { reads ? openReportWindow(factory) : openWindow(factory); });
}

void MainMenu::openReportWindow(const Factory &factory)
{
    // Silent when already current. A failed rebuild is shown by refreshReports but does not stop
    // the window, which then opens on the last successful build.
    refreshReports(false);
    openWindow(factory);
}

void MainMenu::refreshReports(bool tell)
{
    const QString school = m_session.locations().schoolDbPath;
    const QString working = m_session.locations().workingDbPath();
    // When entrysync::isUpToDate finds nothing to rebuild, neither the progress window nor the
    // rebuild runs.
    if (entrysync::isUpToDate(school, working)) {
        if (tell)
            m_dialogs.message(this,
                              QStringLiteral("بيانات التقارير محدثة: لم تتغير قاعدة بيانات "
                                             "المدرسة منذ آخر تحديث."),
                              QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
        return;
    }
    // The entry's own progress, in a small window of its own; clicks wait
    // until the rebuild is done.
    QProgressDialog progress(this);
    progress.setObjectName(QStringLiteral("RefreshProgress"));
    progress.setWindowTitle(QStringLiteral("تحديث بيانات التقارير"));
    progress.setLayoutDirection(Qt::RightToLeft);
    // Without a cancel button the rebuild cannot be interrupted from this window.
    progress.setCancelButton(nullptr);
    // The bar's maximum is the number of entry steps. Each step sets the value to step.number - 1,
    // so with five steps, step 3 starting shows 2 of 5 done.
    progress.setRange(0, int(entrysync::entrySteps().size()));
    // Zero makes the window appear at once instead of after Qt's default delay.
    progress.setMinimumDuration(0);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumWidth(360);
    ui::WaitCursor wait;
    try {
        const entrysync::EntryOutcome outcome =
            entrysync::runEntry(school, working, [&progress](const entrysync::Step &step) {
                progress.setLabelText(entrysync::progressText(step));
                progress.setValue(step.number - 1);
                // Lets the label and bar repaint while runEntry blocks the event loop; user input
                // events are kept out during this processing.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        // The progress window and wait cursor go before any message box, so the box does not sit
        // over the progress window with a busy cursor.
        progress.close();
        wait.restore();
        // An empty notice means the outcome needs no word to the clerk.
        const QString notice = entrysync::recoveryNotice(outcome);
        if (!notice.isEmpty())
            m_dialogs.message(this, notice, QStringLiteral("تنبيه"),
                              ui::Dialogs::Icon::Information);
        if (tell)
            m_dialogs.message(this,
                              QStringLiteral("تم تحديث بيانات التقارير من قاعدة بيانات المدرسة."),
                              QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
    } catch (const data::AppError &e) {
        // Same clean-up as on success before the error box, whose text leads with the statement
        // that reports keep the last successful build.
        progress.close();
        wait.restore();
        m_dialogs.error(this,
                        QStringLiteral("تعذر تحديث بيانات التقارير، وتبقى التقارير على آخر تحديث "
                                       "ناجح.\n") +
                            e.userText(),
                        e.technicalText());
    }
}

void MainMenu::openWindow(const Factory &factory)
{
    // The unique_ptr takes the dialog the factory returns and deletes it when this method ends,
    // after exec() has returned.
    std::unique_ptr<QDialog> window(factory(m_session, m_dialogs, this));
    window->setWindowModality(Qt::ApplicationModal);
    window->exec();
}

void MainMenu::addButton(const QString &name, const QString &caption, int left, int top,
                         Factory factory)
{
    // A caption too long for one line takes two, at the size of the others.
    auto *button = new ui::CaptionButton(caption, this);
    button->setObjectName(name);
    button->setFont(ui::font(QStringLiteral("Tahoma"), 10, true));
    // Every one of the eight buttons gets the same width and height; only its corner differs.
    ui::place(button, left, top, 3015, 735);
    const bool reads = entrysync::readsWorking(name);
    connect(button, &QPushButton::clicked, this,
            [this, factory, reads] { reads ? openReportWindow(factory) : openWindow(factory); });
}

} // namespace app
