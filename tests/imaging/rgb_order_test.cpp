/*
 * Checks CopyReversingTriples, both out of place and in place, and SplitReversingQuads over widths
 * from 0 to 1001. Each output pixel must have its three colour bytes reversed, and the quad split
 * must put each fourth byte into the alpha row. Guard bytes set to 0xEE past the last pixel must
 * stay untouched.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "imaging/rgb_order.h"

namespace {

// Bytes i * 7 + 3 wrap past 255, so neighbouring channels differ and any swapped or shifted byte
// shows.
std::vector<uint8_t> Samples(size_t count) {
    std::vector<uint8_t> v(count);
    for (size_t i = 0; i < count; ++i)
        v[i] = uint8_t(i * 7 + 3);
    return v;
}

// Widths around the four-pixel steps and the two pixels they need beyond: every step and tail.
const size_t kWidths[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 17, 31, 64, 1001};

TEST(RgbOrder, CopiesAndReversesEveryPixelAndWritesNothingBeyond) {
    for (size_t width : kWidths) {
        SCOPED_TRACE(width);
        const std::vector<uint8_t> src = Samples(3 * width);
        // `dst` gets 16 guard bytes past the row to catch any write beyond its end.
        std::vector<uint8_t> dst(3 * width + 16, 0xEE), inPlace = src;
        qv::CopyReversingTriples(dst.data(), src.data(), width);
        qv::CopyReversingTriples(inPlace.data(), inPlace.data(), width);
        for (size_t x = 0; x < width; ++x)
            for (size_t c = 0; c < 3; ++c) {
                ASSERT_EQ(dst[3 * x + c], src[3 * x + 2 - c]);
                ASSERT_EQ(inPlace[3 * x + c], src[3 * x + 2 - c]);
            }
        for (size_t i = 3 * width; i < dst.size(); ++i)
            ASSERT_EQ(dst[i], 0xEE);
    }
}

TEST(RgbOrder, SplitsAlphaAndWritesNothingBeyond) {
    for (size_t width : kWidths) {
        SCOPED_TRACE(width);
        const std::vector<uint8_t> src = Samples(4 * width);
        std::vector<uint8_t> dst(3 * width + 16, 0xEE), alpha(width + 16, 0xEE);
        qv::SplitReversingQuads(dst.data(), alpha.data(), src.data(), width);
        for (size_t x = 0; x < width; ++x) {
            for (size_t c = 0; c < 3; ++c)
                ASSERT_EQ(dst[3 * x + c], src[4 * x + 2 - c]);
            // For pixel 1, the source bytes 4 to 7 are 31, 38, 45 and 52, so dst reads 45, 38, 31
            // and alpha reads 52.
            ASSERT_EQ(alpha[x], src[4 * x + 3]);
        }
        for (size_t i = 3 * width; i < dst.size(); ++i)
            ASSERT_EQ(dst[i], 0xEE);
        for (size_t i = width; i < alpha.size(); ++i)
            ASSERT_EQ(alpha[i], 0xEE);
    }
}

} // namespace
