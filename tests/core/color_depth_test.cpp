/*
 * Tests the colour-depth helpers: the nearest palette index and its one-entry cache, pixel writes,
 * palette assignment, the palette search limit, ReduceColorDepth to 1, 4 or 8 bits with or without
 * error diffusion, and RaiseColorDepth. Small hand-made images pin the exact diffusion arithmetic
 * and its edges. Larger generated photographs compare ReduceColorDepth byte for byte with
 * colortest::ReferenceReduce. A death test caps address space in a child to check what the
 * conversions do when memory runs out.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_depth.h"
#include "support/address_space.h"
#include "support/test_images.h"

namespace {

using colortest::ExpectSameImage;
using colortest::MakeFromColors;
using colortest::MakePhotoLike;
using colortest::ReferenceReduce;

// Fills a short table up to 256 entries with all-zero entries, which are black. For example, three
// colours become entries 0 to 2, and 3 to 255 are black.
std::vector<RGBQUAD> Padded(std::vector<RGBQUAD> entries) {
    entries.resize(256, RGBQUAD{0, 0, 0, 0});
    return entries;
}

// Entry i is (i, 0, 0); the listed values are replaced by black, so a red near them is off the table.
std::vector<RGBQUAD> RedRamp(int removedFrom = 1, int removedTo = 0) {
    std::vector<RGBQUAD> p;
    for (int i = 0; i < 256; ++i)
        p.push_back(i >= removedFrom && i <= removedTo ? MakeRgbQuad(0, 0, 0)
                                                       : MakeRgbQuad(uint8_t(i), 0, 0));
    return p;
}

// Wraps ASSERT_TRUE, which may only be used in a function returning void.
void CopyImage(const CxImage& from, CxImage& to) {
    ASSERT_TRUE(to.CopyFrom(from));
}

// ---- nearest palette index and its one-entry cache ----------------------------------------------

TEST(NearestPaletteIndex, NoPaletteGivesZeroAndLeavesTheCache) {
    // An image with no pixels or palette gives index 0.
    CxImage empty;
    EXPECT_EQ(NearestPaletteIndex(empty, MakeRgbQuad(1, 2, 3)), 0);
    CxImage rgb;
    rgb.Create(2, 2, 24, FORMAT_BMP);
    // The three values fill lastColor, lastIndex and valid, as the checks below read them back. An
    // unchanged cache shows that a 24-bit image never touched it.
    rgb.Info().nearestColourCache = NearestColorCache{0x123456u, 9, 1};
    EXPECT_EQ(NearestPaletteIndex(rgb, MakeRgbQuad(1, 2, 3)), 0);
    EXPECT_EQ(rgb.Info().nearestColourCache.lastColor, 0x123456u);
    EXPECT_EQ(rgb.Info().nearestColourCache.lastIndex, 9);
}

TEST(NearestPaletteIndex, CacheIsKeyedOnAllFourBytesAndClearedByPaletteWrites) {
    CxImage image;
    image.Create(2, 2, 8, FORMAT_BMP);
    const std::vector<RGBQUAD> ramp = RedRamp();
    AssignPalette(image, ramp.data(), 256);
    EXPECT_EQ(image.Info().nearestColourCache.valid, 0);
    // The fourth byte, 7, is part of the cache key, so (40,0,0,7) and (40,0,0,8) are different
    // keys.
    const RGBQUAD c = MakeRgbQuad(40, 0, 0, 7);
    EXPECT_EQ(NearestPaletteIndex(image, c), 40);
    EXPECT_EQ(image.Info().nearestColourCache.valid, 1);
    EXPECT_EQ(image.Info().nearestColourCache.lastColor, RgbQuadToU32(c));
    EXPECT_EQ(image.Info().nearestColourCache.lastIndex, 40);
    // A cached answer is given without a search, even when it no longer fits the palette.
    image.Info().nearestColourCache.lastIndex = 99;
    EXPECT_EQ(NearestPaletteIndex(image, c), 99);
    EXPECT_EQ(NearestPaletteIndex(image, MakeRgbQuad(40, 0, 0, 8)), 40); // other fourth byte: a miss
    image.Info().nearestColourCache.lastIndex = 99;
    // Writing a single palette entry clears valid, so the next lookup searches again and finds 40.
    image.SetPaletteColourAt(200, 1, 1, 1);
    EXPECT_EQ(image.Info().nearestColourCache.valid, 0);
    EXPECT_EQ(NearestPaletteIndex(image, MakeRgbQuad(40, 0, 0, 8)), 40);
    image.Info().nearestColourCache.lastIndex = 99;
    // AssignPalette clears the cache even when it copies only one entry.
    AssignPalette(image, ramp.data(), 1);
    EXPECT_EQ(image.Info().nearestColourCache.valid, 0);
}

TEST(NearestPaletteIndex, ColorsImportantBoundsTheSearch) {
    CxImage image;
    image.Create(1, 1, 8, FORMAT_BMP);
    const std::vector<RGBQUAD> ramp = RedRamp();
    AssignPalette(image, ramp.data(), 256);
    struct Case {
        uint32_t important;
        uint8_t expected;
    };
    // Important above the palette size searches the palette and never past it.
    for (const Case& c : std::vector<Case>{{0, 200}, {10, 9}, {201, 200}, {1, 0}, {5000, 200}}) {
        image.SetColorsImportant(c.important);
        // Without clearing, the cached answer from the previous case would be returned with no
        // search.
        image.ClearNearestColorCache();
        EXPECT_EQ(NearestPaletteIndex(image, MakeRgbQuad(200, 0, 0)), c.expected)
            << "important " << c.important;
    }
}

// ---- pixel writes, palette assignment, search limit ----------------------------------------------

TEST(WritePixelColour, OutsideTheImageWritesNothing) {
    CxImage image;
    image.Create(3, 2, 24, FORMAT_BMP);
    std::vector<uint8_t> before(image.GetDib(), image.GetDib() + image.GetDibSize());
    // Covers each edge and a corner. The whole DIB, header and palette included, is compared
    // afterwards.
    for (auto xy : std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {3, 0}, {0, 2}, {3, 2}, {-5, 7}})
        WritePixelColour(image, xy.first, xy.second, MakeRgbQuad(9, 9, 9), true);
    EXPECT_EQ(0, std::memcmp(before.data(), image.GetDib(), before.size()));
}

TEST(WritePixelColour, TrueColorWritesBytesAndAlphaOnlyWhenAsked) {
    CxImage image;
    image.Create(2, 1, 24, FORMAT_BMP);
    WritePixelColour(image, 1, 0, MakeRgbQuad(10, 20, 30, 40), true); // no plane: nothing for alpha
    // Pixel x = 1 starts 3 bytes into the row, and its bytes land in the reverse of MakeRgbQuad's
    // argument order: 30, 20, 10.
    const uint8_t* p = image.PixelRowAt(0) + 3;
    EXPECT_EQ(p[0], 30);
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 10);
    ASSERT_TRUE(image.MakeAlphaPlane());
    // With false, the plane keeps the 255 it held after MakeAlphaPlane.
    WritePixelColour(image, 0, 0, MakeRgbQuad(1, 2, 3, 44), false);
    EXPECT_EQ(image.AlphaAt(0, 0), 255);
    WritePixelColour(image, 0, 0, MakeRgbQuad(1, 2, 3, 44), true);
    EXPECT_EQ(image.AlphaAt(0, 0), 44);
}

TEST(AssignPalette, CopiesAtMostThePaletteSize) {
    struct Case {
        uint32_t bits, count, copied;
    };
    // The copy stops at whichever is smaller, the count or the palette size: 8 bits take 256 of
    // 300 and 4 bits take 16. Entries past the copied ones keep (1,2,3,4).
    for (const Case& c :
         std::vector<Case>{{8, 300, 256}, {8, 3, 3}, {4, 256, 16}, {1, 2, 2}, {1, 1, 1}, {8, 0, 0}}) {
        CxImage image;
        image.Create(2, 2, c.bits, FORMAT_BMP);
        const uint32_t used = image.ColorsUsed();
        for (uint32_t i = 0; i < used; ++i)
            image.SetPaletteColourAt(i, 1, 2, 3, 4);
        std::vector<RGBQUAD> given;
        for (uint32_t i = 0; i < 300; ++i)
            given.push_back(MakeRgbQuad(uint8_t(i), uint8_t(i + 1), 9, uint8_t(i * 3)));
        AssignPalette(image, given.data(), c.count);
        for (uint32_t i = 0; i < used; ++i) {
            const RGBQUAD want = i < c.copied ? given[i] : MakeRgbQuad(1, 2, 3, 4);
            EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(i)), RgbQuadToU32(want))
                << c.bits << "/" << c.count << " " << i;
        }
    }
    CxImage image;
    image.Create(2, 2, 8, FORMAT_BMP);
    // Only checks that a null table is accepted.
    AssignPalette(image, nullptr, 256); // nothing happens
    CxImage rgb;
    rgb.Create(2, 2, 24, FORMAT_BMP);
    std::vector<RGBQUAD> given(256, MakeRgbQuad(1, 1, 1));
    AssignPalette(rgb, given.data(), 256);
    // A 24-bit image has no palette, so the DIB stays a 40-byte header plus 2 rows of 8 bytes each
    // (6 bytes of pixels padded to 4).
    EXPECT_EQ(rgb.GetDibSize(), 40u + 2 * 8);
}

TEST(LimitPaletteSearch, SetsColorsImportantByDepth) {
    struct Case {
        uint32_t bits, count, expected;
    };
    // The count is capped at 2^bits, so 1 bit takes 200 to 2 and 4 bits take 40 to 16. A count of
    // 0, a count above 256 at 8 bits, and a 24-bit image all give 0. The cache's valid flag is
    // never touched.
    const std::vector<Case> cases = {{1, 1, 1},   {1, 2, 2},     {1, 200, 2},   {4, 5, 5},
                                     {4, 40, 16}, {8, 100, 100}, {8, 256, 256}, {8, 257, 0},
                                     {8, 0, 0},   {4, 0, 0},     {24, 5, 0}};
    for (const Case& c : cases) {
        CxImage image;
        image.Create(2, 2, c.bits, FORMAT_BMP);
        image.Info().nearestColourCache.valid = 1;
        LimitPaletteSearch(image, c.count);
        EXPECT_EQ(image.ColorsImportant(), c.expected) << c.bits << " bits, count " << c.count;
        EXPECT_EQ(image.Info().nearestColourCache.valid, 1);
    }
}

// ---- reduction: what is refused or left unchanged ------------------------------------------------

TEST(ReduceColorDepth, RefusalsAndNoOps) {
    struct Case {
        const char* name;
        uint32_t sourceBits, importantSet, bits, important;
        bool result, changed;
    };
    // 8 to 8 changes nothing unless a limit must be imposed. The image's own limit (0 meaning no
    // limit) is compared with the requested one, and only a lower requested limit remaps. Raising
    // from 1 or 4 bits, depths other than 1, 4, 8 or 24, and a limit on 24 to 24 are refused.
    const std::vector<Case> cases = {
        {"eight_to_eight", 8, 0, 8, 0, true, false},
        {"eight_to_eight_own_limit_lower", 8, 3, 8, 10, true, false},
        {"eight_to_eight_remapped", 8, 0, 8, 10, true, true},
        {"eight_to_eight_own_limit_higher", 8, 20, 8, 10, true, true},
        {"one_to_eight", 1, 0, 8, 0, false, false},
        {"four_to_eight", 4, 0, 8, 0, false, false},
        {"rgb_to_rgb", 24, 0, 24, 0, true, false},
        {"rgb_to_rgb_limited", 24, 0, 24, 5, false, false},
        {"rgb_to_two_bits", 24, 0, 2, 0, false, false},
        {"rgb_to_sixteen_bits", 24, 0, 16, 0, false, false},
        {"rgb_to_zero_bits", 24, 0, 0, 0, false, false},
        {"eight_to_five_bits", 8, 0, 5, 0, false, false},
    };
    const std::vector<RGBQUAD> table = RedRamp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image;
        if (c.sourceBits == 24)
            MakePhotoLike(image, 9, 7, 1);
        else
            qvtest::MakePaletteImage(image, 9, 7, c.sourceBits);
        image.SetColorsImportant(c.importantSet);
        CxImage before;
        CopyImage(image, before);
        EXPECT_EQ(ReduceColorDepth(image, c.bits, false, table.data(), c.important), c.result);
        // "Changed" means any byte of the DIB differs, header and palette included.
        const bool same = image.GetDibSize() == before.GetDibSize() &&
                          std::memcmp(image.GetDib(), before.GetDib(), before.GetDibSize()) == 0;
        EXPECT_EQ(!same, c.changed);
    }
    // An image with no pixels is refused.
    CxImage empty;
    EXPECT_FALSE(ReduceColorDepth(empty, 8, true, table.data(), 0));
}

// ---- reduction: error diffusion pinned on small pictures ----------------------------------------

// Memory row 0 is [A, S, R], row 1 is [UL, U, UR]. S carries the error; A and every neighbour are
// exact table colours, so each neighbour's index is its value after the pushes it received.
struct PushCase {
    const char* name;
    // An inclusive range, passed to RedRamp.
    int removedFrom, removedTo; // table entries made black
    uint8_t source;             // red of S
    uint8_t right, upLeft, up, upRight;
    uint8_t wantRight, wantUpLeft, wantUp, wantUpRight;
};

class ErrorPush : public ::testing::TestWithParam<PushCase> {};

// S's error is spread to the right, up-left, up and up-right pixels, and each of those lands on an
// exact table colour afterwards. A stays at index 50, showing that no error flows backwards.
TEST_P(ErrorPush, TruncatesTowardZeroAndClamps) {
    const PushCase& c = GetParam();
    const std::vector<RGBQUAD> table = RedRamp(c.removedFrom, c.removedTo);
    CxImage image;
    MakeFromColors(image, 3, 2,
                   {MakeRgbQuad(50, 0, 0), MakeRgbQuad(c.source, 0, 0), MakeRgbQuad(c.right, 0, 0),
                    MakeRgbQuad(c.upLeft, 0, 0), MakeRgbQuad(c.up, 0, 0), MakeRgbQuad(c.upRight, 0, 0)});
    ASSERT_TRUE(ReduceColorDepth(image, 8, true, table.data(), 0));
    EXPECT_EQ(image.PixelIndexAt(0, 0), 50);
    EXPECT_EQ(image.PixelIndexAt(2, 0), c.wantRight);
    EXPECT_EQ(image.PixelIndexAt(0, 1), c.wantUpLeft);
    EXPECT_EQ(image.PixelIndexAt(1, 1), c.wantUp);
    EXPECT_EQ(image.PixelIndexAt(2, 1), c.wantUpRight);
}

// The weights are 7, 2, 4 and 1 sixteenths, and the division truncates as C++ does: -15 x 7 =
// -105, and -105/16 gives -6. Clamping: 252 + 6 goes to 255 and 3 - 6 goes to 0.
INSTANTIATE_TEST_SUITE_P(
    Diffusion, ErrorPush,
    ::testing::Values(
        // 15 maps onto black (entries 1..30 are black too, the lowest black wins): error +15 pushes
        // 7*15/16 = 6, 2*15/16 = 1, 4*15/16 = 3, 15/16 = 0.
        PushCase{"plus_fifteen", 1, 30, 15, 100, 100, 110, 120, 106, 101, 113, 120},
        // 240 maps onto 255: error -15 pushes -6 (not -7), -1, -3, 0.
        PushCase{"minus_fifteen", 225, 254, 240, 100, 100, 110, 120, 94, 99, 107, 120},
        // 200 maps onto 201: error -1 pushes 0 everywhere (floor division would push -1).
        PushCase{"minus_one", 199, 200, 200, 100, 100, 110, 120, 100, 100, 110, 120},
        // Pushes are clamped to 0..255.
        PushCase{"clamped_high", 1, 30, 15, 252, 255, 254, 255, 255, 255, 255, 255},
        PushCase{"clamped_low", 225, 254, 240, 3, 0, 2, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// No error leaves the picture: not past the last column, not above the top row, not left of column 0.
// Width 4 leaves no row padding, so a push past an edge would land on another pixel.
TEST(ReduceColorDepth, ErrorStaysInsideThePicture) {
    // Entries 1 to 30 are black, so a red of 15 maps to index 0 with an error of +15, and every
    // 100 is an exact entry. Each untouched list names the pixels a push across that edge would
    // reach through the row layout.
    const std::vector<RGBQUAD> table = RedRamp(1, 30);
    struct Case {
        const char* name;
        int32_t sx, sy;                             // the pixel with error +15 (value 15)
        std::vector<std::pair<int, int>> untouched; // pixels that must keep their value 100
    };
    const std::vector<Case> cases = {
        {"last_column", 3, 0, {{0, 1}, {1, 1}}},
        {"first_column", 0, 0, {{3, 0}, {2, 0}}},
        {"top_row", 1, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
        {"top_right_corner", 3, 1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image;
        std::vector<RGBQUAD> pixels(8, MakeRgbQuad(100, 0, 0));
        // Colours are listed row by row, 4 to a row.
        pixels[size_t(c.sy) * 4 + size_t(c.sx)] = MakeRgbQuad(15, 0, 0);
        MakeFromColors(image, 4, 2, pixels);
        ASSERT_TRUE(ReduceColorDepth(image, 8, true, table.data(), 0));
        EXPECT_EQ(image.PixelIndexAt(c.sx, c.sy), 0);
        for (auto xy : c.untouched)
            EXPECT_EQ(image.PixelIndexAt(xy.first, xy.second), 100) << xy.first << "," << xy.second;
    }
}

// A pixel already in the table has zero error, so diffusion pushes nothing and both routes must
// pick the same indices, even where the random table repeats a colour. The fixed seed keeps the
// picture the same on every run.
TEST(ReduceColorDepth, ColorsInTheTableGiveTheSameIndicesWithAndWithoutDiffusion) {
    std::vector<RGBQUAD> table;
    colortest::Rng rng(4);
    for (int i = 0; i < 256; ++i)
        table.push_back(MakeRgbQuad(uint8_t(rng.Next()), uint8_t(rng.Next()), uint8_t(rng.Next())));
    std::vector<RGBQUAD> pixels;
    for (int i = 0; i < 1000; ++i)
        pixels.push_back(table[rng.Next() % 256]);
    CxImage plain, diffused;
    MakeFromColors(plain, 37, 23, pixels);
    MakeFromColors(diffused, 37, 23, pixels);
    ASSERT_TRUE(ReduceColorDepth(plain, 8, false, table.data(), 0));
    ASSERT_TRUE(ReduceColorDepth(diffused, 8, true, table.data(), 0));
    ExpectSameImage(plain, diffused);
}

// (6,3,9) lies nearer black than any of the three real colours. Without a black among them, it
// maps to entry 3, the first padding entry. When entry 1 is itself black, that lower entry wins.
TEST(ReduceColorDepth, NearBlackPixelsMapOntoTheFirstBlackPaddingEntry) {
    struct Case {
        std::vector<RGBQUAD> real;
        uint8_t expected;
    };
    const std::vector<Case> cases = {
        {{MakeRgbQuad(200, 30, 30), MakeRgbQuad(30, 200, 30), MakeRgbQuad(30, 30, 200)}, 3},
        {{MakeRgbQuad(200, 30, 30), MakeRgbQuad(0, 0, 0), MakeRgbQuad(30, 30, 200)}, 1},
    };
    for (const Case& c : cases)
        for (bool diffusion : {false, true}) {
            const std::vector<RGBQUAD> table = Padded(c.real);
            CxImage image;
            MakeFromColors(image, 2, 2, {MakeRgbQuad(6, 3, 9)});
            ASSERT_TRUE(ReduceColorDepth(image, 8, diffusion, table.data(), 0));
            for (int32_t y = 0; y < 2; ++y)
                for (int32_t x = 0; x < 2; ++x)
                    EXPECT_EQ(image.PixelIndexAt(x, y), c.expected);
        }
}

// ---- reduction: the fast road equals the straightforward one -------------------------------------

struct EqualityCase {
    const char* name;
    uint32_t seed;
    int32_t width, height;
    const char* table; // "octree256", "octree64", "octree16", "octree2", "padding3", "stock", "ramp"
    uint32_t bits;
    uint32_t important;
    bool alpha;
};

// "none", "stock" and any unknown name give an empty table, which the test turns into a null
// pointer so the reduction uses its default palette.
std::vector<RGBQUAD> TableFor(const EqualityCase& c, const CxImage& image) {
    const std::string t = c.table;
    if (t == "octree256") return colortest::QuantizedPalette(image, 256);
    if (t == "octree64") return colortest::QuantizedPalette(image, 64);
    if (t == "octree16") return colortest::QuantizedPalette(image, 16);
    if (t == "octree2") return colortest::QuantizedPalette(image, 2);
    if (t == "padding3")
        return Padded({MakeRgbQuad(200, 30, 30), MakeRgbQuad(30, 200, 30), MakeRgbQuad(30, 30, 200)});
    if (t == "ramp") return RedRamp(1, 30);
    return {};
}

class FastReduction : public ::testing::TestWithParam<EqualityCase> {};

TEST_P(FastReduction, MatchesTheStraightforwardReduction) {
    const EqualityCase& c = GetParam();
    CxImage source;
    MakePhotoLike(source, c.width, c.height, c.seed);
    // Quality, codec option and resolution are set so that the reduction can be checked for
    // carrying them over.
    source.SetQuality(33);
    source.Info().codecOption = 2;
    source.SetResolution(72, 300);
    if (c.alpha) {
        ASSERT_TRUE(source.MakeAlphaPlane());
        // x*5 + y wraps through the uint8_t cast, so alpha varies across the whole range.
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                source.SetAlphaAt(x, y, uint8_t(x * 5 + y));
    }
    const std::vector<RGBQUAD> table = TableFor(c, source);
    const RGBQUAD* palette = table.empty() ? nullptr : table.data();
    for (bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion ? "with diffusion" : "without diffusion");
        CxImage fast, reference;
        CopyImage(source, fast);
        CopyImage(source, reference);
        ASSERT_TRUE(ReduceColorDepth(fast, c.bits, diffusion, palette, c.important));
        ASSERT_TRUE(ReferenceReduce(reference, c.bits, diffusion, palette, c.important));
        ExpectSameImage(fast, reference);
        EXPECT_EQ(fast.Quality(), 33);
        EXPECT_EQ(fast.Info().xDpi, 72);
        // 300 dpi is 300 / 0.0254, about 11811.02 pixels per metre, stored as 11811.
        EXPECT_EQ(fast.Header()->biYPelsPerMeter, 11811);
    }
}

// The widths 203, 161 and 97 need row padding at 1, 4 or 8 bits. The cases also cover short padded
// tables, limits, alpha, and one-pixel, one-row and one-column shapes.
INSTANTIATE_TEST_SUITE_P(
    Photographs, FastReduction,
    ::testing::Values(EqualityCase{"octree256", 1, 240, 180, "octree256", 8, 0, false},
                      EqualityCase{"octree256_other", 2, 203, 151, "octree256", 8, 0, false},
                      EqualityCase{"octree64_padded", 3, 160, 120, "octree64", 8, 0, false},
                      EqualityCase{"octree16_padded", 4, 160, 120, "octree16", 8, 0, false},
                      EqualityCase{"octree16_four_bits", 5, 161, 99, "octree16", 4, 0, false},
                      EqualityCase{"octree2_one_bit", 6, 97, 64, "octree2", 1, 0, false},
                      EqualityCase{"black_white_one_bit", 7, 97, 64, "none", 1, 0, false},
                      EqualityCase{"stock_eight_bits", 8, 120, 90, "none", 8, 0, false},
                      EqualityCase{"stock_four_bits", 9, 120, 90, "none", 4, 0, false},
                      EqualityCase{"three_colours_black_padding", 10, 120, 90, "padding3", 8, 0, false},
                      EqualityCase{"limited_to_40", 11, 120, 90, "octree256", 8, 40, false},
                      EqualityCase{"limited_four_bits", 12, 120, 90, "octree16", 4, 5, false},
                      EqualityCase{"with_alpha_plane", 13, 100, 80, "octree256", 8, 0, true},
                      EqualityCase{"red_ramp", 14, 100, 80, "ramp", 8, 0, false},
                      EqualityCase{"one_pixel", 15, 1, 1, "octree256", 8, 0, false},
                      EqualityCase{"one_column", 16, 1, 50, "octree256", 8, 0, false},
                      EqualityCase{"one_row", 17, 50, 1, "octree256", 8, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A palette source goes through its own palette when the error is pushed into it.
TEST(ReduceColorDepth, PaletteSourceMatchesTheStraightforwardReduction) {
    struct Case {
        uint32_t bits, important;
    };
    // The seed is bits + important, so each case gets a different picture.
    for (const Case& c : std::vector<Case>{{8, 60}, {4, 0}, {1, 0}, {4, 7}}) {
        CxImage photo;
        MakePhotoLike(photo, 90, 70, c.bits + c.important);
        const std::vector<RGBQUAD> own = colortest::QuantizedPalette(photo, 256);
        // First makes an 8-bit palette image with its own 256-entry table. It is then reduced
        // again to 8, 4 or 1 bits with a 16- or 2-entry table.
        ASSERT_TRUE(ReduceColorDepth(photo, 8, false, own.data(), 0));
        const std::vector<RGBQUAD> table = colortest::QuantizedPalette(photo, c.bits == 1 ? 2 : 16);
        for (bool diffusion : {false, true}) {
            CxImage fast, reference;
            CopyImage(photo, fast);
            CopyImage(photo, reference);
            ASSERT_TRUE(ReduceColorDepth(fast, c.bits, diffusion, table.data(), c.important));
            ASSERT_TRUE(ReferenceReduce(reference, c.bits, diffusion, table.data(), c.important));
            ExpectSameImage(fast, reference);
        }
    }
}

// ---- reduction: palettes, transparency, block ----------------------------------------------------

TEST(ReduceColorDepth, WithoutATableUsesBlackWhiteOrTheStockPalette) {
    for (uint32_t bits : {1u, 4u, 8u}) {
        CxImage image, stock;
        MakePhotoLike(image, 8, 8, 3);
        ASSERT_TRUE(ReduceColorDepth(image, bits, true, nullptr, 0));
        stock.Create(1, 1, bits, FORMAT_BMP);
        stock.ApplyStockPalette();
        // At 1 bit the default table is black then white, so the stock palette is overwritten to
        // match it.
        if (bits == 1) {
            stock.SetPaletteColourAt(0, 0, 0, 0);
            stock.SetPaletteColourAt(1, 255, 255, 255);
        }
        ASSERT_EQ(image.ColorsUsed(), stock.ColorsUsed());
        // Compares ColorsUsed entries of 4 bytes each.
        EXPECT_EQ(0, std::memcmp(image.PaletteData(), stock.PaletteData(), 4 * size_t(stock.ColorsUsed())));
    }
}

TEST(ReduceColorDepth, TransparentIndexFollowsTheTransparentColor) {
    std::vector<RGBQUAD> table = RedRamp();
    // Entry 17 is the only green-ish entry on the red ramp, so both the exact and the nearest
    // transparent colour must map to it.
    table[17] = MakeRgbQuad(1, 222, 3, 0);
    struct Case {
        const char* name;
        int32_t index;
        RGBQUAD color; // transparent colour of a 24-bit source
        int32_t expected;
    };
    // For a 24-bit source the new index is the table entry nearest the transparent colour, so red
    // 60 gives 60, and -1 stays -1. transparentColor itself is left as it was in every case.
    const std::vector<Case> cases = {
        {"exact", 5, MakeRgbQuad(1, 222, 3), 17},
        {"nearest", 200, MakeRgbQuad(5, 215, 9), 17},
        {"red", 0, MakeRgbQuad(60, 0, 0, 9), 60},
        {"none", -1, MakeRgbQuad(1, 222, 3), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image;
        MakePhotoLike(image, 16, 16, 5);
        image.Info().transparentIndex = c.index;
        image.Info().transparentColor = c.color;
        ASSERT_TRUE(ReduceColorDepth(image, 8, true, table.data(), 0));
        EXPECT_EQ(image.Info().transparentIndex, c.expected);
        EXPECT_EQ(RgbQuadToU32(image.Info().transparentColor), RgbQuadToU32(c.color));
    }
    // A palette source: the colour is its own entry at the index.
    CxImage palette;
    qvtest::MakePaletteImage(palette, 8, 8, 8);
    palette.SetPaletteColourAt(9, 2, 220, 4);
    palette.Info().transparentIndex = 9;
    // For a palette source the colour comes from its own entry 9, (2,220,4), whose nearest table
    // entry is 17.
    ASSERT_TRUE(ReduceColorDepth(palette, 8, false, table.data(), 256));
    EXPECT_EQ(palette.Info().transparentIndex, 17);
}

// ---- raise -----------------------------------------------------------------------------------------

TEST(RaiseColorDepth, RefusalsAndNoOps) {
    struct Case {
        uint32_t sourceBits;
        int32_t bits;
        bool result, changed;
    };
    // Only 8 to 24 changes the image, and the same depth succeeds untouched. Lowering, 24 to 8,
    // and targets 16, 32 and 2 are refused.
    const std::vector<Case> cases = {{24, 24, true, false}, {8, 8, true, false},   {8, 4, false, false},
                                     {24, 8, false, false}, {8, 16, false, false}, {8, 32, false, false},
                                     {4, 1, false, false},  {1, 2, false, false},  {8, 24, true, true}};
    for (const Case& c : cases) {
        CxImage image;
        if (c.sourceBits == 24)
            MakePhotoLike(image, 5, 4, 2);
        else
            qvtest::MakePaletteImage(image, 5, 4, c.sourceBits);
        CxImage before;
        CopyImage(image, before);
        EXPECT_EQ(RaiseColorDepth(image, c.bits), c.result) << c.sourceBits << " -> " << c.bits;
        const bool same = image.GetDibSize() == before.GetDibSize() &&
                          std::memcmp(image.GetDib(), before.GetDib(), before.GetDibSize()) == 0;
        EXPECT_EQ(!same, c.changed) << c.sourceBits << " -> " << c.bits;
    }
    // An image with no pixels is refused.
    CxImage empty;
    EXPECT_FALSE(RaiseColorDepth(empty, 24));
}

TEST(RaiseColorDepth, PaletteImagesBecomeTheirColors) {
    for (uint32_t bits : {1u, 4u, 8u}) {
        CxImage image;
        qvtest::MakePaletteImage(image, 13, 5, bits);
        image.SetQuality(12);
        image.Info().codecOption = 1;
        CxImage before;
        CopyImage(image, before);
        // Each pixel keeps its colour, and quality and codec option are carried over. No alpha
        // appears when the palette carried none.
        ASSERT_TRUE(RaiseColorDepth(image, 24));
        EXPECT_EQ(image.Bpp(), 24u);
        EXPECT_FALSE(image.HasAlpha());
        EXPECT_EQ(image.Quality(), 12);
        EXPECT_EQ(image.Info().codecOption, 1);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 13; ++x)
                EXPECT_EQ(RgbQuadToU32(image.PixelColourAt(x, y)), RgbQuadToU32(before.PixelColourAt(x, y)));
    }
}

TEST(RaiseColorDepth, TransparentIndexAndAlphaPalette) {
    struct Case {
        const char* name;
        int32_t index;
        bool alphaPalette, alphaPlane;
    };
    // transparentIndex is kept. transparentColor becomes the entry at that index when the index is
    // within 0..255 and is otherwise left as it was. Alpha comes from the palette's fourth bytes
    // or from the plane.
    const std::vector<Case> cases = {{"index_5", 5, false, false},
                                     {"index_past_palette", 300, false, false},
                                     {"alpha_palette", -1, true, false},
                                     {"alpha_plane", 5, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CxImage image;
        qvtest::MakePaletteImage(image, 7, 3, 8);
        if (c.alphaPalette)
            for (uint32_t i = 0; i < 256; ++i) {
                RGBQUAD e = image.PaletteColourAt(i);
                // The fourth byte varies with the index, so the entries carry an alpha palette.
                e.rgbReserved = uint8_t(i * 3 + 1);
                image.SetPaletteEntry(i, e);
            }
        if (c.alphaPlane) {
            ASSERT_TRUE(image.MakeAlphaPlane());
            for (int32_t y = 0; y < 3; ++y)
                for (int32_t x = 0; x < 7; ++x)
                    image.SetAlphaAt(x, y, uint8_t(10 * x + y));
        }
        const RGBQUAD keyColor = MakeRgbQuad(4, 5, 6, 7);
        image.Info().transparentIndex = c.index;
        image.Info().transparentColor = keyColor;
        CxImage before;
        CopyImage(image, before);
        ASSERT_TRUE(RaiseColorDepth(image, 24));
        EXPECT_EQ(image.Info().transparentIndex, c.index);
        const RGBQUAD wantKey =
            c.index >= 0 && c.index < 256 ? before.PaletteColourAt(uint32_t(c.index)) : keyColor;
        EXPECT_EQ(RgbQuadToU32(image.Info().transparentColor), RgbQuadToU32(wantKey));
        EXPECT_EQ(image.HasAlpha(), c.alphaPalette || c.alphaPlane);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 7; ++x) {
                const RGBQUAD was = before.PixelColourAt(x, y); // fourth byte: plane value, else the entry's
                if (image.HasAlpha()) {
                    EXPECT_EQ(image.AlphaAt(x, y), was.rgbReserved);
                }
                // Only the low 24 bits are compared, which is the colour without its fourth byte.
                EXPECT_EQ(RgbQuadToU32(image.PixelColourAt(x, y)) & 0xFFFFFFu, RgbQuadToU32(was) & 0xFFFFFFu);
            }
    }
}

TEST(RaiseColorDepth, NarrowPalettesWidenWithTheirIndices) {
    struct Case {
        uint32_t from;
        int32_t to;
    };
    // Widening keeps a palette: old entries are copied, added entries are all zero, and every
    // index and transparentIndex are unchanged.
    for (const Case& c : std::vector<Case>{{1, 4}, {1, 8}, {4, 8}}) {
        CxImage image;
        qvtest::MakePaletteImage(image, 11, 3, c.from);
        image.Info().transparentIndex = 1;
        CxImage before;
        CopyImage(image, before);
        ASSERT_TRUE(RaiseColorDepth(image, c.to));
        EXPECT_EQ(image.Bpp(), uint32_t(c.to));
        EXPECT_EQ(image.Info().transparentIndex, 1);
        for (uint32_t i = 0; i < image.ColorsUsed(); ++i) {
            const RGBQUAD want = i < before.ColorsUsed() ? before.PaletteColourAt(i) : RGBQUAD{0, 0, 0, 0};
            EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(i)), RgbQuadToU32(want)) << "entry " << i;
        }
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 11; ++x)
                EXPECT_EQ(image.PixelIndexAt(x, y), before.PixelIndexAt(x, y));
    }
}

// ---- a new image that cannot be allocated ---------------------------------------------------------

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QV_COLOUR_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_COLOUR_SANITIZED 1
#endif
#endif

#ifndef QV_COLOUR_SANITIZED
// Same size, palette and indices; for the child of a death test, which reports by exit code.
bool SamePixels(CxImage& a, CxImage& b) {
    // Returns a bool instead of asserting, because the death-test child can report only through
    // its exit code.
    if (a.Width() != b.Width() || a.Height() != b.Height() || a.Bpp() != b.Bpp()) return false;
    for (uint32_t i = 0; i < a.ColorsUsed(); ++i)
        if (RgbQuadToU32(a.PaletteColourAt(i)) != RgbQuadToU32(b.PaletteColourAt(i))) return false;
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.PixelIndexAt(x, y) != b.PixelIndexAt(x, y)) return false;
    return true;
}
#endif

TEST(ColorDepthDeathTest, ConversionWithoutMemoryFailsAndKeepsTheImage) {
#ifdef QV_COLOUR_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator reserves its own address space";
#else
    // The "fast" style runs each statement in a forked child, so the address-space cap never
    // reaches the test process.
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::vector<RGBQUAD> table = RedRamp();
    // The reduction works in place and needs no new image: without memory for its helper
    // tables it still succeeds, with the same pixels as when it has all it asks for.
    EXPECT_EXIT(
        {
            CxImage image;
            CxImage wanted;
            MakePhotoLike(image, 2500, 2000, 1);
            CopyImage(image, wanted);
            if (!ReduceColorDepth(wanted, 8, true, table.data(), 0)) std::_Exit(2);
            qvtest::CapAddressSpaceAbove(size_t(1) << 20);
            const bool reduced = ReduceColorDepth(image, 8, true, table.data(), 0);
            std::_Exit(reduced && image.Bpp() == 8 && SamePixels(image, wanted) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // Raising 3000 x 2000 to 24 bits needs 18,000,000 bytes of new pixels, so under the cap it
    // must fail. It must also leave the 8-bit image intact, with pixel (5,0) still at index 5.
    EXPECT_EXIT(
        {
            CxImage image;
            qvtest::MakePaletteImage(image, 3000, 2000, 8);
            qvtest::CapAddressSpaceAbove(size_t(1) << 20);
            const bool raised = RaiseColorDepth(image, 24);
            std::_Exit(!raised && image.Bpp() == 8 && image.PixelIndexAt(5, 0) == 5 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

} // namespace
