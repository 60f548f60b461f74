#pragma once

#include "system/thread_pool.h"

namespace qv {

// The core's names for the shared thread budget, which lives below the imaging kit so that its
// readers draw on the same threads (ParallelFor comes with it).
inline unsigned CoreThreadBudget() {
    return ThreadBudget();
}
// 0 goes back to the default (QV_THREADS, else the core count). At most 256.
inline void SetCoreThreadBudget(unsigned threads) {
    SetThreadBudget(threads);
}

} // namespace qv
