#include "system/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <system_error>

namespace {

constexpr size_t kMinimumBlock = size_t(16) << 20;
constexpr uintptr_t kStep = uintptr_t(2) << 20;

void Walk(uintptr_t begin, uintptr_t end, const std::atomic<bool>& stop) {
#ifdef MADV_POPULATE_WRITE
    while (end > begin && !stop.load(std::memory_order_relaxed)) {
        const uintptr_t from = end - begin > kStep ? end - kStep : begin;
        // An older kernel without this advice refuses it; the reader then faults as usual.
        if (madvise(reinterpret_cast<void*>(from), size_t(end - from), MADV_POPULATE_WRITE) != 0) return;
        end = from;
    }
#else
    (void)begin;
    (void)end;
    (void)stop;
#endif
}

} // namespace

namespace qv {

void Prefault::Start(uint8_t* begin, size_t length) {
    if (m_thread.joinable() || !begin || length < kMinimumBlock) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Only whole pages inside the block: the pages around it may belong to no mapping.
    const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    const uintptr_t last = (reinterpret_cast<uintptr_t>(begin) + length) & ~(page - 1);
    if (last <= first) return;
    m_stop.store(false);
    try {
        m_thread = std::thread(Walk, first, last, std::cref(m_stop));
    } catch (const std::system_error&) {
        // No thread to be had: the reader faults the pages itself.
    }
}

void Prefault::Join() {
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
}

} // namespace qv
