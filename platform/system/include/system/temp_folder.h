#pragma once

#include <string>

namespace qv {

// The folder for temporary files: $TMPDIR when set and not empty, else /tmp; always ending in '/'.
std::string TempFolder();

} // namespace qv
