#pragma once

// Generated pictures for the colour tests: photo-like content (smooth gradients, shading, noise,
// objects with soft edges, deep shadows, a flat sky) and the straightforward reduction that the
// fast one must match.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/color_depth.h"
#include "core/color_quantizer.h"
#include "imaging/ximage.h"
#include "support/image_info_checks.h"

namespace colortest {

// Small deterministic generator (xorshift), the same sequence on every platform.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_state(seed ? seed : 1u) {}
    uint32_t Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }

private:
    uint32_t m_state;
};

inline uint8_t ToByte(double v) {
    return v < 0 ? 0 : (v > 255 ? 255 : uint8_t(v + 0.5));
}

// A 24-bit picture that behaves like a photograph for the quantizer and the search: millions of
// nearby colours, no two rows alike, shadows close to black and highlights close to white.
inline void MakePhotoLike(CxImage& image, int32_t width, int32_t height, uint32_t seed) {
    image.Create(width, height, 24, FORMAT_BMP);
    Rng rng(seed);
    const double phase = (seed % 97) / 15.0;
    struct Disk {
        double cx, cy, r, red, green, blue;
    };
    std::vector<Disk> disks;
    for (int i = 0; i < 6; ++i)
        disks.push_back(Disk{double(rng.Range(0, width)), double(rng.Range(0, height)),
                             double(rng.Range(width / 12 + 2, width / 4 + 3)), double(rng.Range(0, 255)),
                             double(rng.Range(0, 255)), double(rng.Range(0, 255))});
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        const double fy = double(y) / height;
        for (int32_t x = 0; x < width; ++x) {
            const double fx = double(x) / width;
            double r, g, b;
            if (fy > 0.8) { // sky: nearly flat, slight gradient
                r = 90 + 20 * fx;
                g = 140 + 10 * fx;
                b = 210 + 15 * fy;
            } else {
                r = 128 + 100 * std::sin(6.0 * fx + phase) * std::cos(3.0 * fy);
                g = 110 + 90 * std::sin(4.0 * fy + 1.3 * phase + 2.0 * fx);
                b = 100 + 80 * std::cos(5.0 * fx * fy + phase);
                const double shade = 0.15 + 0.85 * fy * (1.0 - 0.5 * fx); // dark bottom-left corner
                r *= shade;
                g *= shade;
                b *= shade;
            }
            for (const Disk& d : disks) {
                const double dist = std::hypot(x - d.cx, y - d.cy);
                const double w = dist < d.r ? 1.0 : (dist < d.r + 4 ? (d.r + 4 - dist) / 4 : 0.0);
                r = r * (1 - w) + d.red * w * (0.7 + 0.3 * fx);
                g = g * (1 - w) + d.green * w * (0.7 + 0.3 * fy);
                b = b * (1 - w) + d.blue * w;
            }
            const int noise = rng.Range(-6, 6);
            uint8_t* p = row + 3 * size_t(x);
            p[0] = ToByte(b + noise + rng.Range(-2, 2));
            p[1] = ToByte(g + noise + rng.Range(-2, 2));
            p[2] = ToByte(r + noise + rng.Range(-2, 2));
        }
    }
}

// Every pixel its own random colour: the nearest-colour memo helps least here.
inline void MakeNoisy(CxImage& image, int32_t width, int32_t height, uint32_t seed) {
    image.Create(width, height, 24, FORMAT_BMP);
    Rng rng(seed);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < 3 * width; ++x)
            row[x] = uint8_t(rng.Next() >> 24);
    }
}

// Flat panels, a gradient title bar and rows of glyph-like marks with grey edges.
inline void MakeScreen(CxImage& image, int32_t width, int32_t height, uint32_t) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = 236, g = 238, b = 240;
            const int32_t wx = x % 160, wy = y % 100;
            if (wy < 14) {
                r = uint8_t(40 + wx);
                g = uint8_t(80 + wx / 2);
                b = 200;
            } else if (wy % 9 < 6 && (wx / 5) % 7 < 5 && ((wx * 31 + wy * 17) % 11) < 6) {
                r = g = b = uint8_t(20 + ((wx + wy) % 3) * 40);
            } else if (wx > 120 && wy > 70) {
                r = 30;
                g = 160;
                b = 90;
            }
            uint8_t* p = row + 3 * size_t(x);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

