#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging/ximage.h"
#include "png_store.h"

namespace qv {

// The image data of a large non-interlaced PNG of at most 8 bits a sample, read on two threads
// of the shared budget: one reads the IDAT chunks and inflates, the other reverses the row
// filters and stores the rows in the bitmap behind it.
//
// It succeeds only on a file the serial road reads without complaint, and then gives the same
// pixels: every IDAT it reads passes its CRC, the zlib stream ends, checked, exactly after the
// last row, every filter type and palette index is valid. On anything else (including what
// libpng would merely warn about) it gives up and the caller reads the file again the serial way,
// which then finds the same pixels or the same failure as ever.

// True when the pipeline takes an image of this shape: budget above one thread, not interlaced,
// 1 to 8 bits a sample, at least the minimum of inflated bytes, and a processor free for the
// second thread.
bool PngPipelineTakes(const PngShape& shape, bool interlaced, unsigned channels);

// Tests set a smaller minimum (0 goes back to the default) so that small fixtures take it too:
// for the calling thread's readings only, as the other testing switches. They count the images
// the pipeline has read to the end, in the whole process.
void SetPngPipelineMinimumBytesForTesting(size_t bytes);
size_t PngPipelineImagesRead();

struct PngPipelineJob {
    CxStream* stream;        // positioned at the first IDAT's data
    uint32_t firstIdatBytes; // that chunk's length
    PngShape shape;
    unsigned channels;
    int paletteCount;
    // Makes the image (palette, transparency, alpha plane) once the first row has inflated with
    // a valid filter type, so that a few bytes claiming a large picture fail before the big
    // allocation. It may run on a worker thread, so it must not raise a libpng error. False: the
    // image could not be made.
    std::function<bool()> makeImage;
};

// True when every row is in place. False: give up; the image may hold part of the rows.
bool ReadPngRowsPipelined(const PngPipelineJob& job, CxImage& image);

} // namespace qv
