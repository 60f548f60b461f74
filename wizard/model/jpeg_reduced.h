#pragma once

#include <cstdint>
#include <cstdio>

class CxImage;

namespace qv {

enum class ReducedJpegResult {
    Done,     // `picture` holds the reduced picture, the full size is set
    Failed,   // the file is no loadable JPEG: the kit's reader would refuse it too
    UseKit,   // a colour space this road does not convert (CMYK, YCCK): load it whole
};

// Decodes a JPEG file (read from its start) with libjpeg's DCT scaling at the smallest scale (1/1 to 1/8) whose picture
// still covers `box` × `box` fitted, so that a thumbnail never decodes every pixel of a photograph.
// Refuses what the kit's JPEG reader refuses: a cut or damaged stream, more than 100 scans, a
// picture beyond the readers' limits.
ReducedJpegResult ReadReducedJpeg(std::FILE* file, int box, CxImage& picture, int32_t& fullWidth,
                                  int32_t& fullHeight);

} // namespace qv
