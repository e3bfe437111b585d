#pragma once

#include "data/CommandLine.h"

namespace followup {

// "tavrin notices --due [--grade G [--section S]] [--level 1|2|3|run]
// [--term 1|2] --pdf FILE [--record]": the letters of the notices due, in
// one PDF; with --record they go into the register once the file is whole.
// "tavrin notices --register --term T --xlsx|--csv|--pdf FILE": the
// register of a term as a report.
cli::Command noticesCommand();

} // namespace followup
