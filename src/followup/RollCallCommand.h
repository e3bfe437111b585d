#pragma once

#include "data/CommandLine.h"

namespace followup {

// "tavrin roll-call --date D/M/Y --kind absence|lateness --grade G --section S
// --absent N1,N2,... [--excused N3,...] [--reason CODE] [--term N] [--confirm]
// [--dry-run]": the day's roll of one section from a paper form or another
// tool, with the rules of the roll-call window: the students named are marked,
// every other student of the section is not, and only the difference is
// written. "tavrin roll-call --missing --date D/M/Y [--kind K]" prints the
// sections whose roll of that day has not come in.
cli::Command rollCallCommand();

} // namespace followup
