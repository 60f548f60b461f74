#include "address_space.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace qvtest {

// Sets both RLIMIT_AS limits to the first field of /proc/self/statm, in pages times page size,
// plus spare; an unreadable file counts as zero pages.
void CapAddressSpaceAbove(size_t spare) {
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + spare;
    const rlimit r{limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

} // namespace qvtest
