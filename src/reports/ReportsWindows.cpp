#include "ReportsWindows.h"

#include "ui/PlaceholderWindow.h"

namespace reports {

QDialog *createReportsWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form2"), QStringLiteral("تقارير الغياب"),
                                     parent);
}

} // namespace reports
