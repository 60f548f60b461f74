#pragma once

#include <cstdint>

#include "imaging/ximage.h"

namespace qv {

// Columns left..left+width-1 of one stored row expanded to RGB; `row` is packed as the image's
// depth says (1, 4, 8 or 24 bits). Shared by every conversion of a picture for wx.
void ExpandRow(const CxImage& image, const uint8_t* row, int32_t left, int32_t width, uint8_t* rgb);

} // namespace qv
