#include "DeletionWindows.h"

#include "ui/PlaceholderWindow.h"

namespace deletion {

QDialog *createAbsenceDeletionWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form6"), QStringLiteral("حذف الغياب"),
                                     parent);
}

QDialog *createLatenessDeletionWindow(const data::Locations &, ui::Dialogs &, QWidget *parent)
{
    return new ui::PlaceholderWindow(QStringLiteral("Form5"), QStringLiteral("حذف التأخير"),
                                     parent);
}

} // namespace deletion
