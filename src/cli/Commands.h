#pragma once

#include "CommandLine.h"

namespace cli {

// Every command, in the order the help lists them. A new command is one
// file with its declaration below and one line in commands().
QList<Command> commands();

// The options every command line accepts.
QList<Option> globalOptions();

Command demoCommand();           // DemoCommand.cpp
Command syncCommand();           // SyncCommand.cpp
Command ratioCommand();          // RatioCommand.cpp
Command monthlyCommand();        // SheetCommands.cpp
Command annualCommand();         // SheetCommands.cpp
Command warningsCommand();       // WarningsCommand.cpp
Command attendanceCommand();     // AttendanceCommand.cpp
Command repairNoticesCommand();  // RepairNoticesCommand.cpp
Command rollCallCommand();       // RollCallCommand.cpp
Command noticesCommand();        // NoticesCommand.cpp
Command publishCommand();        // DistrictCommands.cpp
Command districtInitCommand();   // DistrictCommands.cpp
Command districtReportCommand(); // DistrictCommands.cpp

} // namespace cli
