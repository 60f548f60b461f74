#pragma once

#include <string>

#include "support/test_images.h"

namespace qvtest {

// The images the PGX, PNM and Sun raster writer tests feed to the writers, by name: "rgb24",
// "grey8", "blackwhite1", "whiteblack1" (white is entry 0), "colour1", "colour4", "colour8".
inline void MakeWriterSource(const std::string& name, CxImage& image) {
    constexpr int32_t w = 13, h = 7;
    if (name == "rgb24") {
        MakeGradient24(image, w, h);
    } else if (name == "grey8") {
        MakeGreyRamp8(image, w, h);
    } else if (name == "blackwhite1" || name == "whiteblack1") {
        MakePaletteImage(image, w, h, 1);
        const uint8_t first = name == "blackwhite1" ? 0 : 255;
        image.SetPaletteColourAt(0, first, first, first);
        image.SetPaletteColourAt(1, uint8_t(255 - first), uint8_t(255 - first), uint8_t(255 - first));
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                image.SetPixelIndexAt(x, y, uint8_t((x * x + y) % 3 == 0));
    } else if (name == "colour1") {
        MakePaletteImage(image, w, h, 1);
    } else if (name == "colour4") {
        MakePaletteImage(image, w, h, 4);
    } else {
        MakePaletteImage(image, w, h, 8);
    }
}

} // namespace qvtest
