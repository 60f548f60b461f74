#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// Reverses one PNG row filter in place. row and previous hold `bytes` bytes each (previous is the
// row above, already unfiltered; all zeros above the first row); pixelBytes is the distance to
// the corresponding byte of the left pixel (1 for depths below 8), 1 to 4, and bytes a multiple
// of it (a row of whole pixels, as PNG rows of 8-bit samples are). False for a filter
// type above 4 (the row is then left as it was).
bool UnfilterPngRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes, unsigned pixelBytes);

// The same for two consecutive rows, row and then next (whose row above is row): true when both
// filters are valid. Two rows of the same type with a chain from pixel to pixel (Sub, Average,
// Paeth) are reversed together, faster than one after the other; others row by row. On false row
// may be unfiltered, next is as it was.
bool UnfilterPngRows(uint8_t filter, uint8_t* row, uint8_t nextFilter, uint8_t* next, const uint8_t* previous,
                     size_t bytes, unsigned pixelBytes);

// The same for four consecutive rows of one filter type (rows[0] below previous, each next one
// below the one before), four chains side by side for Sub, Average and Paeth. False for a filter
// type above 4.
bool UnfilterPngQuad(uint8_t filter, uint8_t* const rows[4], const uint8_t* previous, size_t bytes,
                     unsigned pixelBytes);

// True for the filter types UnfilterPngRows reverses faster in pairs (and UnfilterPngQuad in fours).
inline bool PngFilterPairs(uint8_t filter) {
    return filter == 1 || filter == 3 || filter == 4;
}

} // namespace qv
