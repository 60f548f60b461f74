/*
 * Reports a file system's free space through statvfs, converting block counts to bytes with the
 * fragment size, or with the block size when the fragment size is zero.
 */
#include "system/disk_space.h"

#include <sys/statvfs.h>

namespace qv {

bool ReadDiskSpace(const std::string& folder, DiskSpace& space) {
    struct statvfs info {};
    if (statvfs(folder.c_str(), &info) != 0) return false;
    const uint64_t block = info.f_frsize ? info.f_frsize : info.f_bsize;
    space.freeBytes = uint64_t(info.f_bfree) * block;
    space.userFreeBytes = uint64_t(info.f_bavail) * block;
    return true;
}

} // namespace qv
