#pragma once

#include "data/AppError.h"

namespace reports {

// A template that is missing or cannot be read or rendered, a report that
// cannot be written, or a report that cannot be built from what was chosen.
using ReportError = data::UserError;

} // namespace reports
