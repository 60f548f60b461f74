#pragma once

#include <cstdint>
#include <string>

namespace qv {

// Free space of the file system that holds a folder, in bytes.
struct DiskSpace {
    uint64_t freeBytes = 0;     // free in all, the part kept for the system included
    uint64_t userFreeBytes = 0; // what an ordinary user may still write
};

// False when the folder's file system cannot be asked; the figures then stay zero.
bool ReadDiskSpace(const std::string& folder, DiskSpace& space);

} // namespace qv
