#include "system/browser.h"

namespace qv {

// No browser is started yet: callers treat this like a machine without one.
bool OpenInBrowser(const std::string& /*target*/) {
    return false;
}

} // namespace qv
