#pragma once

#include <cstdint>

namespace qv {

// The machine's memory in bytes, in 64 bits: physical memory, the swap space (the paging file's
// counterpart) and the process's address space.
struct MemoryStatus {
    uint64_t totalPhysical = 0, availablePhysical = 0;
    uint64_t totalSwap = 0, availableSwap = 0;
    uint64_t totalVirtual = 0, availableVirtual = 0;
};

// False when the system reports nothing; the status then stays zero.
bool ReadMemoryStatus(MemoryStatus& status);

} // namespace qv
