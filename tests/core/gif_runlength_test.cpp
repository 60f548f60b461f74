// The run-length coder: the code sequences it chooses, its code widths and clears, its
// sub-blocks, and that giflib decodes whatever it writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/gif_writer.h"
#include "imaging/ximage.h"
#include "support/gif_encode.h"

namespace {

using Encoded = qvtest::EncodedGif;
using qvtest::ExpectGiflibIndices;

// Leaves codecOption as a new CxImage sets it. A width of 0 puts all pixels in one row. The height
// is the pixel count divided by the width, so callers pass a multiple of the width.
Encoded EncodeRuns(const std::vector<uint8_t>& pixels, uint32_t bits, int32_t width = 0) {
    if (width == 0) width = int32_t(pixels.size());
    const int32_t height = int32_t(pixels.size() / size_t(width));
    CxImage image;
    qvtest::MakeIndexedImage(image, width, height, bits, pixels);
    return qvtest::EncodeAndSplitGif(image);
}

// Expands (count, value) pairs into consecutive pixels; for example {{3, 7}, {1, 2}} gives 7, 7,
// 7, 2.
std::vector<uint8_t> Runs(std::initializer_list<std::pair<int, uint8_t>> runs) {
    std::vector<uint8_t> pixels;
    for (const auto& run : runs)
        pixels.insert(pixels.end(), size_t(run.first), run.second);
    return pixels;
}

// Inclusive at both ends.
std::vector<int> Range(int first, int last) {
    std::vector<int> v;
    for (int c = first; c <= last; ++c)
        v.push_back(c);
    return v;
}

std::vector<int> Join(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> v;
    for (const auto& part : parts)
        v.insert(v.end(), part.begin(), part.end());
    return v;
}

struct CodeCase {
    const char* name;
    std::vector<uint8_t> pixels;
    std::vector<int> codes;
};

TEST(GifRunLength, ChoosesTheCodesOfEachMethod) {
    // A decoder meeting the undefined 258 right after a plain 7 defines it as 7, 7, and each next
    // new code is the previous string plus one pixel. So 7, 258, 259, 260 give 1 + 2 + 3 + 4 = 10
    // pixels, and 300 pixels take 5 and 258 to 280 (1 + ... + 24). Clears reset the table so later
    // runs reuse the short run codes, as with 261, 262, 263, 258 adding 5 + 6 + 7 + 2 = 30.
    // Entries already made, such as 260 (four 7s) or 258 (0, 0), are sent again.
    const CodeCase cases[] = {
        {"ten 7s as runs of 1 to 4", Runs({{10, 7}}), {256, 7, 258, 259, 260, 257}},
        {"six 2s", Runs({{6, 2}}), {256, 2, 258, 259, 257}},
        {"single pixels", {1, 2, 1, 2}, {256, 1, 2, 1, 2, 257}},
        {"a clear costs less than plain codes",
         Runs({{10, 7}, {10, 3}, {30, 7}}),
         {256, 7, 258, 259, 260, 256, 3, 258, 259, 260, 256, 7, 258, 259, 260, 261, 262, 263, 258, 257}},
        {"a later run reuses the table",
         Runs({{10, 7}, {1, 3}, {10, 7}}),
         {256, 7, 258, 259, 260, 3, 260, 260, 258, 257}},
        {"short runs of another value stay plain",
         {0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 1},
         {256, 0, 0, 1, 1, 258, 1, 1, 258, 1, 1, 257}},
        {"three hundred pixels as runs of 1 to 24", Runs({{300, 5}}),
         Join({{256, 5}, Range(258, 280), {257}})},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Encoded e = EncodeRuns(c.pixels, 8);
        EXPECT_EQ(qvtest::CodeValues(e.codes), c.codes);
        // None of these streams comes near 512 entries, so every code is 9 bits.
        for (const qvtest::GifCode& code : e.codes)
            EXPECT_EQ(code.width, 9);
        ExpectGiflibIndices(e, c.pixels);
    }
}

TEST(GifRunLength, TenPixelsGiveTheKnownSubBlock) {
    // Six 9-bit codes take 54 bits, so the data is 7 bytes, and the top two bits of the last byte
    // carry no code.
    const Encoded e = EncodeRuns(Runs({{10, 7}}), 8);
    ASSERT_EQ(e.layout.images.size(), 1u);
    EXPECT_EQ(e.layout.images[0].data, (std::vector<uint8_t>{0x00, 0x0F, 0x08, 0x1C, 0x48, 0x30, 0x20}));
}

TEST(GifRunLength, OneBitImageWidensAfterTheThirdCode) {
    const Encoded e = EncodeRuns(Runs({{20, 1}}), 1);
    // A 1-bit image clears with 4, ends with 5 and starts its entries at 6. The pixels add up as 1
    // + 2 + 3 + 4 + 5 + 5 = 20, with the second 9 reusing the five-pixel entry.
    EXPECT_EQ(qvtest::CodeValues(e.codes), (std::vector<int>{4, 1, 6, 7, 8, 9, 9, 5}));
    // After k codes the next free entry is 5 + k, which reaches 8 after the third code past the
    // clear, so code 8 onward is read at 4 bits. In all, 4 × 3 + 4 × 4 = 28 bits fill 4 bytes.
    const std::vector<int> widths = {3, 3, 3, 3, 4, 4, 4, 4};
    for (size_t i = 0; i < e.codes.size() && i < widths.size(); ++i)
        EXPECT_EQ(e.codes[i].width, widths[i]) << i;
    EXPECT_EQ(e.layout.images[0].data, (std::vector<uint8_t>{0x8C, 0x8F, 0x99, 0x05}));
    ExpectGiflibIndices(e, Runs({{20, 1}}));
}

// Plain codes between forced clears: 254 codes at 9 bits (8-bit images), 14 at 5 bits (4-bit);
// 1-bit images clear after 9 codes, of which the fourth and later are 4 bits wide.
TEST(GifRunLength, PlainCodesAreClearedBeforeTheTableOutgrowsThem) {
    struct Case {
        uint32_t bits;
        int clear;
        int width;
        size_t perClear;
        size_t widenAfter;
    };
    // For 8 bits, the next entry 257 + k would need 10 bits at k = 255, so a clear follows code
    // 254. For 4 bits, 17 + k reaches 32 at k = 15, giving 14. The 1-bit case widens to 4 bits
    // after the third code and clears after 9, so the clear itself is read at 4 bits.
    for (const Case& c : {Case{8, 256, 9, 254, 255}, Case{4, 16, 5, 14, 15}, Case{1, 4, 3, 9, 3}}) {
        SCOPED_TRACE("bits " + std::to_string(c.bits));
        // Alternating 0 and 1 leave no runs, so every pixel is one plain code.
        std::vector<uint8_t> pixels(2000);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i % 2);
        const Encoded e = EncodeRuns(pixels, c.bits, 100);
        ExpectGiflibIndices(e, pixels);
        size_t sinceClear = 0;
        size_t clears = 0;
        // Skips the leading clear and the end code.
        for (size_t i = 1; i + 1 < e.codes.size(); ++i) {
            const int expected = sinceClear < c.widenAfter ? c.width : c.width + 1;
            EXPECT_EQ(e.codes[i].width, expected) << "code " << i;
            if (e.codes[i].code == c.clear) {
                EXPECT_EQ(sinceClear, c.perClear);
                sinceClear = 0;
                ++clears;
            } else {
                ++sinceClear;
            }
        }
        // Whole groups of plain codes: 2000 / 254 = 7, 2000 / 14 = 142 and 2000 / 9 = 222 clears
        // after the leading one.
        EXPECT_EQ(clears, pixels.size() / c.perClear);
    }
}

