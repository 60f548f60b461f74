#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "imaging/xstream.h"

namespace qv {

// The image data of a PNG filtered and deflated in blocks, on as many threads as the thread
// budget gives. The rows are cut into blocks of whole rows by size alone; each block is filtered
// and compressed on its own by libdeflate and ended as zlib's sync flush ends a block, so the
// blocks join into one zlib stream whose Adler-32 is combined from theirs, and the bytes are the
// same on any number of threads. The filters are the ones libpng would choose, so only the
// compressed bytes differ from libpng's own IDAT: fewer of them on photographs and screen
// graphics.

struct PngRowLayout {
    uint32_t width = 0, height = 0;
    size_t rowBytes = 0;     // of one unfiltered row
    unsigned pixelBytes = 1; // the filters' distance to the pixel on the left (1 below 8 bits)
    unsigned filters = 0;    // libpng's PNG_FILTER_* set
};

// Writes picture row `row` (0 is the top), unfiltered, to `out` (rowBytes bytes). Called from
// several threads at once.
using PngRowSource = std::function<void(uint32_t row, uint8_t* out)>;

// True when the image's size makes the blocks worth it (more than one block, more than 16 KiB);
// otherwise libpng writes the rows itself. Never depends on the threads.
bool JoinedPngIdatPays(const PngRowLayout& layout);

// Writes the IDAT chunks (8 KiB each but the last, as libpng cuts them) and IEND to `stream`,
// which already holds the signature and the chunks before the image data. False when the stream
// refuses a write or memory runs out.
bool WriteJoinedPngIdat(const PngRowLayout& layout, const PngRowSource& source, CxStream& stream);

// Blocks of about this many filtered bytes for writes started on the calling thread (0 goes back
// to the default), so that small test images still make many blocks.
void SetPngBlockBytesForTesting(size_t bytes);

} // namespace qv
