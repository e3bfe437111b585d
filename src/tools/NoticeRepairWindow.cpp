/*
 * A fixed window with two buttons. The run button calls repair(), which runs the repair on the
 * session's school inside ui::attempt and reports how many records were repaired; the exit button
 * rejects the dialog.
 */
#include "NoticeRepairWindow.h"

#include "NoticeRepair.h"
#include "data/AppError.h"
#include "ui/Dialogs.h"
#include "ui/Geometry.h"

#include <QPushButton>

namespace tools {

NoticeRepairWindow::NoticeRepairWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                       QWidget *parent)
    // The window has no cancel button: Escape does not close it.
    : FixedWindow(QStringLiteral("Form8"), QStringLiteral("حل مشكلة عدم ظهر الغياب في الإشعارات"),
                  4320, 1260, Background::Plain, Escape::Ignored, parent),
      m_session(session), m_dialogs(dialogs)
{
    m_run = new QPushButton(QStringLiteral("تنفيذ"), this);
    m_run->setObjectName(QStringLiteral("Command1"));
    ui::place(m_run, 2280, 360, 1695, 495);

    m_exit = new QPushButton(QStringLiteral("خروج"), this);
    m_exit->setObjectName(QStringLiteral("Command2"));
    ui::place(m_exit, 360, 360, 1695, 495);

    connect(m_run, &QPushButton::clicked, this, &NoticeRepairWindow::repair);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
}

void NoticeRepairWindow::repair()
{
    int repaired = 0;
    // When attempt returns false it has already shown the error box, so the success message is
    // skipped.
    if (!ui::attempt(m_dialogs, this, [&] { repaired = repairNoticesAt(m_session); }))
        return;
    // The success box appears even when no record needed repair; the count then reads 0.
    m_dialogs.message(this,
                      QStringLiteral("تم حل مشكلة عدم ظهور عدد أيام الغياب في الإشعارات بنجاح\n"
                                     "عدد السجلات التي تم إصلاحها: %1")
                          .arg(repaired),
                      QStringLiteral("نجاح"));
}

} // namespace tools