TEST(GifRunLength, SubBlocksAreFullWithoutAnEmptyOne) {
    // 224 alternating pixels make 226 codes of 9 bits: exactly 255 data bytes.
    struct Case {
        size_t pixels;
        std::vector<size_t> lengths;
    };
    // 225 pixels give 227 codes, 2,043 bits, 256 bytes: one full block plus 1 byte. 223 pixels
    // give 225 codes, 2,025 bits, 254 bytes.
    for (const Case& c : {Case{224, {255}}, Case{225, {255, 1}}, Case{223, {254}}}) {
        std::vector<uint8_t> pixels(c.pixels);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = uint8_t(i % 2);
        const Encoded e = EncodeRuns(pixels, 8);
        EXPECT_EQ(e.layout.images[0].subBlockLengths, c.lengths) << c.pixels << " pixels";
        ExpectGiflibIndices(e, pixels);
    }
}

// A run of 1 + 2 + ... + 250 pixels, a later run of the same value sent with the table's
// repeat codes (past the width growth), and a run long enough to fill the decoder's table,
// which forces clears in the middle of the run.
TEST(GifRunLength, RunsThatFillTheTableDecode) {
    const int32_t width = 4000;
    const std::vector<uint8_t> pixels =
        Runs({{31375, 9}, {1, 3}, {60000, 9}, {1, 4}, {7400000, 9}, {5, 4}, {3, 9}, {8615, 3}});
    ASSERT_EQ(pixels.size() % size_t(width), 0u);
    const Encoded e = EncodeRuns(pixels, 8, width);
    ExpectGiflibIndices(e, pixels);
    int clears = 0;
    for (const qvtest::GifCode& c : e.codes) {
        // No code may exceed the 12-bit GIF maximum, yet the long run must have taken the width up
        // to it.
        ASSERT_LE(c.width, 12);
        if (c.code == 256) ++clears;
    }
    EXPECT_GE(clears, 3);
    bool reached12 = false;
    for (const qvtest::GifCode& c : e.codes)
        reached12 = reached12 || c.width == 12;
    EXPECT_TRUE(reached12);
}

