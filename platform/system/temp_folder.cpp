/*
 * Gives TMPDIR, or /tmp when it is unset or empty, always ending in a slash so names can be
 * appended directly.
 */
#include "system/temp_folder.h"

#include <cstdlib>

namespace qv {

std::string TempFolder() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    std::string folder = fromEnvironment && *fromEnvironment ? fromEnvironment : "/tmp";
    if (folder.back() != '/') folder.push_back('/');
    return folder;
}

} // namespace qv
