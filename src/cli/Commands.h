#pragma once

#include "CommandLine.h"

namespace reports {
struct ReportJob;
}

namespace cli {

// Every command, in the order the help lists them. A new command is one
// file with its declaration below and one line in commands().
QList<Command> commands();

// The options every command line accepts.
QList<Option> globalOptions();

Command demoCommand();           // DemoCommand.cpp
Command syncCommand();           // SyncCommand.cpp
Command attendanceCommand();     // AttendanceCommand.cpp
Command repairNoticesCommand();  // RepairNoticesCommand.cpp
Command rollCallCommand();       // RollCallCommand.cpp
Command noticesCommand();        // NoticesCommand.cpp
Command publishCommand();        // DistrictCommands.cpp
Command districtInitCommand();   // DistrictCommands.cpp
Command districtReportCommand(); // DistrictCommands.cpp

// "tavrin report KIND": one command for each entry of the list of reports
// that has a command word and a builder, made from the entry: its scopes,
// its choices and its declared outputs (ReportCommands.cpp).
Command reportCommand(const reports::ReportJob &job);
QList<Command> reportCommands();

} // namespace cli
