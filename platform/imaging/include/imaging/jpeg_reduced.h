#pragma once

#include <cstdint>
#include <functional>

#include "imaging/ximage.h"
#include "imaging/xstream.h"

namespace qv {

enum class ReducedJpeg {
    Done,   // `picture` holds the reduced picture and the full size is set
    Failed, // no loadable JPEG: the whole decode would refuse it too
    Whole,  // a colour space this road does not convert (CMYK, YCCK): decode it whole
};

// Turns a picture's full size into the size its caller will draw it at.
using JpegNeededSize = std::function<void(int& width, int& height)>;

// Decodes the JPEG at the stream's position with libjpeg's DCT scaling, at the smallest scale
// (1/1 to 1/8) whose picture still holds what `needed` makes of the full size in both directions,
// so that a small drawing of a photograph never decodes every pixel. It refuses what the kit's
// JPEG reader refuses (a cut or damaged stream, too many scans, a picture beyond the readers'
// limits) under the same limits.
ReducedJpeg ReadJpegReduced(CxStream& stream, const JpegNeededSize& needed, CxImage& picture,
                            int32_t& fullWidth, int32_t& fullHeight);

} // namespace qv
