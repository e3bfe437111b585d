#include "ReportCommand.h"

#include <QStringList>
#include <QTextStream>

namespace reports {

int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err)
{
    const QString kind = args.value(0);
    const QStringList rest = args.mid(1);
    if (kind == QStringLiteral("ratio"))
        return runRatioCommand(rest, locations, out, err);
    if (kind == QStringLiteral("monthly"))
        return runMonthlyCommand(rest, locations, out, err);
    if (kind == QStringLiteral("annual"))
        return runAnnualCommand(rest, locations, out, err);
    err << "report: expected ratio, monthly or annual\n";
    return 2;
}

} // namespace reports
