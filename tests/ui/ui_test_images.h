#pragma once

#include <cstdint>

#include "imaging/ximage.h"

namespace qvtest {

// The colour every test picture has at column x of picture row y (0 = top), and its opacity.
struct Rgba {
    uint8_t r, g, b, a;
};

// The palette entry i of a test picture.
inline Rgba PaletteTestColor(uint32_t i) {
    return {uint8_t(i * 37 + 5), uint8_t(i * 91), uint8_t(255 - i), 255};
}
inline uint32_t TestIndex(int32_t x, int32_t y, uint32_t bits) {
    return uint32_t(x * 3 + y * 5) & ((1u << bits) - 1);
}
inline uint8_t TestAlpha(int32_t x, int32_t y) {
    return uint8_t(x * 50 + y * 17);
}

// Expected colour at picture position (x, y), top-down.
inline Rgba TestColor(uint32_t bits, int32_t x, int32_t y) {
    if (bits == 24) return {uint8_t(x * 40 + 1), uint8_t(y * 30 + 2), uint8_t(x * y + 3), 255};
    return PaletteTestColor(TestIndex(x, y, bits));
}

// A test picture written byte by byte in the packed layout: rows bottom-up, padded to four bytes,
// blue-green-red pixels, indices with the leftmost pixel in the highest bits.
inline bool MakeTestPicture(CxImage& image, int32_t width, int32_t height, uint32_t bits, bool alpha) {
    if (!image.Create(width, height, bits, 0)) return false;
    if (bits <= 8)
        for (uint32_t i = 0; i < (1u << bits); ++i) {
            const Rgba c = PaletteTestColor(i);
            image.PaletteData()[i] = RGBQUAD{c.b, c.g, c.r, 0};
        }
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.Bits() + size_t(image.RowSize()) * size_t(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            if (bits == 24) {
                const Rgba c = TestColor(bits, x, y);
                row[3 * x] = c.b;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.r;
            } else {
                const uint32_t perByte = 8 / bits;
                row[x / perByte] |= uint8_t(TestIndex(x, y, bits) << ((perByte - 1 - x % perByte) * bits));
            }
        }
    }
    if (alpha) {
        if (!image.MakeAlphaPlane()) return false;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                image.AlphaPlane()[size_t(height - 1 - y) * width + x] = TestAlpha(x, y);
    }
    return true;
}

} // namespace qvtest
