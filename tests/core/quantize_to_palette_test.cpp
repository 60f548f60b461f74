/*
 * Checks qv::QuantizeToPalette on 24-bit sources. The result must be an 8-bit image with a
 * 256-entry table whose entries past the requested count stay zero. Its bytes must equal the
 * explicit quantizer-plus-ReduceColorDepth sequence in ReduceByHand, and diffusion must alter the
 * indices of a smooth gradient. A failed scan or an empty image must leave the input as it was.
 * Images are compared through their whole DIB, so header, table and pixel rows all have to match.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "color_test_images.h"
#include "core/color_quantizer_testing.h"
#include "core/quantize_to_palette.h"
#include "support/test_images.h"

namespace {

// Copies header, colour table and pixel rows together, so two images compare equal only when every
// byte of the DIB matches.
std::vector<uint8_t> DibBytes(const CxImage& image) {
    return std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize());
}

// A smooth ramp: the case where diffusion visibly changes the indices.
void MakeRamp(CxImage& image) {
    // Blue is 128 + x and green is y * 8, so every one of the 96 * 32 pixels has its own colour;
    // red runs from 0 up to 95 * 8 / 3 = 253.
    image.Create(96, 32, 24, FORMAT_BMP);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 96; ++x)
            qvtest::SetColor24(image, x, y,
                               MakeRgbQuad(uint8_t(x * 8 / 3), uint8_t(y * 8), uint8_t(128 + x)));
}

std::set<uint32_t> ColorsOf(const CxImage& image) {
    // The set drops duplicates, so its size is the number of distinct colours in the picture.
    std::set<uint32_t> colors;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            colors.insert(RgbQuadToU32(image.PixelColourAt(x, y)));
    return colors;
}

// The step as the programs spell it out: quantizer, zero-filled table, reduction to 8 bits.
void ReduceByHand(CxImage& image, uint32_t colors, bool dither) {
    CColorQuantizer quantizer(colors, 8);
    ASSERT_TRUE(quantizer.ScanDib(image.Header()));
    // Unfilled entries must be all-zero, exactly as QuantizeToPalette leaves them, or the byte
    // comparison in IsTheSpelledOutStep would fail.
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    quantizer.FillColorTable(table.data());
    ASSERT_TRUE(ReduceColorDepth(image, 8, dither, table.data(), 0));
}

TEST(QuantizeToPalette, AtMostTheWantedColorsInAnEightBitImage) {
    // From the smallest table up to a full one; with 256 the zero-entry loop below runs no
    // iterations.
    for (uint32_t colors : {2u, 16u, 64u, 256u}) {
        CxImage image;
        colortest::MakePhotoLike(image, 64, 48, 5);
        ASSERT_TRUE(qv::QuantizeToPalette(image, colors, true)) << colors;
        EXPECT_EQ(image.Bpp(), 8u);
        EXPECT_EQ(image.ColorsUsed(), 256u);
        // Entries the quantizer did not fill stay zero (black, which the reduction may also pick).
        std::set<uint32_t> allowed{0u};
        for (uint32_t i = 0; i < colors; ++i)
            allowed.insert(RgbQuadToU32(image.PaletteColourAt(i)));
        for (uint32_t i = colors; i < 256; ++i)
            EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(i)), 0u) << i;
        const std::set<uint32_t> used = ColorsOf(image);
        for (uint32_t color : used)
            EXPECT_EQ(allowed.count(color), 1u) << colors;
        // More than one colour in use shows the picture was not collapsed onto a single entry.
        EXPECT_GT(used.size(), 1u);
    }
}

TEST(QuantizeToPalette, IsTheSpelledOutStep) {
    // Both dither settings with a small and a full table: four comparisons.
    for (bool dither : {false, true})
        for (uint32_t colors : {16u, 256u}) {
            CxImage image, byHand;
            colortest::MakePhotoLike(image, 40, 30, 9);
            // Same size and seed as the line above, so both start from identical pixels.
            colortest::MakePhotoLike(byHand, 40, 30, 9);
            ASSERT_TRUE(qv::QuantizeToPalette(image, colors, dither));
            ReduceByHand(byHand, colors, dither);
            EXPECT_EQ(DibBytes(image), DibBytes(byHand)) << colors << " " << dither;
        }
}

TEST(QuantizeToPalette, DiffusionChangesAGradient) {
    CxImage plain, diffused;
    MakeRamp(plain);
    MakeRamp(diffused);
    ASSERT_TRUE(qv::QuantizeToPalette(plain, 16, false));
    ASSERT_TRUE(qv::QuantizeToPalette(diffused, 16, true));
    EXPECT_EQ(plain.Bpp(), 8u);
    EXPECT_EQ(diffused.Bpp(), 8u);
    // The ramp holds 3072 distinct colours against 16 entries, so carrying the error changes which
    // entries some pixels get.
    EXPECT_NE(DibBytes(plain), DibBytes(diffused));
}

TEST(QuantizeToPalette, AFailedScanLeavesTheImageAsItWas) {
    CxImage image;
    MakeRamp(image);
    const std::vector<uint8_t> before = DibBytes(image);
    // A budget of 3 nodes makes the scan fail; it is reset right after the call so later tests run
    // with the normal budget.
    SetQuantizerNodeBudgetForTesting(3);
    const bool reduced = qv::QuantizeToPalette(image, 256, true);
    SetQuantizerNodeBudgetForTesting(-1);
    EXPECT_FALSE(reduced);
    // Still 24 bits and the same bytes: nothing was written to the image before the scan failed.
    EXPECT_EQ(image.Bpp(), 24u);
    EXPECT_EQ(DibBytes(image), before);

    CxImage empty;
    // An image with no pixels is refused and stays empty.
    EXPECT_FALSE(qv::QuantizeToPalette(empty, 256, false));
    EXPECT_FALSE(empty.HasPixels());
}

} // namespace
