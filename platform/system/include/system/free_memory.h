#pragma once

namespace qv {

// Hands the memory that the allocator holds free back to the system: after a large step whose
// blocks were freed on many threads, each thread's arena keeps them otherwise, and an idle
// program would stay at that step's peak.
void ReturnFreeMemory();

} // namespace qv
