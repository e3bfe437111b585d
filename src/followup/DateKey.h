#pragma once

#include "data/Dates.h"
#include "data/RecordStore.h"

namespace followup {

using data::dateFromKey;
using data::dateKey;
using data::dateKeySql;

} // namespace followup
