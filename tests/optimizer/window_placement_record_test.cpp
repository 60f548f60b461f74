/*
 * Checks the main window's 48-byte little-endian placement record. EncodePlacement writes 32-bit
 * fields: tag, the length 48, flags and show command, then an unset minimized position of -1 from
 * offset 16, then the normal rectangle from offset 32. DecodePlacement refuses wrong sizes, a
 * wrong length field and unusable rectangles. OnSomeScreen brings a rectangle that lies off every
 * screen back onto the first one.
 */
#include <gtest/gtest.h>

#include "optimizer/window_placement.h"

// The 48-byte placement record of the main window.
namespace {

qv::WindowPlacement Sample(int32_t show) {
    qv::WindowPlacement p;
    p.tag = 0x1234;
    p.flags = 2;
    p.showCommand = show;
    p.normal = {100, 80, 900, 680};
    return p;
}

TEST(WindowPlacementRecord, IsFortyEightLittleEndianBytes) {
    const std::vector<uint8_t> bytes = qv::EncodePlacement(Sample(qv::kShowMaximized));
    ASSERT_EQ(bytes.size(), 48u);
    // Worked: tag 0x1234 is stored as 34 12 00 00, then 48, flags 2, and kShowMaximized as 3.
    const std::vector<uint8_t> head{0x34, 0x12, 0, 0, 48, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 16), head);
    EXPECT_EQ(bytes[16], 0xFF); // an unset minimized position is -1
    EXPECT_EQ(bytes[32], 100);
    // 680 is 0x2A8, so byte 44 holds 0xA8 and byte 45 holds 0x02.
    EXPECT_EQ(bytes[44], uint8_t(680 & 0xFF));
    EXPECT_EQ(bytes[45], uint8_t(680 >> 8));
}

TEST(WindowPlacementRecord, RoundTripKeepsShowCommandAndRectangle) {
    for (int32_t show : {qv::kShowNormal, qv::kShowMaximized, qv::kShowDefault}) {
        const auto back = qv::DecodePlacement(qv::EncodePlacement(Sample(show)));
        ASSERT_TRUE(back) << show;
        EXPECT_EQ(back->showCommand, show);
        EXPECT_EQ(back->Maximized(), show == qv::kShowMaximized);
        EXPECT_EQ(back->normal.left, 100);
        EXPECT_EQ(back->normal.bottom, 680);
        EXPECT_EQ(back->flags, 2);
    }
}

TEST(WindowPlacementRecord, RefusesWhatIsNotOurs) {
    std::vector<uint8_t> good = qv::EncodePlacement(Sample(qv::kShowNormal));
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    std::vector<uint8_t> badLength = good;
    // Only the length field changes, to 44; the record stays 48 bytes long and must still be
    // refused.
    badLength[4] = 44;
    qv::WindowPlacement flat = Sample(qv::kShowNormal);
    // Left equals right, so the width is zero.
    flat.normal = {10, 10, 10, 300};
    qv::WindowPlacement huge = Sample(qv::kShowNormal);
    // The width INT32_MAX minus INT32_MIN does not fit in 32 bits.
    huge.normal = {INT32_MIN, 0, INT32_MAX, 10};
    for (const auto& bytes : {std::vector<uint8_t>{}, shorter, longer, badLength, qv::EncodePlacement(flat),
                              qv::EncodePlacement(huge)})
        EXPECT_FALSE(qv::DecodePlacement(bytes)) << bytes.size();
}

TEST(WindowPlacementRecord, AWindowOffEveryScreenComesBack) {
    const std::vector<qv::PlacementRect> screens{{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    // Overlapping a screen: unchanged.
    const qv::PlacementRect partly{1200, 900, 1600, 1200};
    const qv::PlacementRect same = qv::OnSomeScreen(partly, screens);
    EXPECT_EQ(same.left, 1200);
    EXPECT_EQ(same.top, 900);
    // Far off: moved onto the first screen, its size kept.
    const qv::PlacementRect moved = qv::OnSomeScreen({5000, -3000, 5800, -2400}, screens);
    EXPECT_EQ(moved.left, 1280 - 800);
    EXPECT_EQ(moved.top, 0);
    EXPECT_EQ(moved.Width(), 800);
    EXPECT_EQ(moved.Height(), 600);
    // Larger than the screen: shrunk to it.
    const qv::PlacementRect big = qv::OnSomeScreen({-9000, 0, -5000, 3000}, {{0, 0, 1024, 768}});
    EXPECT_EQ(big.left, 0);
    EXPECT_EQ(big.Width(), 1024);
    EXPECT_EQ(big.Height(), 768);
    // No screens known: unchanged.
    EXPECT_EQ(qv::OnSomeScreen({-9000, 0, -5000, 300}, {}).left, -9000);
}

} // namespace
