/*
 * Generates grey, bilevel, RGB and 16-bit sample buffers, has the fixture's Convert write them as
 * raw or plain PNM, and checks each file's magic digit. It then decodes the file from memory and
 * again through LoadFile from a written path, comparing the RGB result both times. Hand-written
 * headers cover syntax that Convert does not produce, and a two-image buffer checks where the
 * stream is left after a read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "imaging/memory_stream.h"
#include "raster_tool_fixture.h"

namespace {

using qvtest::Bytes;
using namespace std::string_literals;

constexpr int kWidth = 13, kHeight = 7; // odd width: bitmap rows end inside a byte

// i*29+5 wraps in uint8_t, so the greys are spread out; for example i=9 gives 266, stored as 10.
std::vector<uint8_t> GreySamples() {
    std::vector<uint8_t> g;
    for (int i = 0; i < kWidth * kHeight; ++i)
        g.push_back(uint8_t(i * 29 + 5));
    return g;
}

// Only 0 and 255 appear, so the bitmap round trip is exact; pixels where (x + 2y) mod 3 is 0 are
// black.
std::vector<uint8_t> BilevelSamples() {
    std::vector<uint8_t> g;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            g.push_back((x + 2 * y) % 3 == 0 ? 0 : 255);
    return g;
}

// 16-bit big-endian samples and what they scale to in 8 bits.
void WideSamples(size_t count, std::vector<uint8_t>& raw, std::vector<uint8_t>& expected) {
    for (size_t i = 0; i < count; ++i) {
        const uint32_t v = uint32_t(i * 719 + 77) % 65536;
        raw.push_back(uint8_t(v >> 8));
        raw.push_back(uint8_t(v));
        // Expected 8-bit value, rounded to nearest: v=77 gives 0.30, so 0, and v=796 gives 3.10,
        // so 3.
        expected.push_back(uint8_t(std::lround(v * 255.0 / 65535.0)));
    }
}

struct PnmCase {
    const char* name;
    const char* kind;   // raw input kind for convert
    int depth;          // sample bits of the input and output
    const char* output; // convert's output format
    bool plain;
    char magic;   // the digit after 'P' in the file
    uint32_t bpp; // depth of the loaded image
};

class PnmReadTest : public qvtest::RasterToolTest, public ::testing::WithParamInterface<PnmCase> {};

TEST_P(PnmReadTest, LoadsWhatConvertWrote) {
    const PnmCase& c = GetParam();
    std::vector<uint8_t> raw, expectedRgb;
    const std::string kind = c.kind;
    // The depth is checked first, then bpp 1, because the bitmap cases also pass kind "gray".
    if (c.depth == 16) {
        std::vector<uint8_t> expected;
        WideSamples(size_t(kWidth) * kHeight * (kind == "rgb" ? 3 : 1), raw, expected);
        expectedRgb = kind == "rgb" ? expected : qvtest::GreyToRgb(expected);
    } else if (c.bpp == 1) {
        raw = BilevelSamples();
        expectedRgb = qvtest::GreyToRgb(raw);
    } else if (kind == "gray") {
        raw = GreySamples();
        expectedRgb = qvtest::GreyToRgb(raw);
    } else {
        raw = qvtest::DistinctRgb(kWidth, kHeight);
        expectedRgb = raw;
    }
    std::vector<std::string> options;
    // Plain output is requested with "-compress none"; 16-bit cases also pass "-depth 16".
    if (c.plain) options = {"-compress", "none"};
    if (c.depth == 16) options.insert(options.end(), {"-depth", "16"});
    const std::vector<uint8_t> file = Convert(raw, kind, kWidth, kHeight, c.depth, options, c.output);
    // A valid file has at least the two magic bytes and more.
    ASSERT_GT(file.size(), 3u);
    ASSERT_EQ(file[0], 'P');
    ASSERT_EQ(file[1], c.magic);

    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(file, image)) << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_PNM);
    EXPECT_EQ(image.Width(), kWidth);
    EXPECT_EQ(image.Height(), kHeight);
    EXPECT_EQ(image.Bpp(), c.bpp);
    // 8-bit loads are greyscale with a grey palette.
    if (c.bpp == 8) {
        EXPECT_TRUE(image.HasGreyPalette());
    }
    // Bitmaps load with index 0 black and index 1 white.
    if (c.bpp == 1) {
        EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(0)), 0u);
        EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(1)), 0xFFFFFFu);
    }
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_EQ(qvtest::PictureRgb(image), expectedRgb);

    // The same through a file stream.
    ASSERT_TRUE(qvtest::WriteWholeFile(Path("load.pnm"), file));
    // The same bytes are read through the file path, which must yield the same picture.
    CxImage loaded;
    ASSERT_TRUE(loaded.LoadFile(Path("load.pnm").c_str())) << loaded.LastError();
    EXPECT_EQ(qvtest::PictureRgb(loaded), expectedRgb);
}

// 16-bit inputs load at 8 or 24 bpp, scaled as WideSamples predicts.
INSTANTIATE_TEST_SUITE_P(AllKinds, PnmReadTest,
                         ::testing::Values(PnmCase{"RawPixmap", "rgb", 8, "ppm:", false, '6', 24},
                                           PnmCase{"PlainPixmap", "rgb", 8, "ppm:", true, '3', 24},
                                           PnmCase{"RawGreyMap", "gray", 8, "pgm:", false, '5', 8},
                                           PnmCase{"PlainGreyMap", "gray", 8, "pgm:", true, '2', 8},
                                           PnmCase{"RawBitmap", "gray", 8, "pbm:", false, '4', 1},
                                           PnmCase{"PlainBitmap", "gray", 8, "pbm:", true, '1', 1},
                                           PnmCase{"RawGreyMap16", "gray", 16, "pgm:", false, '5', 8},
                                           PnmCase{"PlainGreyMap16", "gray", 16, "pgm:", true, '2', 8},
                                           PnmCase{"RawPixmap16", "rgb", 16, "ppm:", false, '6', 24}),
                         [](const ::testing::TestParamInfo<PnmCase>& info) {
                             return std::string(info.param.name);
                         });

struct HandWritten {
    const char* name;
    std::string bytes;
    uint32_t bpp;
    std::vector<uint8_t> rgb; // expected picture, top row first
};

// Header syntax that convert does not write: comments, odd white space, other maximum values.
TEST(PnmReadSyntax, HandWrittenHeaders) {
    // maximum 1023: 511*255/1023 = 127.4 gives 127. maximum 100: 50 gives 127.5, rounded up to
    // 128, and 250 is above the maximum, so it is clamped to 255.
    const std::vector<HandWritten> cases = {
        {"comments everywhere",
         "P2\n# made by hand\n3 # width\n# height next\n1\n255\n# data\n0 128 255\n",
         8,
         {0, 0, 0, 128, 128, 128, 255, 255, 255}},
        {"tabs and CR LF", "P3\r\n2\t1\r\n255\r\n1 2 3\t4 5 6\r\n", 24, {1, 2, 3, 4, 5, 6}},
        {"maximum 1 scales to 255", "P5 2 1 1\n\x01\x00"s, 8, {255, 255, 255, 0, 0, 0}},
        {"maximum 1023 rounds", "P2 3 1 1023 0 511 1023", 8, {0, 0, 0, 127, 127, 127, 255, 255, 255}},
        {"plain bitmap digits without spaces", "P1\n3 1\n101", 1, {0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"sample above the maximum is white", "P2 2 1 100 50 250", 8, {128, 128, 128, 255, 255, 255}},
    };
    for (const HandWritten& c : cases) {
        CxImage image;
        ASSERT_TRUE(qvtest::DecodeBytes(Bytes(c.bytes), image)) << c.name << ": " << image.LastError();
        EXPECT_EQ(image.Bpp(), c.bpp) << c.name;
        EXPECT_EQ(qvtest::PictureRgb(image), c.rgb) << c.name;
    }
}

// Only the first image's bytes may be consumed, or the second decode would start in the wrong
// place.
TEST(PnmReadSyntax, StreamEndsRightAfterTheImage) {
    // Two images in a row: reading the first leaves the stream at the second.
    const std::vector<uint8_t> bytes = Bytes(std::string("P5 2 1 255\n\x10\x20") + "P5 1 1 255\n\x30");
    CxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    CxImage first, second;
    ASSERT_TRUE(first.DecodeFromStream(stream, FORMAT_PNM)) << first.LastError();
    // FORMAT_UNKNOWN makes the second read detect the format from the stream's current position.
    ASSERT_TRUE(second.DecodeFromStream(stream, FORMAT_UNKNOWN)) << second.LastError();
    EXPECT_EQ(first.Width(), 2);
    // The 8-bit grey sample is read back directly as the pixel index.
    EXPECT_EQ(second.PixelIndexAt(0, 0), 0x30);
}

} // namespace
