// The uncoded and LZW code streams: code widths, clear codes and sub-block sizes as a standard
// decoder reads them, and the pixels giflib gives back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/gif_encode.h"

namespace {

using Encoded = qvtest::EncodedGif;
using qvtest::ExpectGiflibIndices;

// Sets codecOption on the caller's image, so it stays set after the call. With 1, the first test
// below sees one code per pixel; 2 is the codec the LZW tests pass.
Encoded EncodeAndSplit(CxImage& image, int32_t codec) {
    image.Info().codecOption = codec;
    return qvtest::EncodeAndSplitGif(image);
}

// A fixed seed and a linear congruential step give the same pixels on every run. Bits 16 and up of
// the state are used, reduced by `modulo`, which must not be zero.
std::vector<uint8_t> Noise(size_t count, uint32_t modulo) {
    std::vector<uint8_t> pixels(count);
    uint32_t state = 12345;
    for (uint8_t& p : pixels) {
        state = state * 1664525u + 1013904223u;
        p = uint8_t((state >> 16) % modulo);
    }
    return pixels;
}

TEST(GifUncoded, WidthGrowsAfter255CodesAndAClearFollowsEvery3839) {
    const int32_t width = 400;
    const int32_t height = 25; // 10,000 pixels: two full tables and a part
    const std::vector<uint8_t> pixels = Noise(size_t(width) * height, 256);
    CxImage image;
    qvtest::MakeIndexedImage(image, width, height, 8, pixels);
    const Encoded e = EncodeAndSplit(image, 1);
    ExpectGiflibIndices(e, pixels);

    // One leading clear, one code per pixel, two more clears and the end code: 1 + 10,000 + 2 + 1
    // = 10,004. A clear is due every 3,839 codes, and 10,000 = 2 × 3,839 + 2,322, so two clears
    // fall inside the stream.
    ASSERT_EQ(e.codes.size(), 1 + pixels.size() + 2 + 1);
    size_t pixel = 0;
    size_t sinceClear = 0;
    int clears = 0;
    for (size_t i = 0; i < e.codes.size(); ++i) {
        const qvtest::GifCode& c = e.codes[i];
        if (c.code == 256) {
            // The first clear is read at the starting width of 9. A later clear comes only when
            // the decoder's table is full, so it is read at 12 bits.
            EXPECT_TRUE(i == 0 || sinceClear == 3839) << "clear after " << sinceClear << " codes";
            EXPECT_EQ(c.width, i == 0 ? 9 : 12);
            sinceClear = 0;
            ++clears;
            continue;
        }
        if (c.code == 257) {
            // The end code 257 may only be the very last code.
            EXPECT_EQ(i, e.codes.size() - 1);
            break;
        }
        ASSERT_LT(pixel, pixels.size());
        EXPECT_EQ(c.code, pixels[pixel++]);
        ++sinceClear;
        // A standard decoder adds one entry per code after the first, so after k codes its next
        // free entry is 257 + k. That reaches 512 at k = 255, 1024 at 767, 2048 at 1791 and 4096
        // at 3839, and the code after each is one bit wider. So code 256 after a clear is read at
        // 10 bits, and a clear is due after code 3,839.
        const int expected = sinceClear <= 255 ? 9 : sinceClear <= 767 ? 10 : sinceClear <= 1791 ? 11 : 12;
        ASSERT_EQ(c.width, expected) << "code " << sinceClear << " after a clear";
    }
    // The leading clear plus the two inside the stream.
    EXPECT_EQ(clears, 3);
}

TEST(GifUncoded, SmallDepthsCountTheirOwnTable) {
    for (uint32_t bits : {1u, 4u}) {
        SCOPED_TRACE("bits " + std::to_string(bits));
        const std::vector<uint8_t> pixels = Noise(9000, 1u << bits);
        CxImage image;
        qvtest::MakeIndexedImage(image, 90, 100, bits, pixels);
        const Encoded e = EncodeAndSplit(image, 1);
        ExpectGiflibIndices(e, pixels);
        // Images of 1 bit use the GIF minimum code size of 2, so their clear code is 4 rather than
        // 2; 4-bit images clear at 16.
        const int clear = bits == 1 ? 4 : 16;
        // New entries start at clear + 2 and the first code adds none, so a table lasts 4096 −
        // (clear + 2) + 1 codes: 4,091 for 1 bit and 4,079 for 4 bits.
        const size_t perTable = size_t(4096 - (clear + 2) + 1);
        size_t sinceClear = 0;
        // Starts at 1 to skip the leading clear. The end code is counted as well, but only the
        // counts at a clear are checked.
        for (size_t i = 1; i < e.codes.size(); ++i) {
            if (e.codes[i].code == clear) {
                EXPECT_EQ(sinceClear, perTable);
                EXPECT_EQ(e.codes[i].width, 12);
                sinceClear = 0;
            } else {
                ++sinceClear;
            }
        }
    }
}

TEST(GifLzw, FullTableIsFollowedByAClearAt12BitsAndTheWidthFallsBack) {
    const std::vector<uint8_t> pixels = Noise(300 * 200, 256);
    CxImage image;
    qvtest::MakeIndexedImage(image, 300, 200, 8, pixels);
    const Encoded e = EncodeAndSplit(image, 2);
    ExpectGiflibIndices(e, pixels);

    int clears = 0;
    for (size_t i = 1; i < e.codes.size(); ++i) {
        if (e.codes[i].code != 256) continue;
        ++clears;
        // A clear inside the stream comes with the table full, read at 12 bits, and the code after
        // it is back at the starting 9 bits.
        EXPECT_EQ(e.codes[i].width, 12);
        // Guards the look-ahead: a clear is never the last code.
        ASSERT_LT(i + 1, e.codes.size());
        EXPECT_EQ(e.codes[i + 1].width, 9);
    }
    // 60,000 noise pixels must fill the table at least twice.
    EXPECT_GE(clears, 2);
}

TEST(GifLzw, RepetitivePicturesCompressAndDecode) {
    // A repeated row pattern reaches long strings; key 0 (a 0 after the string "0") occurs.
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            pixels.push_back(uint8_t((x % 40) < 20 ? 0 : (x * y) % 5));
    CxImage image;
    qvtest::MakeIndexedImage(image, 320, 200, 8, pixels);
    const Encoded e = EncodeAndSplit(image, 2);
    ExpectGiflibIndices(e, pixels);
    // 320 × 200 = 64,000 pixels, so the coded data must stay under 16,000 bytes.
    EXPECT_LT(e.layout.images[0].data.size(), pixels.size() / 4);
}

TEST(GifLzwAndUncoded, SubBlocksCarryAtMost254Bytes) {
    const std::vector<uint8_t> pixels = Noise(150 * 120, 256);
    CxImage image;
    qvtest::MakeIndexedImage(image, 150, 120, 8, pixels);
    for (int32_t codec : {1, 2}) {
        const Encoded e = EncodeAndSplit(image, codec);
        const std::vector<size_t>& lengths = e.layout.images[0].subBlockLengths;
        ASSERT_GT(lengths.size(), 2u);
        // These two codecs fill every sub-block but the last with 254 bytes, not 255; the last
        // holds between 1 and 254.
        for (size_t i = 0; i + 1 < lengths.size(); ++i)
            ASSERT_EQ(lengths[i], 254u) << "codec " << codec;
        EXPECT_GT(lengths.back(), 0u);
        EXPECT_LE(lengths.back(), 254u);
    }
}

} // namespace
