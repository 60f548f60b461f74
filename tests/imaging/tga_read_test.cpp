/*
 * Checks the Targa decoder three ways: against files ImageMagick's convert writes from fixture
 * pictures, against tiny files assembled byte by byte, and against cut or lying files that must be
 * refused. The convert files cover each orientation, compression and pixel kind. The byte-built
 * files pin layouts that convert does not produce. Each parametrised convert case carries its
 * picture factory, its convert arguments, and the depth, grey-palette flag and lossiness the
 * decoded picture must show.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imaging/codecs.h"
#include "support/hand_made_files.h"
#include "support/raster_fixtures.h"

using namespace qvtest;

namespace {

// One convert run: name becomes the test suffix, picture builds the source, and options go to
// convert before the output name. bpp and grey are what the decoded image must report.
struct TgaCase {
    const char* name;
    std::function<Picture()> picture;
    std::vector<std::string> options;
    uint32_t bpp;
    bool grey;
    bool lossy; // the writer drops bits: compare with ImageMagick's own decoding of the file
};

class TgaFixtures : public ::testing::TestWithParam<TgaCase> {};

TEST_P(TgaFixtures, DecodesWhatConvertWrote) {
    const TgaCase& c = GetParam();
    if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick convert is not installed";
    const Picture picture = c.picture();
    const std::vector<uint8_t> bytes = ConvertPicture(picture, c.options, "TGA:a.tga");
    ASSERT_FALSE(bytes.empty());
    CxImage image;
    ASSERT_TRUE(DecodeBytes(bytes, image)) << image.LastError();
    ExpectKitPicture(image, FORMAT_TGA, c.bpp, picture.alpha);
    EXPECT_EQ(image.HasGreyPalette(), c.grey);
    if (c.lossy) {
        // A lossy write is compared with convert's own decoding of the same bytes rather than with
        // the source picture, because the 5-bit channels no longer hold the original values.
        const Picture decoded = DecodeWithConvert(bytes, "a.tga", false);
        ASSERT_EQ(decoded.width, picture.width);
        EXPECT_LE(MaxColorDifference(image, decoded), 1) << "5-bit channels may round either way";
    } else {
        EXPECT_EQ(MaxColorDifference(image, picture), 0);
    }
}

Picture Twelve() {
    return MakeFewColorPicture(13, 7, 12);
}
Picture Smooth() {
    return MakeSmoothPicture(13, 7);
}
Picture Alpha() {
    return MakeAlphaPicture(13, 7);
}
Picture Grey() {
    return MakeGreyPicture(13, 7);
}

// ImageMagick keeps a picture's orientation as a tag: it stores the rows as they are and only
// sets the origin bit from the tag. "-orient TopLeft" gives a top-first file, "-flip -orient
// BottomLeft" a true bottom-first one.
#define TOP "-orient", "TopLeft"
#define BOTTOM "-flip", "-orient", "BottomLeft"

// Every true-colour case expects 24 bpp, the 16- and 32-bit files included; the Palette and
// Grayscale cases expect 8, and only Grayscale expects a grey palette.
INSTANTIATE_TEST_SUITE_P(
    Read, TgaFixtures,
    ::testing::Values(
        TgaCase{"True24", Smooth, {BOTTOM}, 24, false, false},
        TgaCase{"True24TopLeft", Smooth, {TOP}, 24, false, false},
        TgaCase{"True24Rle", Smooth, {BOTTOM, "-compress", "RLE"}, 24, false, false},
        TgaCase{"True16", Smooth, {TOP, "-depth", "5"}, 24, false, true},
        TgaCase{"Alpha32", Alpha, {BOTTOM}, 24, false, false},
        TgaCase{"Alpha32RleTopLeft", Alpha, {TOP, "-compress", "RLE"}, 24, false, false},
        TgaCase{"Mapped", Twelve, {BOTTOM, "-type", "Palette"}, 8, false, false},
        TgaCase{"MappedRle", Twelve, {TOP, "-type", "Palette", "-compress", "RLE"}, 8, false, false},
        TgaCase{"Grey", Grey, {BOTTOM, "-type", "Grayscale"}, 8, true, false},
        TgaCase{"GreyRle", Grey, {TOP, "-type", "Grayscale", "-compress", "RLE"}, 8, true, false}),
    [](const auto& info) { return std::string(info.param.name); });
#undef TOP
#undef BOTTOM

// A Targa file put together byte by byte.
std::vector<uint8_t> MakeTga(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor,
                             const std::vector<uint8_t>& pixels, uint16_t mapFirst = 0,
                             const std::vector<uint8_t>& map = {}, uint8_t mapDepth = 0) {
    // Bytes per colour-map entry, rounded up: 24 gives 3 and 16 gives 2. With no map it gives 0,
    // which also keeps the entry count below from dividing by zero.
    const unsigned entry = (mapDepth + 7) / 8;
    // The 18-byte header in Targa order: zero ID length, a map-present flag, the type, first map
    // index and map length (little-endian), entry depth, a zero origin, then width, height, pixel
    // depth and descriptor.
    std::vector<uint8_t> b{0,
                           uint8_t(map.empty() ? 0 : 1),
                           type,
                           uint8_t(mapFirst),
                           uint8_t(mapFirst >> 8),
                           uint8_t(entry ? map.size() / entry : 0),
                           uint8_t(entry ? (map.size() / entry) >> 8 : 0),
                           mapDepth,
                           0,
                           0,
                           0,
                           0,
                           uint8_t(width),
                           uint8_t(width >> 8),
                           uint8_t(height),
                           uint8_t(height >> 8),
                           depth,
                           descriptor};
    for (uint8_t v : map)
        b.push_back(v);
    for (uint8_t v : pixels)
        b.push_back(v);
    return b;
}

TEST(TgaLayouts, RightToLeftTopFirst) {
    // Stored order: top row right to left, then the bottom row.
    const std::vector<uint8_t> px{1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0, 5, 0, 0, 6, 0, 0};
    CxImage image;
    // Descriptor 0x30 sets both the top-origin (0x20) and the right-to-left (0x10) bits. The
    // decoded image counts rows from the bottom, so y 1 is the top row.
    ASSERT_TRUE(DecodeBytes(MakeTga(2, 3, 2, 24, 0x30, px), image, FORMAT_TGA)) << image.LastError();
    EXPECT_EQ(image.PixelColourAt(2, 1).rgbBlue, 1); // top right
    EXPECT_EQ(image.PixelColourAt(0, 1).rgbBlue, 3); // top left
    EXPECT_EQ(image.PixelColourAt(0, 0).rgbBlue, 6); // bottom left
}

TEST(TgaLayouts, SixteenBitsWithAttributeBitGiveAlpha) {
    // 0x7C00 opaque red, 0x03E0 clear green.
    const std::vector<uint8_t> px{0x00, 0xFC, 0xE0, 0x03};
    CxImage image;
    // Descriptor 0x01 declares one attribute bit, so the top bit of each little-endian 16-bit
    // pixel becomes full or zero opacity, and the 5-bit channels widen to 255.
    ASSERT_TRUE(DecodeBytes(MakeTga(2, 2, 1, 16, 0x01, px), image, FORMAT_TGA)) << image.LastError();
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.PixelColourAt(0, 0).rgbRed, 255);
    EXPECT_EQ(image.AlphaAt(0, 0), 255);
    EXPECT_EQ(image.PixelColourAt(1, 0).rgbGreen, 255);
    EXPECT_EQ(image.AlphaAt(1, 0), 0);
}

TEST(TgaLayouts, OffsetColorMapAndRunAcrossRows) {
    // Map entries 5 and 6 (16-bit), a run of three index-6 pixels that crosses into the second row,
    // then one raw index-5 pixel.
    const std::vector<uint8_t> map{0x1F, 0x00, 0x00, 0x7C}; // blue, red
    // 0x82 is a run header: the top bit marks a run and the low bits 2 mean three copies of the
    // next index. 0x00 then opens a raw packet of one pixel.
    const std::vector<uint8_t> px{0x82, 6, 0x00, 5};
    CxImage image;
    // Type 9 is run-length mapped. First map index 5 with two 16-bit entries makes indexes 5 and 6
    // valid, and descriptor 0x20 stores the top row first.
    ASSERT_TRUE(DecodeBytes(MakeTga(9, 2, 2, 8, 0x20, px, 5, map, 16), image, FORMAT_TGA))
        << image.LastError();
    ASSERT_EQ(image.Bpp(), 8u);
    EXPECT_EQ(image.PixelIndexAt(0, 1), 6);
    EXPECT_EQ(image.PixelIndexAt(1, 1), 6);
    // The run's third pixel wraps onto the second stored row, which is the bottom row, y 0.
    EXPECT_EQ(image.PixelIndexAt(0, 0), 6);
    EXPECT_EQ(image.PixelIndexAt(1, 0), 5);
    EXPECT_EQ(image.PaletteColourAt(5).rgbBlue, 255);
    EXPECT_EQ(image.PaletteColourAt(6).rgbRed, 255);
    EXPECT_FALSE(image.PaletteHasAlpha());
}

TEST(TgaLayouts, GreyWithAlpha) {
    const std::vector<uint8_t> px{10, 200, 20, 0};
    CxImage image;
    // Type 3 grey at 16 bits with descriptor 0x08: each pixel is a grey byte followed by an 8-bit
    // alpha. Pixel 0 is grey 10 at opacity 200, and pixel 1 is grey 20 fully clear.
    ASSERT_TRUE(DecodeBytes(MakeTga(3, 2, 1, 16, 0x08, px), image, FORMAT_TGA)) << image.LastError();
    EXPECT_TRUE(image.HasGreyPalette());
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.PixelIndexAt(1, 0), 20);
    EXPECT_EQ(image.AlphaAt(0, 0), 200);
}

// --- hostile files ---------------------------------------------------------------------------

std::vector<uint8_t> Valid() {
    // Uncompressed 7 × 5 at 24 bits: the 18-byte header and 105 pixel bytes make 123 bytes, the
    // base that the damaged cases cut or patch.
    return MakeTga(2, 7, 5, 24, 0, std::vector<uint8_t>(7 * 5 * 3, 9));
}
std::vector<uint8_t> ValidMapped() {
    // A 4 × 4 mapped image whose two 24-bit map entries fill bytes 18–23. The 16 index bytes, all
    // 1, start at byte 24.
    return MakeTga(1, 4, 4, 8, 0, std::vector<uint8_t>(16, 1), 0, std::vector<uint8_t>(2 * 3, 50), 24);
}
class TgaHostile : public ::testing::TestWithParam<HostileFile> {};

TEST_P(TgaHostile, FailsCleanly) {
    ExpectFailsCleanly(GetParam().second(), FORMAT_TGA);
}

// Patch offsets are header positions: 2 is the type, 3 the first map index, 12 the width, 14 the
// height and 16 the pixel depth.
INSTANTIATE_TEST_SUITE_P(
    Read, TgaHostile,
    ::testing::Values(std::make_pair(
                          "CutInHeader", +[] { return Cut(Valid(), 10); }),
                      std::make_pair(
                          "CutInMap", +[] { return Cut(ValidMapped(), 20); }),
                      std::make_pair(
                          "CutInPixels", +[] { return Cut(Valid(), 18 + 50); }),
                      std::make_pair(
                          "CutLastByte", +[] { return Cut(Valid(), Valid().size() - 1); }),
                      std::make_pair(
                          "RleCut",
                          +[] {
                              // Type 10 is run-length true colour. A run of four pixels is
                              // followed by a raw packet claiming four pixels with only two bytes
                              // left, far short of the 16 pixels declared.
                              return MakeTga(10, 4, 4, 24, 0, {0x83, 1, 2, 3, 0x03, 1, 2});
                          }),
                      std::make_pair(
                          "HugeClaim",
                          +[] {
                              return Patch(Valid(), 12, {0xFF, 0xFF, 0xFF, 0xFF});
                          }),
                      std::make_pair(
                          "LargeClaimFewBytes",
                          +[] {
                              // 0x3E80 is 16000, so the header claims 16000 × 16000 while only 105
                              // pixel bytes are present.
                              return Patch(Valid(), 12, {0x80, 0x3E, 0x80, 0x3E});
                          }),
                      std::make_pair(
                          "LargeRleClaimFewBytes",
                          +[] {
                              // A single run packet of 128 pixels (0xFF) for a 16000 × 16000
                              // image, so the run data ends long before the image does.
                              return MakeTga(10, 16000, 16000, 24, 0, {0xFF, 1, 2, 3});
                          }),
                      std::make_pair(
                          "ZeroWidth",
                          +[] {
                              return Patch(Valid(), 12, {0, 0});
                          }),
                      std::make_pair(
                          "ZeroHeight",
                          +[] {
                              return Patch(Valid(), 14, {0, 0});
                          }),
                      std::make_pair(
                          "UnknownType", +[] { return Patch(Valid(), 2, {4}); }),
                      std::make_pair(
                          "OddDepth", +[] { return Patch(Valid(), 16, {7}); }),
                      std::make_pair(
                          "MappedWithoutMap", +[] { return Patch(Valid(), 2, {1}); }),
                      std::make_pair(
                          "IndexBeyondMap", +[] { return Patch(ValidMapped(), 18 + 6 + 5, {5}); }),
                      std::make_pair(
                          "MapPastIndexRange",
                          +[] {
                              // First map index 255 puts the two entries at 255 and 256, past what
                              // an 8-bit index can reach.
                              return Patch(ValidMapped(), 3, {0xFF, 0x00});
                          }),
                      std::make_pair(
                          "SixteenBitIndexes", +[] { return Patch(ValidMapped(), 16, {16}); })),
    [](const auto& info) { return std::string(info.param.first); });

} // namespace
