#include "ReportCommand.h"

#include <QStringList>
#include <QTextStream>

namespace reports {

int runMonthlyCommand(const QStringList &, const data::Locations &, QTextStream &,
                      QTextStream &err)
{
    err << "report monthly: not available in this build\n";
    return 2;
}

int runAnnualCommand(const QStringList &, const data::Locations &, QTextStream &, QTextStream &err)
{
    err << "report annual: not available in this build\n";
    return 2;
}

} // namespace reports
