#include "RecordingWindows.h"

#include "ui/PlaceholderWindow.h"

namespace recording {

QDialog *createAbsenceWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form4"),
                                     QStringLiteral("تسجيل عدد أيام الغياب"), parent);
}

QDialog *createLatenessWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form11"),
                                     QStringLiteral("تسجيل عدد أيام التأخير"), parent);
}

} // namespace recording
