#pragma once

#include "ui/string_table.h"

namespace qv {

// The wizard's texts by number. A page that needs more adds them here.
const StringTable& WizardStrings();

} // namespace qv
