#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace qv {

// Faults in the pages of a freshly allocated pixel block on another core while a reader fills
// it, so that the reader's thread does not wait for the kernel to zero each page. The pages'
// contents are never touched: a page the reader has already written stays as it is. Rows are
// stored bottom-up and decoded top-down, so the block is walked from its end.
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
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

} // namespace qv
