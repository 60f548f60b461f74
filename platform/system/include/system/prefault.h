#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "system/thread_pool.h"

namespace qv {

// Faults in the pages of a freshly allocated pixel block on other cores while a reader fills
// it, so that the reader's thread does not wait for the kernel to zero each page. The pages'
// contents are never touched: a page the reader has already written stays as it is. Rows are
// stored bottom-up and decoded top-down, so the block is walked from its end.
//
// Several walkers take the next 2 MiB piece from the end in turn, as many as the thread budget
// has seats for beside the reader's own (at most four): where the memory comes from a virtual machine's host,
// zeroing a fresh huge page costs more than a fast reader takes to fill it, and one walker would set the
// reader's pace.
class Prefault {
public:
    Prefault() = default;
    ~Prefault() { Join(); }
    Prefault(const Prefault&) = delete;
    Prefault& operator=(const Prefault&) = delete;

    // Starts on blocks of at least 16 MiB; smaller ones are not worth a thread.
    void Start(uint8_t* begin, size_t length);
    // Waits for the walk to end; must be called before the block is released.
    void Join();

private:
    void Walk();

    std::unique_ptr<ThreadLease> m_lease; // the walkers' seats
    std::vector<std::thread> m_walkers;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_go{false};
    std::atomic<size_t> m_nextPiece{0}; // counted from the block's end
    uintptr_t m_first = 0, m_last = 0;  // the whole pages inside the block
};

} // namespace qv
