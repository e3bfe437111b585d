#include "SheetFlows.h"

#include "ui/Dialogs.h"

namespace reports {

void monthlySheetFlow(SheetKind, const ReportScope &, const QString &, ui::Dialogs &dialogs,
                      QWidget *parent, const ReportRunner &)
{
    dialogs.message(parent, QStringLiteral("هذا التقرير غير متوفر في هذا الإصدار"));
}

void annualRecordFlow(const ReportScope &, const QString &, ui::Dialogs &dialogs, QWidget *parent,
                      const ReportRunner &)
{
    dialogs.message(parent, QStringLiteral("هذا التقرير غير متوفر في هذا الإصدار"));
}

} // namespace reports
