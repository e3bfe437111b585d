#include "ToolWindows.h"

#include "ui/PlaceholderWindow.h"

#include <QTextStream>

namespace tools {

QDialog *createNoticeRepairWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form8"),
                                     QStringLiteral("حل مشكلة عدم ظهر الغياب في الإشعارات"),
                                     parent);
}

QDialog *createPercentageWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form7"), QStringLiteral("حساب نسبة الغياب"),
                                     parent);
}

int runRepairNoticesCommand(const data::Locations &, QTextStream &, QTextStream &err)
{
    err << "repair-notices: not available in this build\n";
    return 2;
}

} // namespace tools
