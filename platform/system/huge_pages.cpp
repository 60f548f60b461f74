#include "system/huge_pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace qv {

bool AdviseHugePages(void* block, size_t length) {
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    if (!block || length < kHugePageAdviceMinimum) return false;
    // Only whole huge pages inside the block: the memory around it may belong to someone else.
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + length) & ~(kHugePage - 1);
    return end > begin && madvise(reinterpret_cast<void*>(begin), size_t(end - begin), MADV_HUGEPAGE) == 0;
#else
    (void)block;
    (void)length;
    return false;
#endif
}

} // namespace qv
