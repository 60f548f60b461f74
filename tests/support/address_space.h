#pragma once

#include <cstddef>

namespace qvtest {

// Caps the calling process's address space `spare` bytes above what it uses now, so that an
// allocation larger than that fails; for the child of a death test in a build without
// sanitizers (their allocators reserve address space of their own).
void CapAddressSpaceAbove(size_t spare);

} // namespace qvtest
