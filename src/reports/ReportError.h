#pragma once

#include "data/AppError.h"
#include "data/OutputFile.h"

namespace reports {

// A template that is missing or cannot be read or rendered, a report that
// cannot be written, or a report that cannot be built from what was chosen.
using ReportError = data::UserError;

// Runs `write`, a file that cannot be written told as a ReportError (a full
// disk named as such).
template <typename Write> void writingFile(Write &&write)
{
    try {
        write();
    } catch (const data::FileError &e) {
        throw ReportError(e.userText(), e.details());
    }
}

} // namespace reports
