#pragma once

// The template file format is described in docs/templates.md; its model is in
// ReportLayoutModel.h.
#include "ReportLayoutModel.h"

#include <QString>

namespace reports {

// Refuses a template the program cannot use: an Arabic sentence naming the
// file (and the line, when one is at fault) for the clerk, and what exactly
// is wrong, in the template's own terms, as the details behind it. Throws
// ReportError.
[[noreturn]] void templateBroken(const QString &path, const QString &detail, int line = 0);

} // namespace reports
