#include "AttendanceWindows.h"

#include "ui/PlaceholderWindow.h"

#include <QStringList>
#include <QTextStream>

namespace attendance {

QDialog *createAttendanceWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form10"),
                                     QStringLiteral("تسجل المواظبة للصفوف الأولية"), parent);
}

int runAttendanceCommand(const QStringList &, const data::Locations &, QTextStream &,
                         QTextStream &err)
{
    err << "attendance: not available in this build\n";
    return 2;
}

} // namespace attendance
