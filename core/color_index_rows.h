#pragma once

// Where the 24-bit reduction passes put their indices, and what they hand back.

#include <cstddef>
#include <cstdint>

#include "imaging/ximage.h"

namespace qv {

// The rows the indices go to: for 8 bits row y starts at base + y * stride (the target's own rows,
// or, when reducing in place, the start of the source's row y: an index never lands on a source
// byte that is still to be read); for 1 and 4 bits they go through the target's pixel operations.
struct IndexRows {
    CxImage* target = nullptr;
    uint8_t* base = nullptr;
    size_t stride = 0;

    uint8_t* Row(int32_t y) const { return base ? base + size_t(y) * stride : nullptr; }
    void Store(uint8_t* row, int32_t x, int32_t y, uint8_t index) const {
        if (base)
            row[x] = index;
        else
            target->SetPixelIndexAt(x, y, index);
    }
};

// The last pixel the pass wrote: its colour as searched and the index found.
struct LastPixel {
    int red = 0, green = 0, blue = 0;
    uint8_t index = 0;
};

} // namespace qv