// 24-bit image from a list of colours, left to right along memory rows from row 0.
inline void MakeFromColors(CxImage& image, int32_t width, int32_t height,
                           const std::vector<RGBQUAD>& colors) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            WritePixelColour(image, x, y, colors[(size_t(y) * size_t(width) + size_t(x)) % colors.size()],
                             false);
}

// The octree palette of an image, zero beyond its colours.
inline std::vector<RGBQUAD> QuantizedPalette(const CxImage& image, uint32_t colors) {
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    CColorQuantizer quantizer(colors, 8);
    if (quantizer.ScanDib(reinterpret_cast<const BITMAPINFOHEADER*>(image.GetDib())))
        quantizer.FillColorTable(table.data());
    return table;
}

// The reduction written out step by step with the image's own pixel operations and its
// straightforward nearest-colour search: the oracle for the fast reduction.
inline bool ReferenceReduce(CxImage& image, uint32_t bits, bool diffusion, const RGBQUAD* palette,
                            uint32_t important) {
    if (!image.HasPixels() || image.Bpp() < bits) return false;
    if (image.Bpp() == bits &&
        (important == 0 || (image.ColorsImportant() != 0 && image.ColorsImportant() < important)))
        return true;
    CxImage target;
    target.CopySettingsFrom(image);
    if (!target.Create(image.Width(), image.Height(), bits, image.ImageType())) return false;
    if (important) LimitPaletteSearch(target, important);
    target.CopyAlphaFrom(image);
    if (bits == 1) {
        if (palette) {
            AssignPalette(target, palette, 2);
        } else {
            target.SetPaletteColourAt(0, 0, 0, 0);
            target.SetPaletteColourAt(1, 255, 255, 255);
        }
    } else if (palette) {
        AssignPalette(target, palette, bits == 4 ? 16 : 256);
    } else {
        target.ApplyStockPalette();
    }
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            WritePixelColour(target, x, y, c, false);
            if (!diffusion) continue;
            const RGBQUAD chosen = target.PixelColourAt(x, y);
            const int e[3] = {int(c.rgbRed) - chosen.rgbRed, int(c.rgbGreen) - chosen.rgbGreen,
                              int(c.rgbBlue) - chosen.rgbBlue};
            const int dx[4] = {1, -1, 0, 1}, dy[4] = {0, 1, 1, 1}, weight[4] = {7, 2, 4, 1};
            for (int k = 0; k < 4; ++k) {
                const int32_t nx = x + dx[k], ny = y + dy[k];
                if (nx < 0 || ny < 0 || nx >= image.Width() || ny >= image.Height()) continue;
                RGBQUAD n = image.PixelColourAt(nx, ny);
                const int v[3] = {n.rgbRed + weight[k] * e[0] / 16, n.rgbGreen + weight[k] * e[1] / 16,
                                  n.rgbBlue + weight[k] * e[2] / 16};
                n.rgbRed = uint8_t(std::min(255, std::max(0, v[0])));
                n.rgbGreen = uint8_t(std::min(255, std::max(0, v[1])));
                n.rgbBlue = uint8_t(std::min(255, std::max(0, v[2])));
                WritePixelColour(image, nx, ny, n, false);
            }
        }
    image.TakeOver(target);
    return true;
}

// Everything a reduction produces: bitmap bytes, alpha plane and information block.
inline void ExpectSameImage(const CxImage& a, const CxImage& b) {
    ASSERT_EQ(a.HasPixels(), b.HasPixels());
    ASSERT_EQ(a.GetDibSize(), b.GetDibSize());
    EXPECT_EQ(0, std::memcmp(a.GetDib(), b.GetDib(), a.GetDibSize())) << "bitmap differs";
    ASSERT_EQ(a.HasAlpha(), b.HasAlpha());
    if (a.HasAlpha()) {
        EXPECT_EQ(0, std::memcmp(a.AlphaPlane(), b.AlphaPlane(), size_t(a.Width()) * size_t(a.Height())));
    }
    qvtest::ExpectSameInfo(a.Info(), b.Info());
}

} // namespace colortest
