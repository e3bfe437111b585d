#pragma once

#include <QStringList>

class QTextStream;

namespace data {
struct Locations;
}

namespace followup {

// "tavrin report warnings ..." with the arguments after "warnings": builds the
// warning list and writes it as a PDF. 0 done, 1 database or template error,
// 2 bad arguments.
int runWarningsCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                       QTextStream &err);

} // namespace followup
