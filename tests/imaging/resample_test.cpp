/*
 * Checks ResampleTo in both modes. Mode 1 copies the nearest pixels and keeps depth, palette and
 * alpha; mode 0 averages or interpolates into a 24-bit result. The tests cover exact mapping when
 * doubling and halving, area means of checkerboards, constant images, bilinear enlargement and
 * same-size copies. They also cover the kept information block, the transparent colour, and
 * refused sizes that must leave the image unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/test_images.h"

namespace {

// Pixel colour at picture column x, picture row r (0 = top).
RGBQUAD At(const CxImage& image, int32_t x, int32_t r) {
    // Stored rows count from the bottom, so picture row r is stored row Height - 1 - r; with 6
    // rows, r = 0 reads stored row 5.
    return image.PixelColourAt(x, image.Height() - 1 - r);
}
uint8_t IndexAt(const CxImage& image, int32_t x, int32_t r) {
    return image.PixelIndexAt(x, image.Height() - 1 - r);
}

// Alternating black and white cells whose alpha is the inverse, so each 2x2 block averages to mid
// grey and mid alpha.
void MakeCheckerboard24(CxImage& image, int32_t w, int32_t h, bool alpha) {
    image.Create(w, h, 24, FORMAT_BMP);
    if (alpha) image.MakeAlphaPlane();
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            qvtest::SetColor24(image, x, y, MakeRgbQuad(v, v, v));
            image.SetAlphaAt(x, y, uint8_t(255 - v));
        }
}

// A negative alpha leaves the image without an alpha plane.
void MakeConstant24(CxImage& image, int32_t w, int32_t h, RGBQUAD color, int alpha) {
    image.Create(w, h, 24, FORMAT_BMP);
    if (alpha >= 0) {
        image.MakeAlphaPlane();
        image.FillAlpha(uint8_t(alpha));
    }
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            qvtest::SetColor24(image, x, y, color);
}

TEST(ResampleNearest, KeepsDepthAndPaletteAndMapsPixelsExactly) {
    for (uint32_t bits : {1u, 4u, 8u, 24u}) {
        CxImage source;
        if (bits == 24)
            qvtest::MakeGradient24(source, 10, 6);
        else
            qvtest::MakePaletteImage(source, 10, 6, bits);
        // The alpha plane must survive the resample; the loops below compare only colours and
        // indexes.
        source.MakeAlphaPlane();
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 10; ++x)
                source.SetAlphaAt(x, y, uint8_t(x * 20 + y));

        // Twice the size: destination (x, r) shows source (x / 2, r / 2).
        CxImage big;
        big.CopyFrom(source);
        ASSERT_TRUE(big.ResampleTo(20, 12, 1)) << big.LastError();
        EXPECT_EQ(big.Bpp(), bits);
        EXPECT_EQ(big.ColorsUsed(), source.ColorsUsed());
        if (bits <= 8) {
            EXPECT_EQ(std::memcmp(big.PaletteData(), source.PaletteData(), 4 * source.ColorsUsed()), 0);
        }
        ASSERT_TRUE(big.HasAlpha());
        for (int32_t r = 0; r < 12; ++r)
            for (int32_t x = 0; x < 20; ++x) {
                EXPECT_EQ(RgbQuadToU32(At(big, x, r)), RgbQuadToU32(At(source, x / 2, r / 2))) << bits;
                EXPECT_EQ(IndexAt(big, x, r), IndexAt(source, x / 2, r / 2)) << bits;
            }

        // Half the size: destination (x, r) shows the centre-most source (2x + 1, 2r + 1).
        CxImage small;
        small.CopyFrom(source);
        // Going from 10 to 5 columns, each output covers two source pixels and must show the
        // second one, so x = 2 reads source column 5.
        ASSERT_TRUE(small.ResampleTo(5, 3, 1)) << small.LastError();
        EXPECT_EQ(small.Bpp(), bits);
        for (int32_t r = 0; r < 3; ++r)
            for (int32_t x = 0; x < 5; ++x)
                EXPECT_EQ(RgbQuadToU32(At(small, x, r)), RgbQuadToU32(At(source, 2 * x + 1, 2 * r + 1)))
                    << bits;
    }
}

TEST(ResampleSmooth, AreaAveragingOfACheckerboardGivesTheMean) {
    CxImage image;
    MakeCheckerboard24(image, 16, 12, true);
    // Each output averages a 4x4 block of eight 0 and eight 255 values; the resulting 127.5 must
    // round to 128 for colour and alpha alike.
    ASSERT_TRUE(image.ResampleTo(4, 3, 0)) << image.LastError();
    EXPECT_EQ(image.Bpp(), 24u);
    ASSERT_TRUE(image.HasAlpha());
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            EXPECT_EQ(c.rgbRed, 128);
            EXPECT_EQ(c.rgbGreen, 128);
            EXPECT_EQ(c.rgbBlue, 128);
            EXPECT_EQ(image.AlphaAt(x, y), 128);
        }
}

TEST(ResampleSmooth, PaletteCheckerboardBecomesItsMeanIn24Bits) {
    CxImage image;
    image.Create(8, 8, 1, FORMAT_GIF);
    image.SetPaletteColourAt(0, 0, 0, 200);
    image.SetPaletteColourAt(1, 100, 50, 0);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            image.SetPixelIndexAt(x, y, uint8_t((x + y) % 2));
    // Each 4x4 block holds eight pixels of each entry, so the mean of (0, 0, 200) and (100, 50, 0)
    // is (50, 25, 100), and the palette is dropped.
    ASSERT_TRUE(image.ResampleTo(2, 2, 0)) << image.LastError();
    EXPECT_EQ(image.Bpp(), 24u);
    EXPECT_EQ(image.ColorsUsed(), 0u);
    EXPECT_FALSE(image.HasAlpha());
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            EXPECT_EQ(RgbQuadToU32(image.PixelColourAt(x, y)), RgbQuadToU32(MakeRgbQuad(50, 25, 100)));
}

TEST(ResampleSmooth, ConstantStaysConstant) {
    const RGBQUAD color = MakeRgbQuad(10, 200, 30);
    // The targets enlarge, keep or shrink each side, go down to a single pixel, and use very
    // uneven ratios.
    const int32_t sizes[][2] = {{17, 11}, {3, 2}, {1, 1}, {40, 2}, {2, 40}, {5, 3}};
    for (const auto& size : sizes) {
        CxImage image;
        MakeConstant24(image, 5, 3, color, 77);
        ASSERT_TRUE(image.ResampleTo(size[0], size[1], 0)) << image.LastError();
        ASSERT_EQ(image.Width(), size[0]);
        ASSERT_EQ(image.Height(), size[1]);
        for (int32_t y = 0; y < size[1]; ++y)
            for (int32_t x = 0; x < size[0]; ++x) {
                // The expected value carries alpha 77 in its top byte, so alpha must stay constant
                // as well.
                EXPECT_EQ(RgbQuadToU32(image.PixelColourAt(x, y)), RgbQuadToU32(color) | 77u << 24)
                    << size[0] << "x" << size[1];
            }
    }
}

TEST(ResampleSmooth, BilinearEnlargeInterpolatesBetweenCentres) {
    CxImage image;
    image.Create(2, 1, 24, FORMAT_BMP);
    qvtest::SetColor24(image, 1, 0, MakeRgbQuad(255, 255, 255));
    ASSERT_TRUE(image.ResampleTo(4, 1, 0));
    // Centres at -0.25 (clamped), 0.25, 0.75 and 1.25 (clamped) source pixels.
    const uint8_t expected[] = {0, 64, 191, 255};
    // Interpolating from 0 to 255 gives 63.75 and 191.25, expected as 64 and 191; the outer
    // centres clamp to the end pixels.
    for (int32_t x = 0; x < 4; ++x)
        EXPECT_EQ(image.PixelColourAt(x, 0).rgbGreen, expected[x]) << x;
}

TEST(ResampleSmooth, SameSizeIsAnExactCopyIn24Bits) {
    CxImage source;
    qvtest::MakePaletteImage(source, 9, 5, 4);
    CxImage image;
    image.CopyFrom(source);
    // A 4-bit palette image kept at the same size still becomes 24 bits, with every pixel keeping
    // its colour.
    ASSERT_TRUE(image.ResampleTo(9, 5, 0));
    EXPECT_EQ(image.Bpp(), 24u);
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 9; ++x)
            EXPECT_EQ(RgbQuadToU32(image.PixelColourAt(x, y)), RgbQuadToU32(source.PixelColourAt(x, y)));
}

TEST(Resample, KeepsTheInformationBlock) {
    for (int mode : {0, 1}) {
        CxImage image(FORMAT_PNG);
        qvtest::MakePaletteImage(image, 6, 4, 8);
        image.SetQuality(33);
        image.SetResolution(150, 72);
        image.Info().transparentIndex = 5;
        image.Info().codecOption = GIF_LZW;
        // Width doubles and height shrinks in both modes; quality, resolution, transparent index
        // and codec option must survive, while the image type reads back as BMP.
        ASSERT_TRUE(image.ResampleTo(12, 3, mode));
        EXPECT_EQ(image.Quality(), 33) << mode;
        EXPECT_EQ(image.Info().xDpi, 150) << mode;
        EXPECT_EQ(image.Info().yDpi, 72) << mode;
        EXPECT_EQ(image.Header()->biXPelsPerMeter, CxImage::DpiToPelsPerMeter(150)) << mode;
        EXPECT_EQ(image.Info().transparentIndex, 5) << mode;
        EXPECT_EQ(image.Info().codecOption, GIF_LZW) << mode;
        EXPECT_EQ(image.ImageType(), FORMAT_BMP) << mode;
    }
}

TEST(Resample, SmoothPaletteResultKeepsTheTransparentColor) {
    CxImage image;
    qvtest::MakePaletteImage(image, 6, 4, 8);
    image.Info().transparentIndex = 3;
    const RGBQUAD transparent = image.PaletteColourAt(3);
    ASSERT_TRUE(image.ResampleTo(3, 2, 0));
    EXPECT_EQ(RgbQuadToU32(image.TransparentColour()), RgbQuadToU32(transparent));
}

TEST(Resample, RefusedSizesLeaveTheImage) {
    // Zero and negative sides, 65536 on one side, and 60000 x 60000 in total must all be refused.
    const int32_t sizes[][2] = {{0, 5}, {5, 0}, {-1, 5}, {5, -7}, {65536, 1}, {1, 65536}, {60000, 60000}};
    for (int mode : {0, 1}) {
        for (const auto& size : sizes) {
            CxImage image;
            qvtest::MakeGradient24(image, 7, 5);
            image.MakeAlphaPlane();
            // A copy of the whole bitmap, to prove that a refused call changed no byte.
            const std::vector<uint8_t> before(image.GetDib(), image.GetDib() + image.GetDibSize());
            EXPECT_FALSE(image.ResampleTo(size[0], size[1], mode)) << size[0] << "x" << size[1];
            EXPECT_STRNE(image.LastError(), "");
            ASSERT_EQ(image.GetDibSize(), before.size());
            EXPECT_EQ(std::memcmp(image.GetDib(), before.data(), before.size()), 0);
            EXPECT_TRUE(image.HasAlpha());
        }
    }
    // An image with no pixels cannot be resampled.
    CxImage empty;
    EXPECT_FALSE(empty.ResampleTo(4, 4, 1));
    CxImage image;
    qvtest::MakeGradient24(image, 7, 5);
    // Mode 2 is neither smooth nor nearest and must be refused, leaving the width at 7.
    EXPECT_FALSE(image.ResampleTo(4, 4, 2)) << "unknown mode";
    EXPECT_EQ(image.Width(), 7);
}

} // namespace
