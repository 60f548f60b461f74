#include "system/memory_status.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace qv {

namespace {

// What the kernel can hand out without swapping (caches included), when it says so; plain free
// memory understates that by the caches.
bool ReadMemAvailable(uint64_t& bytes) {
    FILE* file = std::fopen("/proc/meminfo", "r");
    if (!file) return false;
    char line[256];
    bool found = false;
    while (!found && std::fgets(line, sizeof(line), file)) {
        unsigned long long kib = 0;
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            bytes = uint64_t(kib) * 1024;
            found = true;
        }
    }
    std::fclose(file);
    return found;
}

// The user part of the address space: the process's limit when one is set, else what the
// processor family gives user programs.
uint64_t UserAddressSpace() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return uint64_t(limit.rlim_cur);
#if defined(__x86_64__) || defined(__aarch64__)
    return uint64_t(1) << 47;
#elif defined(__i386__)
    return uint64_t(3) << 30;
#else
    return 0;
#endif
}

// The address space the process has mapped already.
uint64_t MappedBytes() {
    FILE* file = std::fopen("/proc/self/statm", "r");
    if (!file) return 0;
    unsigned long long pages = 0;
    const bool read = std::fscanf(file, "%llu", &pages) == 1;
    std::fclose(file);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return read && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

} // namespace

bool ReadMemoryStatus(MemoryStatus& status) {
    struct sysinfo info;
    std::memset(&info, 0, sizeof(info));
    if (sysinfo(&info) != 0) return false;
    const uint64_t unit = info.mem_unit ? info.mem_unit : 1;
    status.totalPhysical = uint64_t(info.totalram) * unit;
    if (!ReadMemAvailable(status.availablePhysical))
        status.availablePhysical = (uint64_t(info.freeram) + uint64_t(info.bufferram)) * unit;
    status.totalSwap = uint64_t(info.totalswap) * unit;
    status.availableSwap = uint64_t(info.freeswap) * unit;
    status.totalVirtual = UserAddressSpace();
    const uint64_t mapped = MappedBytes();
    status.availableVirtual = mapped < status.totalVirtual ? status.totalVirtual - mapped : 0;
    return true;
}

} // namespace qv
