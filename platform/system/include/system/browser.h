#pragma once

#include <string>

namespace qv {

// Opens a web address or a local page in the user's browser without waiting for it. True when a
// browser was started for it; false when none could be (nothing is shown then).
bool OpenInBrowser(const std::string& target);

} // namespace qv
