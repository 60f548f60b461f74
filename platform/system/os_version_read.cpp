// The running system's version record. This is not Windows: the record carries the kernel's
// release numbers with no platform, so that no Windows release matches it.
#include <sys/utsname.h>

#include "system/os_version.h"

namespace qv {

bool COsVersionInfo::ReadVersion(OsVersionRecord& record) {
    utsname names{};
    if (uname(&names) != 0) return false;
    record = RecordFromKernelRelease(names.release);
    return true;
}

} // namespace qv
