#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_depth.h"
#include "core/thread_pool.h"

namespace {

using colourtest::ExpectSameImage;

// Every pixel its own random colour: the nearest-colour memo helps least here.
void MakeNoisy(CxImage& image, int32_t width, int32_t height, uint32_t seed) {
    image.Create(width, height, 24, FORMAT_BMP);
    colourtest::Rng rng(seed);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < 3 * width; ++x)
            row[x] = uint8_t(rng.Next() >> 24);
    }
}

// Flat panels, a gradient title bar and rows of glyph-like marks with grey edges.
void MakeScreen(CxImage& image, int32_t width, int32_t height, uint32_t) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(height - 1 - y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t r = 236, g = 238, b = 240;
            const int32_t wx = x % 160, wy = y % 100;
            if (wy < 14) {
                r = uint8_t(40 + wx);
                g = uint8_t(80 + wx / 2);
                b = 200;
            } else if (wy % 9 < 6 && (wx / 5) % 7 < 5 && ((wx * 31 + wy * 17) % 11) < 6) {
                r = g = b = uint8_t(20 + ((wx + wy) % 3) * 40);
            } else if (wx > 120 && wy > 70) {
                r = 30;
                g = 160;
                b = 90;
            }
            uint8_t* p = row + 3 * size_t(x);
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

struct ThreadCase {
    const char* name;
    void (*make)(CxImage&, int32_t, int32_t, uint32_t);
    int32_t width, height;
    uint32_t bits;
    uint32_t colours; // of the octree palette; 0: the depth's own table
    bool alpha;
};

class ReductionOnThreads : public ::testing::TestWithParam<ThreadCase> {
protected:
    void TearDown() override { qv::SetCoreThreadBudget(0); }
};

TEST_P(ReductionOnThreads, GivesTheSerialResultAtEveryThreadCount) {
    const ThreadCase& c = GetParam();
    CxImage source;
    c.make(source, c.width, c.height, 7);
    source.SetQuality(41);
    if (c.alpha) {
        ASSERT_TRUE(source.MakeAlphaPlane());
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x)
                source.SetAlphaAt(x, y, uint8_t(x * 3 + y));
    }
    const std::vector<RGBQUAD> table =
        c.colours ? colourtest::QuantizedPalette(source, c.colours) : std::vector<RGBQUAD>();
    const RGBQUAD* palette = table.empty() ? nullptr : table.data();
    for (bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion ? "with diffusion" : "without diffusion");
        qv::SetCoreThreadBudget(1);
        CxImage serial;
        ASSERT_TRUE(serial.CopyFrom(source));
        ASSERT_TRUE(ReduceColorDepth(serial, c.bits, diffusion, palette, 0));
        for (unsigned threads : {2u, 4u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            qv::SetCoreThreadBudget(threads);
            CxImage parallel;
            ASSERT_TRUE(parallel.CopyFrom(source));
            ASSERT_TRUE(ReduceColorDepth(parallel, c.bits, diffusion, palette, 0));
            ExpectSameImage(parallel, serial);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ReductionOnThreads,
    ::testing::Values(ThreadCase{"photo", colourtest::MakePhotoLike, 300, 200, 8, 256, false},
                      ThreadCase{"photo_tall_odd", colourtest::MakePhotoLike, 77, 613, 8, 256, false},
                      ThreadCase{"photo_alpha", colourtest::MakePhotoLike, 300, 200, 8, 256, true},
                      ThreadCase{"photo_four_bits", colourtest::MakePhotoLike, 301, 199, 4, 16, false},
                      ThreadCase{"noisy", MakeNoisy, 300, 200, 8, 256, false},
                      ThreadCase{"noisy_stock", MakeNoisy, 300, 200, 8, 0, false},
                      ThreadCase{"screen", MakeScreen, 300, 200, 8, 256, false},
                      ThreadCase{"screen_one_bit", MakeScreen, 299, 201, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
