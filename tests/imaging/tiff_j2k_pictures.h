#pragma once

// The pictures behind the TIFF and JPEG 2000 fixtures (tests/data/tiff_j2k_sources.py builds the
// same ones), so a decoded fixture can be compared pixel by pixel.

#include <cstdint>
#include <string>

#include "imaging/ximage.h"

namespace fixture {

constexpr int32_t kWidth = 37, kHeight = 23;
// The subsampled code streams have even sides.
constexpr int32_t kYccWidth = 38, kYccHeight = 24;

struct Rgb {
    int r, g, b;
};

// x counts from the left, y from the top picture row.
inline Rgb Color(int x, int y) {
    return {(x * 7) & 255, (y * 11) & 255, ((x + y) * 5) & 255};
}
inline int Grey(int x, int y) {
    return (x * 7 + y * 3) & 255;
}
inline int Alpha(int x, int y) {
    return (x * 13 + y * 29) & 255;
}
inline Rgb PaletteColor(int i) {
    return {(i * 37 + 11) & 255, (255 - i * 13) & 255, (i * 91 + 5) & 255};
}
inline int PaletteIndex(int x, int y, int n) {
    return (x + 2 * y) % n;
}
inline int Bilevel(int x, int y) {
    return (x / 3 + y / 2) % 2 ? 255 : 0;
}
inline int Luma(int x, int y) {
    return (x * 5 + y * 3 + 20) & 255;
}
inline int ChromaBlue(int x, int) {
    return 128 + ((x * 9) % 60) - 30;
}
inline int ChromaRed(int, int y) {
    return 128 + ((y * 11) % 60) - 30;
}

// JPEG 2000 CIELab samples (8 bits): L* falling from white, a* and b* about their offset of 128.
inline Rgb Lab(int x, int y) {
    return {255 - (x * 5 + y * 3), 128 + ((x * 9) % 80) - 40, 128 + ((y * 13) % 90) - 45};
}
struct Cmyk {
    int c, m, y, k;
};
inline Cmyk Inks(int x, int y) {
    return {(x * 7) & 255, (y * 11) & 255, ((x + y) * 5) & 255, (x * 3 + y * 5) % 128};
}

inline std::string DataPath(const std::string& relative) {
    return std::string(QV_TEST_DATA_DIR) + "/" + relative;
}

// The colour of picture pixel (x, y) of a decoded kit image (its memory rows are bottom-up).
inline RGBQUAD PictureColor(const CxImage& image, int x, int y) {
    return image.PixelColourAt(x, image.Height() - 1 - y);
}

} // namespace fixture
