#pragma once

// The template file format is described in docs/templates.md; its model is in
// ReportLayoutModel.h.
#include "ReportLayoutModel.h"
