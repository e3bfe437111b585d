#include "ReportCommand.h"

#include <QStringList>
#include <QTextStream>

namespace reports {

int runRatioCommand(const QStringList &, const data::Locations &, QTextStream &, QTextStream &err)
{
    err << "report ratio: not available in this build\n";
    return 2;
}

} // namespace reports
