#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// Reverses one PNG row filter in place. row and previous hold `bytes` bytes each (previous is the
// row above, already unfiltered; all zeros above the first row); pixelBytes is the distance to
// the corresponding byte of the left pixel (1 for depths below 8), 1 to 4. False for a filter
// type above 4 (the row is then left as it was).
bool UnfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes, unsigned pixelBytes);

} // namespace qv
