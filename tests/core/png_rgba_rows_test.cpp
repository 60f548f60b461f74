/*
 * Checks that the PNG writer's RGBA output matches a plain per-pixel loop over the same image, for
 * images that have an alpha plane or a transparent colour. Each case builds an image and sets its
 * alpha or transparent colour. It then works out the expected RGBA bytes top row first, encodes to
 * PNG in memory and decodes with the test decoder before comparing. The parameterised cases cover
 * 1-, 4-, 8- and 24-bit sources, odd widths and a one-column image, each with its own alpha
 * maximum.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/color_depth.h"
#include "core/encode.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/png_decode.h"
#include "support/test_images.h"

namespace {

qvtest::PngDecoded Encode(CxImage& image) {
    CxMemoryStream stream;
    // A failed encode returns a default-constructed result instead of decoding partial output.
    if (!EncodeToStream(image, stream, FORMAT_PNG)) return {};
    return qvtest::DecodePng({stream.Buffer(), stream.Buffer() + stream.Size()});
}

// The straightforward pixel loop the row readers replace: colour and scaled opacity per pixel.
std::vector<uint8_t> ReferenceRgba(const CxImage& image) {
    std::vector<uint8_t> out;
    // Rows run from Height()-1 down to 0 because the decoded PNG holds the top row first, while
    // image row 0 is the bottom one.
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            // Opacity is scaled by alphaMax with integer division, so alpha 100 with alphaMax 128
            // gives 100*128/255 = 50.
            out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue,
                                   uint8_t(image.AlphaAt(x, y) * image.Info().alphaMax / 255)});
        }
    return out;
}

struct RgbaCase {
    uint32_t bits;
    int32_t width, height;
    uint8_t alphaMax;
};

class PngRgbaRows : public ::testing::TestWithParam<RgbaCase> {};

TEST_P(PngRgbaRows, MatchTheReferencePixelLoop) {
    const RgbaCase c = GetParam();
    CxImage image;
    if (c.bits == 24)
        qvtest::MakeGradient24(image, c.width, c.height);
    else
        qvtest::MakePaletteImage(image, c.width, c.height, c.bits);
    ASSERT_TRUE(image.MakeAlphaPlane());
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            image.SetAlphaAt(x, y, uint8_t(x * 7 + y * 3));
    image.Info().alphaMax = c.alphaMax;
    const std::vector<uint8_t> want = ReferenceRgba(image);
    const qvtest::PngDecoded d = Encode(image);
    ASSERT_TRUE(d.ok) << d.error;
    // Colour type 6 is RGBA, which every case must produce because each has an alpha plane.
    ASSERT_EQ(d.colorType, 6);
    EXPECT_EQ(d.rgba, want);
}

INSTANTIATE_TEST_SUITE_P(Depths, PngRgbaRows,
                         ::testing::Values(RgbaCase{1, 301, 7, 255}, RgbaCase{4, 301, 7, 200},
                                           RgbaCase{8, 333, 5, 128}, RgbaCase{24, 301, 9, 255},
                                           RgbaCase{24, 1, 40, 77}, RgbaCase{4, 1, 3, 255}));

// A 24-bit image with a transparent colour: exactly the pixels of that colour become clear.
TEST(PngRgbaRows, TransparentColorMatchesThePixelLoop) {
    CxImage image;
    qvtest::MakeGradient24(image, 257, 13);
    const RGBQUAD t = image.PixelColourAt(100, 4);
    for (int32_t y = 0; y < image.Height(); y += 3)
        for (int32_t x = y; x < image.Width(); x += 11)
            WritePixelColour(image, x, y, t, false);
    // The index is set so that transparentColor takes effect; the fourth byte of that colour, 99,
    // plays no part in the expected values below.
    image.Info().transparentIndex = 0;
    image.Info().transparentColor = MakeRgbQuad(t.rgbRed, t.rgbGreen, t.rgbBlue, 99);

    std::vector<uint8_t> want;
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            // Only red, green and blue are compared, so a pixel is clear exactly when those three
            // match t.
            const bool clear = c.rgbRed == t.rgbRed && c.rgbGreen == t.rgbGreen && c.rgbBlue == t.rgbBlue;
            want.insert(want.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue, uint8_t(clear ? 0 : 255)});
        }
    const qvtest::PngDecoded d = Encode(image);
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.rgba, want);
    // The writer builds an alpha plane only for the write and drops it afterwards, so the image
    // comes back without one.
    EXPECT_FALSE(image.HasAlpha());
}

} // namespace
