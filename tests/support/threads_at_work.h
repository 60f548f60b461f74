#pragma once

#include <atomic>

// Counts the threads doing work at once: a thread counts from when it enters a piece of work
// until it leaves the outermost one it is in (a step's caller waiting for its helpers still
// counts). One count for the whole test program.
namespace qvtest {

class ThreadsAtWork {
public:
    // Held for the time a thread works.
    class Working {
    public:
        Working() {
            if (t_depth++ > 0) return;
            const int now = ++s_active;
            int peak = s_peak.load();
            while (now > peak && !s_peak.compare_exchange_weak(peak, now)) {
            }
        }
        ~Working() {
            if (--t_depth == 0) --s_active;
        }
        Working(const Working&) = delete;
        Working& operator=(const Working&) = delete;
    };

    static void Reset() {
        s_active = 0;
        s_peak = 0;
    }
    // The most threads that worked at once since the last Reset.
    static int Peak() { return s_peak.load(); }

private:
    static inline std::atomic<int> s_active{0}, s_peak{0};
    static inline thread_local int t_depth = 0;
};

} // namespace qvtest
