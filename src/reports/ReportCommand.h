#pragma once

#include <QStringList>
class QTextStream;

namespace data {
struct Locations;
}

namespace reports {

// "tavrin report ratio|monthly|annual ..." with the arguments after "report".
int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err);

// The kinds of report, each in its own file.
int runRatioCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                    QTextStream &err);
int runMonthlyCommand(const QStringList &args, const data::Locations &locations,
                      QTextStream &out, QTextStream &err);
int runAnnualCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err);

} // namespace reports
