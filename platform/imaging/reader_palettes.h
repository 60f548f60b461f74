#pragma once

#include <cstdint>

#include "imaging/ximage.h"

// Palettes that several of the kit's own readers give their images.

// The grey palette of an 8-bit grey image: entry i = (i, i, i) for every entry of the palette.
inline void SetIdentityGreyPalette(CxImage& image) {
    for (uint32_t i = 0; i < image.ColorsUsed(); ++i)
        image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
}

// Entry 0 black, entry 1 white.
inline void SetBlackWhitePalette(CxImage& image) {
    image.SetPaletteColourAt(0, 0, 0, 0);
    image.SetPaletteColourAt(1, 255, 255, 255);
}

// Maps a sample of 0..maxValue onto 0..255 with rounding; values above maxValue give 255.
inline uint8_t ScaleSampleTo8(uint32_t value, uint32_t maxValue) {
    if (value >= maxValue) return 255;
    return uint8_t((value * 255u + maxValue / 2) / maxValue);
}
