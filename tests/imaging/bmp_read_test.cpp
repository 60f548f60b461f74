/*
 * Tests the BMP reader in three ways. BmpFixtures has ImageMagick's convert write a generated
 * Picture with given options, optionally reshapes the bytes, decodes them, and compares depth,
 * palette size, alpha and colours within a tolerance. MakeBmp builds small files byte by byte to
 * check run-length decoding, default masks and resolution. BmpHostile feeds truncated or
 * contradictory files that must fail with an error text and leave no pixels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>

#include "imaging/codecs.h"
#include "imaging/stream_bytes.h"
#include "support/raster_fixtures.h"

using namespace qvtest;

namespace {

// Writes v little-endian, lowest byte first, into b[at] to b[at + 3]; the caller ensures those
// bytes exist.
void StoreU32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (8 * i));
}

// Turns a bottom-up Windows bitmap into the same picture stored top row first.
std::vector<uint8_t> MakeTopDown(std::vector<uint8_t> b) {
    // The pixel-data offset, width, height and bit count sit at file offsets 10, 18, 22 and 28 of
    // the bitmap headers.
    const uint32_t offset = LoadU32(&b[10]);
    const int32_t width = LoadS32(&b[18]), height = LoadS32(&b[22]);
    const uint32_t bits = LoadU16(&b[28]);
    // Rows are padded to whole 32-bit words: 13 pixels at 24 bits give (312 + 31) / 32 * 4 = 40
    // bytes.
    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    // The rows are copied out first because the loop below overwrites them in place.
    std::vector<uint8_t> rows(b.begin() + offset, b.begin() + offset + stride * height);
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(&b[offset + stride * r], &rows[stride * (height - 1 - r)], stride);
    // A negative height is what marks the rows as stored top row first.
    StoreU32(b, 22, uint32_t(-height));
    return b;
}

// Rewrites a version-5 file (124-byte header) with a shorter header of `size` bytes. For 40
// bytes the colour masks follow the header, as older writers store them, with compression
// BI_BITFIELDS (3) or, when the alpha mask is kept, BI_ALPHABITFIELDS (6).
std::vector<uint8_t> ShortenHeader(const std::vector<uint8_t>& b, uint32_t size, bool keepAlphaMask) {
    const uint32_t offset = LoadU32(&b[10]);
    // Keeps the 14-byte file header and only the first size bytes of the info header, whose
    // leading fields share one layout in every version.
    std::vector<uint8_t> out(b.begin(), b.begin() + 14 + size);
    if (size == 40) {
        // The masks start at byte 40 of the version-5 header: red, green and blue take 12 bytes,
        // and the alpha mask 4 more.
        out.insert(out.end(), b.begin() + 14 + 40, b.begin() + 14 + 40 + (keepAlphaMask ? 16 : 12));
        // The compression field is at file offset 30.
        StoreU32(out, 30, keepAlphaMask ? 6 : 3);
    }
    // Appends everything from the old pixel offset onward, i.e. the pixel data.
    out.insert(out.end(), b.begin() + offset, b.end());
    StoreU32(out, 14, size);
    // The new pixel offset is the new file length minus the unchanged pixel data.
    StoreU32(out, 10, uint32_t(out.size() - (b.size() - offset)));
    StoreU32(out, 2, uint32_t(out.size()));
    return out;
}
// These wrappers match BmpCase::reshape's signature so they can be named directly in the case
// table.
std::vector<uint8_t> ToV4(std::vector<uint8_t> b) {
    return ShortenHeader(b, 108, true);
}
std::vector<uint8_t> ToV3Masks(std::vector<uint8_t> b) {
    return ShortenHeader(b, 40, false);
}
std::vector<uint8_t> ToV3AlphaMasks(std::vector<uint8_t> b) {
    return ShortenHeader(b, 40, true);
}

// output is passed to convert as its format prefix and file name; reshape may be null; tolerance
// is the largest per-channel difference allowed.
struct BmpCase {
    const char* name;
    std::function<Picture()> picture;
    std::vector<std::string> options;
    const char* output;
    std::vector<uint8_t> (*reshape)(std::vector<uint8_t>);
    uint32_t bpp;
    int tolerance;
};

class BmpFixtures : public ::testing::TestWithParam<BmpCase> {};

TEST_P(BmpFixtures, DecodesWhatConvertWrote) {
    const BmpCase& c = GetParam();
    // Without convert there are no files to read, so the case is skipped rather than failed.
    if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick convert is not installed";
    const Picture picture = c.picture();
    std::vector<uint8_t> bytes = ConvertPicture(picture, c.options, c.output);
    ASSERT_FALSE(bytes.empty());
    if (c.reshape) bytes = c.reshape(bytes);

    CxImage image;
    ASSERT_TRUE(DecodeBytes(bytes, image)) << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_BMP);
    EXPECT_EQ(image.Bpp(), c.bpp);
    // Indexed images carry a full 2^bpp table, e.g. 16 entries at 4 bits; true colour has none.
    EXPECT_EQ(image.ColorsUsed(), c.bpp <= 8 ? 1u << c.bpp : 0u);
    EXPECT_EQ(image.HasAlpha(), picture.alpha);
    EXPECT_FALSE(image.PaletteHasAlpha()) << "the reserved palette bytes must read as 0";
    EXPECT_LE(MaxColorDifference(image, picture), c.tolerance);
}

// The 13x7 pictures give an odd width, so rows of every depth need padding.
Picture Two() {
    return MakeFewColorPicture(13, 7, 2);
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

// 16-bit and 32-bit files decode to 24 bits, with alpha carried as a separate plane. The 565 and
// 555 cases allow a difference of 10 because their channels keep only 5 or 6 bits.
INSTANTIATE_TEST_SUITE_P(
    Read, BmpFixtures,
    ::testing::Values(
        BmpCase{"V3_24", Smooth, {}, "BMP3:a.bmp", nullptr, 24, 0},
        BmpCase{"V5_24", Smooth, {}, "BMP:a.bmp", nullptr, 24, 0},
        BmpCase{"Os2_24", Smooth, {}, "BMP2:a.bmp", nullptr, 24, 0},
        BmpCase{"TopDown24", Smooth, {}, "BMP3:a.bmp", MakeTopDown, 24, 0},
        BmpCase{"V3_8", Smooth, {"-type", "Palette"}, "BMP3:a.bmp", nullptr, 8, 0},
        BmpCase{"V3_4", Twelve, {"-type", "Palette"}, "BMP3:a.bmp", nullptr, 4, 0},
        BmpCase{"TopDown4", Twelve, {"-type", "Palette"}, "BMP3:a.bmp", MakeTopDown, 4, 0},
        BmpCase{"V3_1", Two, {"-type", "Palette"}, "BMP3:a.bmp", nullptr, 1, 0},
        BmpCase{"Os2_1", Two, {"-type", "Palette"}, "BMP2:a.bmp", nullptr, 1, 0},
        BmpCase{"Rle8", Twelve, {"-type", "Palette", "-compress", "RLE"}, "BMP3:a.bmp", nullptr, 8, 0},
        BmpCase{"Bitfields565", Smooth, {"-define", "bmp:subtype=RGB565"}, "BMP:a.bmp", nullptr, 24, 10},
        BmpCase{"Bitfields555", Smooth, {"-define", "bmp:subtype=RGB555"}, "BMP:a.bmp", nullptr, 24, 10},
        BmpCase{"Alpha32", Alpha, {}, "BMP:a.bmp", nullptr, 24, 0},
        BmpCase{"V4Alpha32", Alpha, {}, "BMP:a.bmp", ToV4, 24, 0},
        BmpCase{"V3AlphaBitfields", Alpha, {}, "BMP:a.bmp", ToV3AlphaMasks, 24, 0},
        BmpCase{"V3Bitfields565", Smooth, {"-define", "bmp:subtype=RGB565"}, "BMP:a.bmp", ToV3Masks, 24, 10},
        BmpCase{"TopDownAlpha32", Alpha, {}, "BMP:a.bmp", MakeTopDown, 24, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A small bitmap file put together byte by byte: 40-byte header, palette, then the pixel data.
std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                             uint32_t paletteSize, const std::vector<uint8_t>& data) {
    // Sized for both headers and the palette; the pixel data is appended afterwards.
    std::vector<uint8_t> b(14 + 40 + 4 * paletteSize);
    b[0] = 'B';
    b[1] = 'M';
    // The pixel data starts right after the palette.
    StoreU32(b, 10, uint32_t(b.size()));
    StoreU32(b, 14, 40);
    StoreU32(b, 18, uint32_t(width));
    StoreU32(b, 22, uint32_t(height));
    // One plane at offset 26; the bit count at 28 fits in its low byte.
    b[26] = 1;
    b[28] = uint8_t(bits);
    StoreU32(b, 30, compression);
    // Offset 46 is the number of colours used, i.e. palette entries present.
    StoreU32(b, 46, paletteSize);
    for (uint32_t i = 0; i < paletteSize; ++i) {
        // Distinct, checkable entries: entry 1 is blue 16, green 8, red 254.
        b[54 + 4 * i] = uint8_t(i * 16);      // blue
        b[54 + 4 * i + 1] = uint8_t(i * 8);   // green
        b[54 + 4 * i + 2] = uint8_t(255 - i); // red
        b[54 + 4 * i + 3] = 0xAB;             // reserved garbage
    }
    for (uint8_t v : data)
        b.push_back(v);
    // The file size is stored last, once the data has been appended.
    StoreU32(b, 2, uint32_t(b.size()));
    return b;
}

TEST(BmpRunLength, Rle4WithAbsoluteRunsAndDelta) {
    // Row 0: a run of 1,2,1,2 then end of line; row 1: absolute 3,4,5 (padded), a delta of one
    // pixel right, end of bitmap.
    const std::vector<uint8_t> data{4, 0x12, 0, 0, 0, 3, 0x34, 0x50, 0, 2, 1, 0, 0, 1};
    CxImage image;
    ASSERT_TRUE(DecodeBytes(MakeBmp(5, 2, 4, 2, 16, data), image, FORMAT_BMP)) << image.LastError();
    ASSERT_EQ(image.Bpp(), 4u);
    // Pixels skipped by the delta or never reached before end of bitmap read as index 0; rows
    // count from the bottom, so y = 0 is the first row in the file.
    const uint8_t want[2][5] = {{1, 2, 1, 2, 0}, {3, 4, 5, 0, 0}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(image.PixelIndexAt(x, y), want[y][x]) << x << "," << y;
    EXPECT_EQ(image.PaletteColourAt(1).rgbReserved, 0) << "reserved bytes are zeroed";
    // Entry 1's red is 255 - 1 = 254, read back unchanged.
    EXPECT_EQ(image.PaletteColourAt(1).rgbRed, 254);
}

TEST(BmpRunLength, Rle8TopDownIsRead) {
    // RLE8: three pixels of 7, end of line, three pixels of 9, end of bitmap; the height of -2
    // makes the file top-down.
    const std::vector<uint8_t> data{3, 7, 0, 0, 3, 9, 0, 1};
    CxImage image;
    ASSERT_TRUE(DecodeBytes(MakeBmp(3, -2, 8, 1, 16, data), image, FORMAT_BMP)) << image.LastError();
    // Pixel rows count from the bottom, so y = 1 is the top row.
    EXPECT_EQ(image.PixelIndexAt(0, 1), 7); // first file row is the top row
    EXPECT_EQ(image.PixelIndexAt(2, 0), 9);
}

TEST(BmpDefaultMasks, ThirtyTwoBitsWithoutMasksHaveNoAlpha) {
    CxImage image;
    // BI_RGB 32-bit pixels are blue, green, red, unused: the second pixel is 4, 5, 6, so its red
    // is 6.
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 32, 0, 0, {1, 2, 3, 200, 4, 5, 6, 0}), image, FORMAT_BMP))
        << image.LastError();
    EXPECT_EQ(image.Bpp(), 24u);
    EXPECT_FALSE(image.HasAlpha()) << "the fourth byte of BI_RGB pixels is unused";
    EXPECT_EQ(image.PixelColourAt(1, 0).rgbRed, 6);
}

TEST(BmpDefaultMasks, SixteenBitsWithoutMasksAre555) {
    // 0x7C00 red, 0x001F blue.
    CxImage image;
    ASSERT_TRUE(DecodeBytes(MakeBmp(2, 1, 16, 0, 0, {0x00, 0x7C, 0x1F, 0x00}), image, FORMAT_BMP))
        << image.LastError();
    EXPECT_EQ(image.PixelColourAt(0, 0).rgbRed, 255);
    EXPECT_EQ(image.PixelColourAt(0, 0).rgbBlue, 0);
    EXPECT_EQ(image.PixelColourAt(1, 0).rgbBlue, 255);
}

TEST(BmpResolution, PixelsPerMetreBecomeDpi) {
    std::vector<uint8_t> b = MakeBmp(2, 2, 24, 0, 0, std::vector<uint8_t>(16, 0));
    // One inch is 0.0254 m, so 300 dpi is 11811 pixels per metre and 72 dpi is 2835.
    StoreU32(b, 38, 11811); // 300 dpi
    StoreU32(b, 42, 2835);  // 72 dpi
    CxImage image;
    ASSERT_TRUE(DecodeBytes(b, image, FORMAT_BMP)) << image.LastError();
    EXPECT_EQ(image.Info().xDpi, 300);
    EXPECT_EQ(image.Info().yDpi, 72);
}

struct HostileCase {
    const char* name;
    std::function<std::vector<uint8_t>()> bytes;
};

class BmpHostile : public ::testing::TestWithParam<HostileCase> {};

// Failure must leave no half-built image behind and must name a reason.
TEST_P(BmpHostile, FailsCleanly) {
    CxImage image;
    EXPECT_FALSE(DecodeBytes(GetParam().bytes(), image, FORMAT_BMP));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STRNE(image.LastError(), "");
}

std::vector<uint8_t> Valid24() {
    // 7 pixels of 3 bytes need 21 bytes, padded to 24 per row, for 5 rows.
    return MakeBmp(7, 5, 24, 0, 0, std::vector<uint8_t>(24 * 5, 0x40));
}
std::vector<uint8_t> Valid8() {
    // 8-bit rows of 7 bytes are padded to 8; the 256-entry palette takes 1024 bytes.
    return MakeBmp(7, 5, 8, 0, 256, std::vector<uint8_t>(8 * 5, 3));
}
std::vector<uint8_t> Cut(std::vector<uint8_t> b, size_t n) {
    b.resize(n);
    return b;
}
std::vector<uint8_t> WithU32(std::vector<uint8_t> b, size_t at, uint32_t v) {
    StoreU32(b, at, v);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Read, BmpHostile,
    ::testing::Values(
        HostileCase{"Empty", [] { return std::vector<uint8_t>{}; }},
        HostileCase{"CutInFileHeader", [] { return Cut(Valid24(), 9); }},
        HostileCase{"CutInInfoHeader", [] { return Cut(Valid24(), 30); }},
        HostileCase{"CutAfterHeader", [] { return Cut(Valid24(), 54); }},
        HostileCase{"CutInPixels", [] { return Cut(Valid24(), 54 + 60); }},
        HostileCase{"CutLastByte", [] { return Cut(Valid24(), Valid24().size() - 4); }},
        HostileCase{"CutInPalette", [] { return Cut(Valid8(), 54 + 500); }},
        HostileCase{"HugeClaim", [] { return WithU32(WithU32(Valid24(), 18, 60000), 22, 60000); }},
        HostileCase{"LargeClaimTinyFile", [] { return WithU32(WithU32(Valid24(), 18, 16000), 22, 16000); }},
        // Run-length data ending at once: a blank picture of any size in a few bytes.
        HostileCase{"RunLengthLargeClaimTinyFile",
                    [] {
                        // 16000 x 16000 declared, but the data is only end of line followed by end
                        // of bitmap.
                        return MakeBmp(16000, 16000, 8, 1, 256, std::vector<uint8_t>{0, 0, 0, 1});
                    }},
        HostileCase{"RunLength4WideClaimTinyFile",
                    [] {
                        // A run of 255 four-bit pixels on a 65535-wide row, then end of bitmap.
                        return MakeBmp(65535, 4096, 4, 2, 16, std::vector<uint8_t>{255, 0x12, 0, 1});
                    }},
        HostileCase{"MinimumHeight", [] { return WithU32(Valid24(), 22, uint32_t(INT32_MIN)); }},
        HostileCase{"ZeroWidth", [] { return WithU32(Valid24(), 18, 0); }},
        HostileCase{"ZeroHeight", [] { return WithU32(Valid24(), 22, 0); }},
        HostileCase{"NegativeWidth", [] { return WithU32(Valid24(), 18, uint32_t(-7)); }},
        HostileCase{"OddDepth", [] { return WithU32(Valid24(), 28, 7); }},
        HostileCase{"JpegCompression", [] { return WithU32(Valid24(), 30, 4); }},
        HostileCase{"RleOnTrueColour", [] { return WithU32(Valid24(), 30, 1); }},
        HostileCase{"UnknownHeaderSize", [] { return WithU32(Valid24(), 14, 1000); }},
        HostileCase{"IndexBeyondPalette",
                    [] {
                        // A two-entry palette with a pixel using index 5.
                        return MakeBmp(4, 1, 8, 0, 2, std::vector<uint8_t>{0, 1, 5, 1});
                    }},
        HostileCase{"RleIndexBeyondPalette",
                    [] {
                        // A run of four pixels with index 9 against a two-entry palette.
                        return MakeBmp(4, 1, 8, 1, 2, std::vector<uint8_t>{4, 9, 0, 1});
                    }},
        HostileCase{"RleDeltaOutside",
                    [] {
                        // A delta of one right and nine up moves past the two rows of the picture.
                        return MakeBmp(4, 2, 8, 1, 16, std::vector<uint8_t>{0, 2, 1, 9, 0, 1});
                    }},
        HostileCase{"RleTruncated",
                    [] {
                        // Four pixels of index 1, end of line, then a lone 4 whose colour byte
                        // never comes.
                        return MakeBmp(4, 3, 8, 1, 16, std::vector<uint8_t>{4, 1, 0, 0, 4});
                    }},
        HostileCase{"NotBm", [] { return WithU32(Valid24(), 0, 0x11223344); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
