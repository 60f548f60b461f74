#pragma once

#include <cstdint>

#include "imaging/ximage.h"

namespace qv {

// The palette step of the palette targets: the octree quantizer (8 colour bits) finds at most
// `colours` colours (2 to 256), they go into a zero-filled table of 256 entries, and the image is
// reduced to 8 bits on that table, with error diffusion when `dither` is true. An image of 8 bits
// keeps its palette, one of 1 or 4 bits its depth (the reduction refuses to widen). False when
// the scan fails, which leaves the image as it was, or when the reduction refuses.
bool QuantizeToPalette(CxImage& image, uint32_t colors, bool dither);
// The first half of that step for a caller that keeps the table: fills `table` (256 entries) with
// the quantizer's colours and zeros beyond them; false, table untouched, when the scan fails.
bool ChoosePalette(const CxImage& image, uint32_t colors, RGBQUAD* table);

} // namespace qv
