/*
 * True only if both paths can be stat'ed and share device and inode, so two hard links to one file
 * match.
 */
#include "system/same_file.h"

#include <sys/stat.h>

namespace qv {

bool IsSameFileOnDisk(const char* first, const char* second) {
    struct stat a, b;
    if (stat(first, &a) != 0 || stat(second, &b) != 0) return false;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace qv
