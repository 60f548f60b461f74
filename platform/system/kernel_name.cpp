/*
 * Joins uname's system name and its release text with one space, or returns empty when uname
 * fails.
 */
#include "system/kernel_name.h"

#include <sys/utsname.h>

namespace qv {

std::string KernelNameAndRelease() {
    utsname names{};
    if (uname(&names) != 0) return std::string();
    return std::string(names.sysname) + " " + names.release;
}

} // namespace qv
