#pragma once

#include <cstddef>

namespace qv {

// Blocks from this size on are worth huge pages: first touching a large block page by page costs
// tens of thousands of page faults, more than a whole pass over it on some virtual machines.
constexpr size_t kHugePageAdviceMinimum = size_t(8) << 20;

// Offers the 2 MiB-aligned interior of a block of at least kHugePageAdviceMinimum bytes to the
// kernel for huge pages. Only advice: the contents stay, and nothing changes when it is not taken.
// True when the kernel accepted it.
bool AdviseHugePages(void* block, size_t length);

} // namespace qv
