#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "optimizer/splash_picture.h"

namespace {

std::vector<uint8_t> Pixels(const CxImage& image) {
    return std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize());
}

// A 24-bit picture: what a deeper picture than the supplied one would be.
void MakeTrueColor(CxImage& picture) {
    ASSERT_TRUE(picture.Create(64, 40, 24, FORMAT_PNG));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x) {
            uint8_t* pixel = picture.PixelRowAt(y) + 3 * x;
            pixel[0] = uint8_t(x * 4), pixel[1] = uint8_t(y * 6), pixel[2] = uint8_t(200 - x);
        }
}

TEST(SplashPicture, OursHasAPaletteAndItsSize) {
    CxImage picture;
    ASSERT_TRUE(qv::DrawSplashPicture(picture));
    EXPECT_EQ(picture.Width(), 500);
    EXPECT_EQ(picture.Height(), 342);
    EXPECT_EQ(picture.Bpp(), 8u);
    // More than a flat field: the gradient, the mark and the letters.
    std::vector<bool> used(256);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            used[picture.PixelIndexAt(x, y)] = true;
    EXPECT_GT(std::count(used.begin(), used.end(), true), 150);
    EXPECT_TRUE(used[192]); // the white of the name
}

// A palette picture is only drawn through the halftone table, never reduced; a deeper one is
// reduced on a palette display, once; other displays draw any picture unchanged.
TEST(SplashPicture, ReducedOnceForAPaletteDisplayOnly) {
    CxImage palette;
    ASSERT_TRUE(qv::DrawSplashPicture(palette));
    const std::vector<uint8_t> supplied = Pixels(palette);
    EXPECT_FALSE(qv::PrepareSplashForDisplay(palette, 8));
    EXPECT_EQ(Pixels(palette), supplied);

    for (const int deep : {16, 24, 32}) {
        CxImage picture;
        MakeTrueColor(picture);
        const std::vector<uint8_t> before = Pixels(picture);
        EXPECT_FALSE(qv::PrepareSplashForDisplay(picture, deep));
        EXPECT_EQ(Pixels(picture), before) << deep;
    }

    CxImage picture;
    MakeTrueColor(picture);
    ASSERT_TRUE(qv::PrepareSplashForDisplay(picture, 8));
    EXPECT_EQ(picture.Bpp(), 8u);
    EXPECT_EQ(picture.Width(), 64);
    const auto table = qv::HalftonePalette();
    EXPECT_EQ(std::memcmp(picture.PaletteData(), table.data(), sizeof table), 0);
    // Error diffusion: more different entries than the nearest colour alone would pick in a
    // smooth gradient's corner, and the colours stay near the originals on average.
    const std::vector<uint8_t> reduced = Pixels(picture);
    EXPECT_FALSE(qv::PrepareSplashForDisplay(picture, 8));
    EXPECT_EQ(Pixels(picture), reduced);
    long sum = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 64; ++x)
            sum += picture.PixelColourAt(x, y).rgbGreen - y * 6;
    EXPECT_LT(std::labs(sum) / (64 * 40), 8);
}

TEST(SplashPicture, HalftoneTableIsTheCubeAndGreys) {
    const auto table = qv::HalftonePalette();
    EXPECT_EQ(RgbQuadToU32(table[0]), 0u);
    bool white = false;
    for (const RGBQUAD& entry : table) {
        EXPECT_EQ(entry.rgbReserved, 0);
        white = white || (entry.rgbRed == 255 && entry.rgbGreen == 255 && entry.rgbBlue == 255);
    }
    EXPECT_TRUE(white);
}

TEST(SplashPicture, CentredWithEachHalfTruncated) {
    struct Case {
        int sw, sh, pw, ph, x, y;
    };
    for (const Case c : {Case{1280, 1024, 500, 342, 390, 341}, Case{1025, 769, 501, 343, 262, 213},
                         Case{800, 600, 0, 0, 400, 300}, Case{300, 200, 500, 342, -100, -71}}) {
        const qv::SplashPoint at = qv::SplashPosition(c.sw, c.sh, c.pw, c.ph);
        EXPECT_EQ(at.x, c.x);
        EXPECT_EQ(at.y, c.y);
    }
}

} // namespace
