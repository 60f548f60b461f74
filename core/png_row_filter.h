#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// libpng's adaptive row filtering, reproduced so that rows can be filtered on several threads and
// still come out byte for byte as libpng filters them. Filter sets are libpng's PNG_FILTER_* bits.

// The filters libpng tries for an image written with its defaults: none for palette images and
// depths below 8, all five otherwise, narrowed as libpng narrows them for a single row or column.
unsigned PngDefaultFilters(int colorType, int bitDepth, uint32_t width, uint32_t height);

// Writes the filter type byte and the filtered row (rowBytes + 1 bytes) to `out`. `row` and
// `previous` are unfiltered rows; `previous` is all zero for the first row. With several filters
// allowed, the one with the smallest sum of the bytes' distances from zero (bytes of 128 and up
// counting as negative) wins, the earlier filter of none, sub, up, average and Paeth on a tie.
// `scratch` holds rowBytes + 1 bytes.
void FilterPngRow(const uint8_t* row, const uint8_t* previous, size_t rowBytes, unsigned pixelBytes,
                  unsigned filters, uint8_t* out, uint8_t* scratch);

} // namespace qv
