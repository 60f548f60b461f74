#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/page_drawing.h"
#include "support/sanitizers.h"
#include "support/test_images.h"

// Large pages that are white but for a few drawn lines, as drawing and scanning programs write
// them: their data holds several hundred bytes of picture for each of its bytes, which their
// coding can give, and they load with every pixel in place.
namespace {

void ExpectPageLoads(uint32_t width, uint32_t height, bool grey, bool jpeg = false) {
    const std::vector<uint8_t> file =
        jpeg ? qvtest::WriteDrawingJpeg(width, height) : qvtest::WriteDrawingPng(width, height, grey);
    ASSERT_FALSE(file.empty());
    const uint64_t rawBytes = uint64_t(width * (grey ? 1 : 3) + 1) * height;
    EXPECT_GT(rawBytes / file.size(), jpeg ? 150u : 500u) << file.size() << " bytes";
    ::testing::Test::RecordProperty("file_bytes", std::to_string(file.size()));

    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(file, image)) << image.LastError() << " (" << file.size() << " bytes)";
    ASSERT_EQ(image.Width(), int32_t(width));
    ASSERT_EQ(image.Height(), int32_t(height));
    ASSERT_EQ(image.Bpp(), grey ? 8u : 24u);
    // Row y from the top is memory row height - 1 - y.
    const uint32_t points[][2] = {{100, 100},
                                  {512, 9},
                                  {9, 700},
                                  {4000, 4000},
                                  {width - 1, height - 1},
                                  {width / 2, height / 2},
                                  {width - 5, 30},
                                  {777, height - 3}};
    for (const auto& p : points) {
        const uint8_t want = qvtest::DrawingLevelAt(p[0], p[1], width, height);
        const int32_t x = int32_t(p[0]), y = int32_t(height - 1 - p[1]);
        // JPEG's samples come back within a few levels.
        const auto near = [&](uint8_t v) { return jpeg ? std::abs(int(v) - int(want)) <= 24 : v == want; };
        if (grey) {
            EXPECT_EQ(image.PixelIndexAt(x, y), want) << p[0] << ", " << p[1];
        } else {
            const RGBQUAD c = image.PixelColourAt(x, y);
            EXPECT_TRUE(near(c.rgbRed) && near(c.rgbGreen) && near(c.rgbBlue)) << p[0] << ", " << p[1];
        }
    }
}

TEST(DrawingPageRead, TenThousandSquareRgbLoads) {
    ExpectPageLoads(10000, 10000, false);
}

TEST(DrawingPageRead, LargestGreyPageLoads) {
    // 16384 x 16384 is the kit's pixel cap, 2^28, exactly.
    ExpectPageLoads(16384, 16384, true);
}

// 768 MiB of pixels and 805 MB of inflated rows: too slow under the sanitizers for a test's
// time, so it runs in the build without them.
TEST(LargestDrawingPageRead, RgbPageAtThePixelCapLoads) {
#ifdef QV_TEST_SANITIZED
    GTEST_SKIP() << "too large for a sanitized build";
#else
    ExpectPageLoads(16384, 16384, false);
#endif
}

// A baseline JPEG pays for each of its blocks with bits of its data: the largest page, 12.6
// million blocks in about three megabytes, loads.
TEST(LargestDrawingPageRead, RgbJpegPageAtThePixelCapLoads) {
#ifdef QV_TEST_SANITIZED
    GTEST_SKIP() << "too large for a sanitized build";
#else
    ExpectPageLoads(16384, 16384, false, true);
#endif
}

} // namespace
