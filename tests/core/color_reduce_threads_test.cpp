#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_depth.h"
#include "core/thread_pool.h"

namespace {

using colourtest::ExpectSameImage;
using colourtest::MakeNoisy;
using colourtest::MakeScreen;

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
