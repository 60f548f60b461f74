#pragma once

// Pictures for comparing the JPEG and JPEG 2000 writers against their former serial roads:
// photograph-like content (smooth shading under noise, so nearly every pixel differs) at any
// depth the writers take: 24 bits, or the identity grey ramp (entry i is grey level i) of 8, 4 or
// 1 bits.

#include <gtest/gtest.h>

#include <cstdint>

#include "imaging/ximage.h"

namespace qvtest {

inline void MakeOraclePicture(CxImage& image, int32_t width, int32_t height, uint32_t bits) {
    ASSERT_TRUE(image.Create(width, height, bits, FORMAT_BMP));
    const uint32_t levels = bits == 24 ? 0 : 1u << bits;
    for (uint32_t i = 0; i < levels; ++i)
        image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    uint32_t state = 2024;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = int(state >> 28) - 8;
            const int shade = (x * 200) / (width + 1) + (y * 50) / (height + 1);
            if (bits == 24) {
                row[3 * x] = uint8_t(shade + noise + 20);              // blue
                row[3 * x + 1] = uint8_t(255 - shade + noise);         // green
                row[3 * x + 2] = uint8_t((x ^ y) + shade / 2 + noise); // red
            } else {
                image.SetPixelIndexAt(x, y, uint8_t(uint32_t(shade + noise + 8) * levels / 264 % levels));
            }
        }
    }
}

} // namespace qvtest
