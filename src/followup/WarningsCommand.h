#pragma once

#include "data/CommandLine.h"

namespace followup {

// "tavrin report warnings [--threshold N] [--consecutive N] [--grade G
// [--section S]] --pdf FILE": builds the warning list and writes it as a PDF.
cli::Command warningsCommand();

} // namespace followup
