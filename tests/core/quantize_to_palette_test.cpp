#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "color_test_images.h"
#include "core/color_quantizer_testing.h"
#include "core/quantize_to_palette.h"
#include "support/test_images.h"

namespace {

std::vector<uint8_t> DibBytes(const CxImage& image) {
    return std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize());
}

// A smooth ramp: the case where diffusion visibly changes the indices.
void MakeRamp(CxImage& image) {
    image.Create(96, 32, 24, FORMAT_BMP);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 96; ++x)
            qvtest::SetColour24(image, x, y,
                                MakeRgbQuad(uint8_t(x * 8 / 3), uint8_t(y * 8), uint8_t(128 + x)));
}

std::set<uint32_t> ColoursOf(const CxImage& image) {
    std::set<uint32_t> colours;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            colours.insert(RgbQuadToU32(image.PixelColourAt(x, y)));
    return colours;
}

// The step as the programs spell it out: quantizer, zero-filled table, reduction to 8 bits.
void ReduceByHand(CxImage& image, uint32_t colours, bool dither) {
    CColorQuantizer quantizer(colours, 8);
    ASSERT_TRUE(quantizer.ScanDib(image.Header()));
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    quantizer.FillColorTable(table.data());
    ASSERT_TRUE(ReduceColorDepth(image, 8, dither, table.data(), 0));
}

TEST(QuantizeToPalette, AtMostTheWantedColoursInAnEightBitImage) {
    for (uint32_t colours : {2u, 16u, 64u, 256u}) {
        CxImage image;
        colourtest::MakePhotoLike(image, 64, 48, 5);
        ASSERT_TRUE(qv::QuantizeToPalette(image, colours, true)) << colours;
        EXPECT_EQ(image.Bpp(), 8u);
        EXPECT_EQ(image.ColoursUsed(), 256u);
        // Entries the quantizer did not fill stay zero (black, which the reduction may also pick).
        std::set<uint32_t> allowed{0u};
        for (uint32_t i = 0; i < colours; ++i)
            allowed.insert(RgbQuadToU32(image.PaletteColourAt(i)));
        for (uint32_t i = colours; i < 256; ++i)
            EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(i)), 0u) << i;
        const std::set<uint32_t> used = ColoursOf(image);
        for (uint32_t colour : used)
            EXPECT_EQ(allowed.count(colour), 1u) << colours;
        EXPECT_GT(used.size(), 1u);
    }
}

TEST(QuantizeToPalette, IsTheSpelledOutStep) {
    for (bool dither : {false, true})
        for (uint32_t colours : {16u, 256u}) {
            CxImage image, byHand;
            colourtest::MakePhotoLike(image, 40, 30, 9);
            colourtest::MakePhotoLike(byHand, 40, 30, 9);
            ASSERT_TRUE(qv::QuantizeToPalette(image, colours, dither));
            ReduceByHand(byHand, colours, dither);
            EXPECT_EQ(DibBytes(image), DibBytes(byHand)) << colours << " " << dither;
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
    EXPECT_NE(DibBytes(plain), DibBytes(diffused));
}

TEST(QuantizeToPalette, AFailedScanLeavesTheImageAsItWas) {
    CxImage image;
    MakeRamp(image);
    const std::vector<uint8_t> before = DibBytes(image);
    SetQuantizerNodeBudgetForTesting(3);
    const bool reduced = qv::QuantizeToPalette(image, 256, true);
    SetQuantizerNodeBudgetForTesting(-1);
    EXPECT_FALSE(reduced);
    EXPECT_EQ(image.Bpp(), 24u);
    EXPECT_EQ(DibBytes(image), before);

    CxImage empty;
    EXPECT_FALSE(qv::QuantizeToPalette(empty, 256, false));
    EXPECT_FALSE(empty.HasPixels());
}

} // namespace
