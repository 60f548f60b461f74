#pragma once

#include "ui/string_table.h"

namespace qv {

// QvMain's texts by number, from its one table in the model.
const StringTable& OptimizerStrings();

} // namespace qv
