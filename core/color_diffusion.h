#pragma once

// The pieces of the error-diffusion pass that its serial and its parallel form share.

#include <cstdint>

#include "color_index_rows.h"

namespace qv::colordiffusion {

inline uint8_t ClampChannel(int v) {
    return v < 0 ? 0 : (v > 255 ? 255 : uint8_t(v));
}

// One blue-green-red pixel while the diffusion pass works on it.
struct Bgr {
    int blue = 0, green = 0, red = 0;
};

inline Bgr LoadBgr(const uint8_t* p) {
    return Bgr{p[0], p[1], p[2]};
}

inline void StoreBgr(uint8_t* p, const Bgr& v) {
    p[0] = uint8_t(v.blue);
    p[1] = uint8_t(v.green);
    p[2] = uint8_t(v.red);
}

// The four shares of one channel error e (-255..255): weight * e / 16 truncated toward zero
// for the weights 7, 2, 4 and 1, looked up rather than computed in the pass.
struct Shares {
    int16_t right, aboveLeft, above, aboveRight;
};

class ShareTable {
public:
    ShareTable() {
        for (int e = -255; e <= 255; ++e)
            m_shares[e + 255] =
                Shares{int16_t(7 * e / 16), int16_t(2 * e / 16), int16_t(4 * e / 16), int16_t(e / 16)};
    }
    const Shares& operator[](int e) const { return m_shares[e + 255]; }

private:
    Shares m_shares[511];
};

// v plus one share in each channel, each channel clamped.
inline Bgr Pushed(const Bgr& v, int16_t Shares::*weight, const Shares& b, const Shares& g, const Shares& r) {
    return Bgr{ClampChannel(v.blue + b.*weight), ClampChannel(v.green + g.*weight),
               ClampChannel(v.red + r.*weight)};
}

// Where one row of the pass stands between two calls of DiffuseColumns. The pixels that still
// receive error travel in registers: the one being written (`value`; once the row below is done
// only its left neighbour pushes into it, and nothing reads it afterwards) and, in the row above,
// the three the current pixel pushes into: `done` (column x - 1, which gets its last push now and
// goes back to memory), `middle` (x) and `ahead` (x + 1). Each still gets its pushes one by one,
// in order.
struct RowFront {
    Bgr value, done, middle, ahead;
    uint8_t index = 0;

    // The row's first pixel and, when there is a row above, its first two.
    void Start(const uint8_t* row, const uint8_t* above, int32_t width) {
        value = LoadBgr(row);
        if (above) {
            middle = LoadBgr(above);
            if (width > 1) ahead = LoadBgr(above + 3);
        }
    }
};

// Columns from..to-1 of row y. Iteration x writes column x's index, pushes its error and loads
// pixel x + 1 (which the row below must have finished), and stores column x - 1 of the row above
// for good; the last column of the row also stores its own column above. The loop has no other
// exit, so the compiler keeps the whole front in registers.
template <class Search, class Palette>
inline void DiffuseColumns(int32_t from, int32_t to, int32_t width, int32_t y, const uint8_t* row,
                           uint8_t* above, uint8_t* indices, const IndexRows& out, Search& search,
                           const Palette* palette, const ShareTable& shares, RowFront& front) {
    Bgr value = front.value, done = front.done, middle = front.middle, ahead = front.ahead;
    uint8_t index = front.index;
    for (int32_t x = from; x < to; ++x) {
        index = search.Find(uint8_t(value.red), uint8_t(value.green), uint8_t(value.blue));
        out.Store(indices, x, y, index);
        const Palette& chosen = palette[index];
        const Shares& b = shares[value.blue - chosen.rgbBlue];
        const Shares& g = shares[value.green - chosen.rgbGreen];
        const Shares& r = shares[value.red - chosen.rgbRed];
        const bool hasRight = x + 1 < width;
        if (above) {
            uint8_t* q = above + 3 * size_t(x);
            if (x > 0) StoreBgr(q - 3, Pushed(done, &Shares::aboveLeft, b, g, r));
            done = Pushed(middle, &Shares::above, b, g, r);
            if (hasRight) {
                middle = Pushed(ahead, &Shares::aboveRight, b, g, r);
                if (x + 2 < width) ahead = LoadBgr(q + 6);
            } else {
                StoreBgr(q, done); // the last column gets nothing more
            }
        }
        if (!hasRight) break;
        value = Pushed(LoadBgr(row + 3 * size_t(x + 1)), &Shares::right, b, g, r);
    }
    front.value = value;
    front.done = done;
    front.middle = middle;
    front.ahead = ahead;
    front.index = index;
}

} // namespace qv::colordiffusion
