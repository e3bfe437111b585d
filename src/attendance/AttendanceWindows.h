#pragma once

#include "data/CommandLine.h"

#include <QStringList>

class QDialog;
class QTextStream;
class QWidget;

namespace data {
struct Locations;
}
namespace ui {
class Dialogs;
}

namespace attendance {

// Form10: attendance statements of the primary grades.
QDialog *createAttendanceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                QWidget *parent);

// "tavrin attendance" with its options.
cli::Command attendanceCommand();

// "tavrin attendance ..." with the arguments after the subcommand.
int runAttendanceCommand(const QStringList &args, const data::Locations &locations,
                         QTextStream &out, QTextStream &err);

} // namespace attendance
