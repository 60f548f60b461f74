/*
 * Tests CColorQuantizer, which is built with a wanted colour count and a colour-bit depth, reads a
 * bitmap with ScanDib, reports its tree's leaves with LeafCount and writes a palette with
 * FillColorTable. Quantize runs that sequence into a zeroed 256-entry table and fills it only
 * after a successful scan; ExpectTable then compares all 256 entries, treating those not listed as
 * zero. The cases cover exact tables from 24-bit images, table order given by TreeOrder, merging
 * when leaves exceed the wanted count, palette and packed depths, refused and empty bitmaps, leaf
 * depth, overflow guards and two testing hooks. The hooks are set before a quantizer is created
 * and reset afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "color_test_images.h"
#include "core/color_depth.h"
#include "core/color_quantizer.h"
#include "core/color_quantizer_testing.h"
#include "support/test_images.h"

namespace {

using colortest::MakeFromColors;

// The quantizer reads the image's DIB block through this header pointer, which stays valid only
// while the image lives.
const BITMAPINFOHEADER* Dib(const CxImage& image) {
    return reinterpret_cast<const BITMAPINFOHEADER*>(image.GetDib());
}

// The table starts all zero, so any entry FillColorTable leaves alone reads back as zero.
struct Scan {
    bool ok = false;
    uint32_t leaves = 0;
    std::vector<RGBQUAD> table = std::vector<RGBQUAD>(256, RGBQUAD{0, 0, 0, 0});
};

// FillColorTable is called only when ScanDib succeeds, so a failed scan leaves the whole table
// zero.
Scan Quantize(const BITMAPINFOHEADER* dib, uint32_t wanted, int32_t colorBits = 8) {
    Scan s;
    CColorQuantizer q(wanted, colorBits);
    s.ok = q.ScanDib(dib);
    s.leaves = q.LeafCount();
    if (s.ok) q.FillColorTable(s.table.data());
    return s;
}

// Packing both colours compares all four bytes, the fourth byte included.
bool Same(RGBQUAD a, RGBQUAD b) {
    return RgbQuadToU32(a) == RgbQuadToU32(b);
}

std::string Show(RGBQUAD c) {
    return "(" + std::to_string(c.rgbRed) + "," + std::to_string(c.rgbGreen) + "," +
           std::to_string(c.rgbBlue) + "," + std::to_string(c.rgbReserved) + ")";
}

// Entries past expected.size() must be zero, so this also checks that nothing is written beyond
// the expected entries.
void ExpectTable(const Scan& s, const std::vector<RGBQUAD>& expected) {
    for (size_t i = 0; i < 256; ++i) {
        const RGBQUAD want = i < expected.size() ? expected[i] : RGBQUAD{0, 0, 0, 0};
        EXPECT_TRUE(Same(s.table[i], want))
            << "entry " << i << ": " << Show(s.table[i]) << " != " << Show(want);
    }
}

// Position of a colour in the tree: its channel bits interleaved red, green, blue from the top bit.
uint32_t TreeOrder(RGBQUAD c) {
    // Each bit level adds a red, green, blue triple. Red (255, 0, 0) gives the triple 100 at every
    // level and blue (0, 0, 255) gives 001, so blue sorts before green, and green before red.
    uint32_t key = 0;
    for (int bit = 7; bit >= 0; --bit)
        key = key << 3 | ((c.rgbRed >> bit) & 1u) << 2 | ((c.rgbGreen >> bit) & 1u) << 1 |
              ((c.rgbBlue >> bit) & 1u);
    return key;
}

const RGBQUAD kRed = MakeRgbQuad(255, 0, 0), kGreen = MakeRgbQuad(0, 255, 0), kBlue = MakeRgbQuad(0, 0, 255);

// ---- palettes from 24-bit pictures --------------------------------------------------------------

struct TableCase {
    const char* name;
    int32_t width, height;
    std::vector<RGBQUAD> pixels; // repeated over the image in memory order
    uint32_t wanted;
    std::vector<RGBQUAD> expected; // the rest of the table stays zero
};

class QuantizerTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(QuantizerTable, GivesExpectedEntries) {
    const TableCase& c = GetParam();
    CxImage image;
    MakeFromColors(image, c.width, c.height, c.pixels);
    const Scan s = Quantize(Dib(image), c.wanted);
    ASSERT_TRUE(s.ok);
    ExpectTable(s, c.expected);
}

// The top bits place A in triple 000, B in 100 and C in 111, so their tree order is A, B, C.
const RGBQUAD kA = MakeRgbQuad(10, 20, 30), kB = MakeRgbQuad(200, 10, 10), kC = MakeRgbQuad(210, 250, 240);

INSTANTIATE_TEST_SUITE_P(
    Colors, QuantizerTable,
    ::testing::Values(
        TableCase{"one_colour", 7, 5, {MakeRgbQuad(12, 200, 77)}, 256, {MakeRgbQuad(12, 200, 77)}},
        TableCase{"one_colour_few_wanted", 3, 3, {MakeRgbQuad(1, 2, 3)}, 2, {MakeRgbQuad(1, 2, 3)}},
        TableCase{"red_green_blue_in_tree_order", 3, 1, {kRed, kGreen, kBlue}, 16, {kBlue, kGreen, kRed}},
        TableCase{"red_green_blue_256", 3, 1, {kRed, kGreen, kBlue}, 256, {kBlue, kGreen, kRed}},
        // Three leaves A, B, C (tree order) with 1, 2 and 3 pixels; two wanted: entry 0 is A alone,
        // entry 1 the count-weighted mean of B and C: red (2*200 + 3*210) / 5 = 206, green
        // (2*10 + 3*250) / 5 = 154, blue (2*10 + 3*240) / 5 = 148.
        TableCase{"two_wanted_weighted", 6, 1, {kA, kB, kB, kC, kC, kC}, 2, {kA, MakeRgbQuad(206, 154, 148)}},
        // Weighted with truncation: (1*200 + 2*210) / 3 = 206.67 -> 206 and so on.
        TableCase{"two_wanted_truncates", 4, 1, {kA, kB, kC, kC}, 2, {kA, MakeRgbQuad(206, 170, 163)}},
        TableCase{"five_wanted_few_leaves", 3, 1, {kC, kA, kB}, 5, {kA, kB, kC}},
        // Averages inside one leaf (level 8 holds exactly one colour) are the colour itself.
        TableCase{"fifteen_wanted_copies", 2, 2, {kB, kA, kB, kA}, 15, {kA, kB}}),
    [](const auto& info) { return std::string(info.param.name); });

// Duplicate draws are rejected, so there are exactly distinct colours. The 31 * 29 = 899 pixels
// repeat them, and with no more than 256 wanted no merge happens; leaves equal distinct and the
// table is the colours sorted by TreeOrder.
TEST(Quantizer, UpTo256DistinctColorsComeBackExactlyInTreeOrder) {
    colortest::Rng rng(7);
    for (uint32_t distinct : {17u, 100u, 256u}) {
        std::set<uint32_t> seen;
        std::vector<RGBQUAD> colors;
        while (colors.size() < distinct) {
            const RGBQUAD c = MakeRgbQuad(uint8_t(rng.Next()), uint8_t(rng.Next()), uint8_t(rng.Next()));
            if (seen.insert(RgbQuadToU32(c)).second) colors.push_back(c);
        }
        CxImage image;
        MakeFromColors(image, 31, 29, colors); // every colour several times
        std::sort(colors.begin(), colors.end(),
                  [](RGBQUAD a, RGBQUAD b) { return TreeOrder(a) < TreeOrder(b); });
        const Scan s = Quantize(Dib(image), 256);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.leaves, distinct);
        ExpectTable(s, colors);
    }
}

// The 17th leaf of a 16-leaf tree merges the most recent deepest node: (241, 0, 0) joins
// (240, 0, 0), inserted just before it, and the other colours stay exact.
TEST(Quantizer, MergesTheNewestDeepestNodeFirst) {
    std::vector<RGBQUAD> colors;
    // i = 15 gives (240, 15, 120), the leaf that the later (241, 15, 121) pixels merge into.
    for (int i = 0; i < 16; ++i)
        colors.push_back(MakeRgbQuad(uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 8)));
    colors.push_back(MakeRgbQuad(241, 15, 121));
    colors.push_back(MakeRgbQuad(241, 15, 121));
    colors.push_back(MakeRgbQuad(241, 15, 121));
    CxImage image;
    MakeFromColors(image, int32_t(colors.size()), 1, colors);
    // Sixteen wanted and seventeen distinct colours force exactly one merge, leaving 16 leaves.
    const Scan s = Quantize(Dib(image), 16);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.leaves, 16u);
    std::vector<RGBQUAD> expected(colors.begin(), colors.begin() + 15);
    // One pixel of (240, 15, 120) and three of (241, 15, 121): (240 + 723) / 4 = 240, (120 + 363) / 4 = 120.
    expected.push_back(MakeRgbQuad(240, 15, 120));
    std::sort(expected.begin(), expected.end(),
              [](RGBQUAD a, RGBQUAD b) { return TreeOrder(a) < TreeOrder(b); });
    ExpectTable(s, expected);
}

// The wanted count doubles as the image seed. Leaves may exceed a wanted count below 16, but the
// written table may not.
TEST(Quantizer, PhotographKeepsAtMostTheWantedColors) {
    for (uint32_t wanted : {2u, 5u, 16u, 64u, 256u}) {
        CxImage image;
        colortest::MakePhotoLike(image, 160, 120, wanted);
        const Scan s = Quantize(Dib(image), wanted);
        ASSERT_TRUE(s.ok);
        EXPECT_LE(s.leaves, std::max(wanted, 16u));
        size_t written = 0;
        for (size_t i = 0; i < 256; ++i)
            if (RgbQuadToU32(s.table[i]) != 0) written = i + 1;
        EXPECT_LE(written, wanted) << "wanted " << wanted;
    }
}

// The prefix table and the last-leaf shortcut change no result: the tables equal those of a
// quantizer that walks every colour from the root, on photographs, screens and palette images.
TEST(Quantizer, ShortcutsGiveTheSameTables) {
    // colorBits 6 and 3 check the shortcuts at shallower leaf levels too.
    struct Case {
        const char* name;
        uint32_t wanted;
        int32_t colorBits;
    };
    const std::vector<Case> cases = {
        {"256", 256, 8},          {"64", 64, 8}, {"16", 16, 8}, {"5", 5, 8}, {"256_six_bits", 256, 6},
        {"40_three_bits", 40, 3}, {"2", 2, 8}};
    // Two photographs of odd sizes, a gradient, and an 8-bit image reduced through its own
    // 256-colour palette, so palette-image reading is covered as well.
    std::vector<CxImage> images(4);
    colortest::MakePhotoLike(images[0], 320, 240, 21);
    colortest::MakePhotoLike(images[1], 97, 301, 22);
    qvtest::MakeGradient24(images[2], 256, 200);
    colortest::MakePhotoLike(images[3], 200, 150, 23);
    const std::vector<RGBQUAD> own = colortest::QuantizedPalette(images[3], 256);
    ASSERT_TRUE(ReduceColorDepth(images[3], 8, true, own.data(), 0));
    for (const Case& c : cases)
        for (size_t i = 0; i < images.size(); ++i) {
            SCOPED_TRACE(std::string(c.name) + " colours, image " + std::to_string(i));
            // Each quantizer is created after the hook is set, and both scan the same image.
            SetQuantizerShortcutsForTesting(false);
            const Scan plain = Quantize(Dib(images[i]), c.wanted, c.colorBits);
            SetQuantizerShortcutsForTesting(true);
            const Scan fast = Quantize(Dib(images[i]), c.wanted, c.colorBits);
            ASSERT_TRUE(plain.ok && fast.ok);
            EXPECT_EQ(plain.leaves, fast.leaves);
            ExpectTable(fast, plain.table);
        }
}

// ---- bitmap depths ---------------------------------------------------------------------------------

TEST(Quantizer, SixteenAndThirtyTwoBitBitmapsAreRefused) {
    // Each block holds a 4x2 header followed by 64 bytes of 0x55, so pixel bytes are present;
    // every listed depth must still fail and leave no leaves.
    for (uint16_t bits : {16, 32, 2, 0}) {
        std::vector<uint8_t> block(40 + 4 * 4 * 4, 0x55);
        BITMAPINFOHEADER h{};
        h.biSize = 40;
        h.biWidth = 4;
        h.biHeight = 2;
        h.biPlanes = 1;
        h.biBitCount = bits;
        std::memcpy(block.data(), &h, 40);
        const Scan s = Quantize(reinterpret_cast<const BITMAPINFOHEADER*>(block.data()), 256);
        EXPECT_FALSE(s.ok) << bits << " bits";
        EXPECT_EQ(s.leaves, 0u);
    }
}

TEST(Quantizer, EmptyBitmapGivesTrueAndWritesNothing) {
    for (int32_t w : {0, -3, 5})
        for (int32_t h : {0, 4, -1}) {
            // Only combinations with a zero or negative width or height are tried; 5 by 4 is
            // skipped.
            if (w > 0 && h > 0) continue;
            // The 0x77 bytes after the header must never reach the table.
            std::vector<uint8_t> block(40 + 64, 0x77);
            BITMAPINFOHEADER hd{};
            hd.biSize = 40;
            hd.biWidth = w;
            hd.biHeight = h;
            hd.biBitCount = 24;
            std::memcpy(block.data(), &hd, 40);
            for (uint32_t wanted : {2u, 256u}) {
                const Scan s = Quantize(reinterpret_cast<const BITMAPINFOHEADER*>(block.data()), wanted);
                EXPECT_TRUE(s.ok);
                ExpectTable(s, {});
            }
        }
}

// Palette entries 3 and 7 share their RGB and differ only in the fourth byte, and each group
// covers four pixels, so two leaves are expected.
TEST(Quantizer, EightBitBitmapIsReadThroughItsPalette) {
    CxImage image;
    image.Create(4, 2, 8, FORMAT_BMP);
    image.SetPaletteColourAt(3, 9, 9, 9, 40);
    image.SetPaletteColourAt(7, 9, 9, 9, 80); // same colour, other fourth byte: same leaf
    image.SetPaletteColourAt(9, 100, 0, 0);
    const uint8_t indices[8] = {3, 7, 3, 7, 9, 9, 9, 9};
    for (int i = 0; i < 8; ++i)
        image.SetPixelIndexAt(i % 4, i / 4, indices[i]);
    const Scan s = Quantize(Dib(image), 256);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.leaves, 2u);
    // The fourth bytes are averaged like the channels: (40 + 80) / 2 = 60.
    ExpectTable(s, {MakeRgbQuad(9, 9, 9, 60), MakeRgbQuad(100, 0, 0)});
}

// Packed depths: 1 bit most significant bit first, 4 bits high nibble at even x.
TEST(Quantizer, PackedPixelsAreReadInOrder) {
    struct Case {
        uint32_t bits;
        std::vector<uint8_t> indices; // one row
        std::vector<RGBQUAD> expected;
    };
    // Entry i has red 16i, so every palette index shows up as a distinct colour.
    auto entry = [](uint32_t i) { return MakeRgbQuad(uint8_t(16 * i), 0, 0); };
    // The 1-bit row of nine pixels puts index 1 in the second byte; {15, 0} puts 15 in the high
    // nibble. Tables come out in tree order, so entry(0) is listed first.
    const std::vector<Case> cases = {
        {1, {1, 0, 0}, {entry(0), entry(1)}}, {1, {0, 0, 0, 0, 0, 0, 0, 0, 1}, {entry(0), entry(1)}},
        {1, {1, 1, 1}, {entry(1)}},           {4, {1, 2, 3}, {entry(1), entry(2), entry(3)}},
        {4, {15, 0}, {entry(0), entry(15)}},
    };
    for (const Case& c : cases) {
        CxImage image;
        image.Create(int32_t(c.indices.size()), 2, c.bits, FORMAT_BMP);
        for (uint32_t i = 0; i < image.ColorsUsed(); ++i)
            image.SetPaletteEntry(i, entry(i));
        for (int32_t y = 0; y < 2; ++y)
            for (size_t x = 0; x < c.indices.size(); ++x)
                image.SetPixelIndexAt(int32_t(x), y, c.indices[x]);
        const Scan s = Quantize(Dib(image), 256);
        ASSERT_TRUE(s.ok);
        ExpectTable(s, c.expected);
    }
}

// Pixel 1 uses index 200 while the palette claims a single entry, so it reads as black, which
// comes before (50, 60, 70) in tree order.
TEST(Quantizer, IndexPastThePaletteReadsAsBlack) {
    CxImage image;
    image.Create(2, 1, 8, FORMAT_BMP);
    image.SetPaletteColourAt(0, 50, 60, 70);
    image.SetPixelIndexAt(0, 0, 0);
    image.SetPixelIndexAt(1, 0, 200);
    std::vector<uint8_t> dib(image.GetDib(), image.GetDib() + image.GetDibSize());
    // The same bitmap claiming a palette of one entry.
    BITMAPINFOHEADER h;
    std::memcpy(&h, dib.data(), 40);
    h.biClrUsed = 1;
    std::memcpy(dib.data(), &h, 40);
    // The copy keeps the 40-byte header plus one palette entry (44 bytes), then skips the rest of
    // the 256-entry palette and resumes at the pixel data.
    std::vector<uint8_t> shrunk(dib.begin(), dib.begin() + 44);
    shrunk.insert(shrunk.end(), dib.begin() + 40 + 4 * 256, dib.end());
    const Scan s = Quantize(reinterpret_cast<const BITMAPINFOHEADER*>(shrunk.data()), 256);
    ASSERT_TRUE(s.ok);
    ExpectTable(s, {MakeRgbQuad(0, 0, 0), MakeRgbQuad(50, 60, 70)});
}

// ---- tree depth, limits and failures -------------------------------------------------------------

TEST(Quantizer, ColorBitsSetTheLeafLevel) {
    struct Case {
        int32_t colorBits;
        std::vector<RGBQUAD> expected;
    };
    // (0, 0, 0) and (63, 63, 63) share their top two bits; (64, 0, 0) does not.
    const std::vector<RGBQUAD> pixels = {MakeRgbQuad(0, 0, 0), MakeRgbQuad(63, 63, 63),
                                         MakeRgbQuad(64, 0, 0)};
    // With 2 bits, (0, 0, 0) and (63, 63, 63) share a leaf: 63 / 2 truncates to 31. With 0 bits
    // all three merge: red (0 + 63 + 64) / 3 = 42 and green (0 + 63 + 0) / 3 = 21. In this test 9
    // and -1 give the same table as 8.
    const std::vector<Case> cases = {
        {2, {MakeRgbQuad(31, 31, 31), MakeRgbQuad(64, 0, 0)}},
        {0, {MakeRgbQuad(42, 21, 21)}},
        {8, {MakeRgbQuad(0, 0, 0), MakeRgbQuad(63, 63, 63), MakeRgbQuad(64, 0, 0)}},
        {9, {MakeRgbQuad(0, 0, 0), MakeRgbQuad(63, 63, 63), MakeRgbQuad(64, 0, 0)}},
        {-1, {MakeRgbQuad(0, 0, 0), MakeRgbQuad(63, 63, 63), MakeRgbQuad(64, 0, 0)}},
    };
    for (const Case& c : cases) {
        CxImage image;
        MakeFromColors(image, 3, 1, pixels);
        const Scan s = Quantize(Dib(image), 256, c.colorBits);
        ASSERT_TRUE(s.ok);
        SCOPED_TRACE("colour bits " + std::to_string(c.colorBits));
        ExpectTable(s, c.expected);
    }
}

TEST(Quantizer, MoreThan256WantedNeverWritesPastTheTable) {
    // Red repeats after 256, but green i / 2 then differs by 128, so all 300 colours are distinct
    // and stay 300 leaves.
    std::vector<RGBQUAD> colors;
    for (int i = 0; i < 300; ++i)
        colors.push_back(MakeRgbQuad(uint8_t(i), uint8_t(i / 2), uint8_t(7 * i)));
    CxImage image;
    MakeFromColors(image, 300, 1, colors);
    // Entry 256 holds a sentinel that must survive a fill for more than 256 leaves.
    std::vector<RGBQUAD> table(257, RGBQUAD{1, 2, 3, 4});
    CColorQuantizer q(300, 8);
    ASSERT_TRUE(q.ScanDib(Dib(image)));
    EXPECT_EQ(q.LeafCount(), 300u);
    q.FillColorTable(table.data());
    EXPECT_TRUE(Same(table[256], RGBQUAD{1, 2, 3, 4}));
}

// More than 16,843,009 white pixels in one leaf would wrap 32-bit sums.
TEST(Quantizer, HugeLeafAveragesWithoutWrapping) {
    CxImage image;
    // 16,843,009 * 255 = 4,294,967,295, the largest 32-bit value, and 4105 * 4105 = 16,851,025
    // pixels exceeds that count.
    ASSERT_TRUE(image.Create(4105, 4105, 1, FORMAT_BMP));
    image.SetPaletteColourAt(1, 255, 255, 255);
    // Every bit set makes every 1-bit pixel index 1, which is white.
    std::memset(image.Bits(), 0xFF, size_t(image.RowSize()) * 4105);
    const Scan s = Quantize(Dib(image), 256);
    ASSERT_TRUE(s.ok);
    ExpectTable(s, {MakeRgbQuad(255, 255, 255)});
}

TEST(Quantizer, NodeAllocationFailureEndsTheScanWithFalse) {
    CxImage image;
    colortest::MakePhotoLike(image, 64, 48, 3);
    // Each budget is set before the quantizer is constructed, and every one of them is too small
    // for this 64x48 photograph; -1 then lifts the limit.
    for (long budget : {0L, 1L, 5L, 40L}) {
        SetQuantizerNodeBudgetForTesting(budget);
        CColorQuantizer q(256, 8);
        EXPECT_FALSE(q.ScanDib(Dib(image))) << "budget " << budget;
    }
    SetQuantizerNodeBudgetForTesting(-1);
    CColorQuantizer q(256, 8);
    EXPECT_TRUE(q.ScanDib(Dib(image)));
}

// A hook set on one thread leaves a quantizer on another thread alone.
TEST(Quantizer, NodeBudgetStaysOnTheThreadThatSetsIt) {
    CxImage image;
    colortest::MakePhotoLike(image, 64, 48, 3);
    // The budget of 0 is set on this thread only; the thread's quantizer scans without it.
    SetQuantizerNodeBudgetForTesting(0);
    bool otherOk = false;
    std::thread([&] {
        CColorQuantizer q(256, 8);
        otherOk = q.ScanDib(Dib(image));
    }).join();
    CColorQuantizer q(256, 8);
    const bool hereOk = q.ScanDib(Dib(image));
    // The hook is reset before the checks, so a failing expectation still leaves it cleared.
    SetQuantizerNodeBudgetForTesting(-1);
    EXPECT_TRUE(otherOk);
    EXPECT_FALSE(hereOk);
}

} // namespace
