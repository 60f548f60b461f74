#include "system/prefault.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

namespace {

constexpr size_t kMinimumBlock = size_t(16) << 20;
constexpr uintptr_t kPiece = uintptr_t(2) << 20;
constexpr unsigned kMostWalkers = 4;

} // namespace

namespace qv {

void Prefault::Walk() {
    // Starting a thread maps its stack, which waits for every walk in progress to leave the
    // address space's lock; so all walkers are started before any walks.
    while (!m_go.load(std::memory_order_acquire))
        std::this_thread::yield();
#ifdef MADV_POPULATE_WRITE
    while (!m_stop.load(std::memory_order_relaxed)) {
        const size_t piece = m_nextPiece.fetch_add(1, std::memory_order_relaxed);
        const uintptr_t span = m_last - m_first;
        if (piece >= (span + kPiece - 1) / kPiece) return;
        const uintptr_t end = m_last - piece * kPiece;
        const uintptr_t from = end - m_first > kPiece ? end - kPiece : m_first;
        // An older kernel without this advice refuses it; the reader then faults as usual.
        if (madvise(reinterpret_cast<void*>(from), size_t(end - from), MADV_POPULATE_WRITE) != 0) return;
    }
#endif
}

void Prefault::Start(uint8_t* begin, size_t length) {
    if (!m_walkers.empty() || !begin || length < kMinimumBlock) return;
    const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
    // Only whole pages inside the block: the pages around it may belong to no mapping.
    m_first = (reinterpret_cast<uintptr_t>(begin) + page - 1) & ~(page - 1);
    m_last = (reinterpret_cast<uintptr_t>(begin) + length) & ~(page - 1);
    if (m_last <= m_first) return;
    m_stop.store(false);
    m_nextPiece.store(0);
    // Seats of the budget beside the reader's: none when the budget or the machine has no
    // processor to spare, and the reader faults its pages itself.
    m_lease = std::make_unique<ThreadLease>(kMostWalkers);
    m_go.store(false);
    try {
        for (unsigned w = 0; w < m_lease->Count(); ++w)
            m_walkers.emplace_back(&Prefault::Walk, this);
    } catch (const std::system_error&) {
        // No more threads to be had: the ones started, or the reader itself, fault the pages.
    }
    m_go.store(true, std::memory_order_release);
}

void Prefault::Join() {
    m_stop.store(true);
    m_go.store(true);
    for (std::thread& walker : m_walkers)
        walker.join();
    m_walkers.clear();
    m_lease.reset();
}

} // namespace qv