// Many pictures of random runs in all depths: every stream must decode to its pixels.
TEST(GifRunLength, RandomRunPicturesDecodeExactly) {
    uint32_t state = 99;
    // A fixed-seed generator, so every round can be reproduced from its number.
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    for (int round = 0; round < 150; ++round) {
        // Depths cycle 1, 4, 8. values is how many distinct indices the picture uses, from 1 up to
        // all of them.
        const uint32_t bits = round % 3 == 0 ? 1 : round % 3 == 1 ? 4 : 8;
        const uint32_t values = 1 + next() % (1u << bits);
        const int32_t width = 1 + int32_t(next() % 300);
        const int32_t height = 1 + int32_t(next() % 200);
        const uint32_t longest = 1 + next() % 2000;
        std::vector<uint8_t> pixels;
        const size_t total = size_t(width) * size_t(height);
        while (pixels.size() < total) {
            const uint8_t value = uint8_t(next() % values);
            // One run in three is up to `longest` pixels; the others are 1 to 5, mixing plain
            // codes with run codes.
            const uint32_t length = 1 + (next() % 3 == 0 ? next() % longest : next() % 5);
            for (uint32_t i = 0; i < length && pixels.size() < total; ++i)
                pixels.push_back(value);
        }
        SCOPED_TRACE("round " + std::to_string(round));
        const Encoded e = EncodeRuns(pixels, bits, width);
        ExpectGiflibIndices(e, pixels);
        // Stops after the first failing round to keep the output short.
        if (HasFatalFailure() || HasNonfatalFailure()) break;
    }
}

TEST(GifRunLength, TriangleCountIsTheSmallestSufficientNumberOfCodes) {
    // For m = 9 a table covers 45 pixels: n = 46 needs 9 + 1 = 10 codes, and n = 7 needs 4, since
    // 1 + 2 + 3 = 6 falls short. For 4089 a table covers 8,362,005 pixels, and 3 × that + 10 still
    // fits 32 bits.
    for (uint32_t m : {3u, 9u, 4089u}) {
        const uint32_t perTable = m * (m + 1) / 2;
        for (uint32_t n : {0u, 1u, 2u, 3u, 5u, 6u, 7u, 45u, 46u, perTable - 1, perTable, perTable + 1,
                           3 * perTable + 10}) {
            // Brute force: whole tables of m codes, then 1 + 2 + ... + k >= the rest.
            uint32_t rest = n % perTable;
            uint32_t k = 0;
            while (k * (k + 1) / 2 < rest)
                ++k;
            EXPECT_EQ(CxGifWriter::GifTriangleCount(n, m), (n / perTable) * m + k) << "n " << n << " m " << m;
        }
    }
}

TEST(GifRunLength, IntegerSqrtIsTheFloorOfTheRoot) {
    // Below 70,000 the double root is exact enough to compare directly.
    for (uint32_t x = 0; x < 70000; ++x)
        ASSERT_EQ(CxGifWriter::IntegerSqrt(x), uint32_t(std::sqrt(double(x)))) << x;
    // Near the top of the range the result is checked with r² ≤ x < (r + 1)² in 64 bits.
    // 0xFFFE0001 is 65535², so it and 0xFFFFFFFF give 65535, while 0xFFFE0000 gives 65534.
    for (uint32_t x : {0xFFFFFFFFu, 0xFFFE0001u, 0xFFFE0000u, 1u << 31, (1u << 30) - 1}) {
        const uint32_t r = CxGifWriter::IntegerSqrt(x);
        EXPECT_LE(uint64_t(r) * r, x);
        EXPECT_GT(uint64_t(r + 1) * (r + 1), x);
    }
}

} // namespace
