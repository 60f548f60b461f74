#pragma once

#include <cstdint>

#include "color_index_rows.h"
#include "imaging/ximage.h"

namespace qv {

// The reduction of a 24-bit source onto `palette` on several threads, giving the indices the
// serial pass gives and its last pixel. With diffusion the rows run as a wavefront: a row takes
// its next pixel only once every push from the row below it in memory has landed. False (nothing
// touched) when the search tables cannot be allocated.
bool ReduceTrueColorInParallel(CxImage& source, const RGBQUAD* palette, uint32_t searchCount,
                               const IndexRows& out, bool diffusion, unsigned threads, LastPixel& last);

} // namespace qv
