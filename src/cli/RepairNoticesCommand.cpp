/*
 * Declares the repair-notices command, which takes no options; when run, it passes the school's
 * locations to tools::repairNoticesAt and prints how many absence records that call reports it
 * repaired.
 */
#include "Commands.h"

#include "data/Locations.h"
#include "data/SchoolSession.h"
#include "tools/NoticeRepair.h"

namespace cli {

Command repairNoticesCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("repair-notices")};
    c.summary = QStringLiteral("يجعل رمز السبب الفارغ في سجلات الغياب صفراً لتظهر في الإشعارات.");
    c.needs = Needs::School;
    // The arguments are ignored, because the command declares no options.
    c.prepare = [](const Arguments &) -> Work {
        return [](const data::SchoolSession &session, Output &output) {
            const int repaired = tools::repairNoticesAt(session.locations());
            output.done(QStringLiteral("عدد سجلات الغياب التي أُصلحت: %1").arg(repaired));
        };
    };
    return c;
}

} // namespace cli
