#include "ToolWindows.h"

#include "NoticeRepair.h"
#include "NoticeRepairWindow.h"
#include "PercentageWindow.h"
#include "data/AppError.h"
#include "data/Locations.h"

#include <QTextStream>

namespace tools {

QDialog *createNoticeRepairWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                  QWidget *parent)
{
    return new NoticeRepairWindow(locations, dialogs, parent);
}

QDialog *createPercentageWindow(const data::Locations &, ui::Dialogs &dialogs, QWidget *parent)
{
    return new PercentageWindow(dialogs, parent);
}

cli::Command repairNoticesCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("repair-notices")};
    c.summary = QStringLiteral("يجعل رمز السبب الفارغ في سجلات الغياب صفراً لتظهر في الإشعارات.");
    c.needs = cli::Needs::School;
    c.prepare = [](const cli::Arguments &) -> cli::Work { return runRepairNoticesCommand; };
    return c;
}

int runRepairNoticesCommand(const data::Locations &locations, QTextStream &out, QTextStream &err)
{
    try {
        const int repaired = repairNoticesAt(locations.schoolDbPath);
        out << "absence records repaired: " << repaired << '\n';
        return 0;
    } catch (const data::AppError &e) {
        err << e.fullText() << '\n';
        return 1;
    }
}

} // namespace tools
