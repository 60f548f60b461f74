#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_depth.h"
#include "core/color_reduce_testing.h"
#include "system/processor_load.h"
#include "system/thread_pool.h"

namespace {

using colortest::ExpectSameImage;
using colortest::MakeNoisy;
using colortest::MakeScreen;

struct ThreadCase {
    const char* name;
    void (*make)(CxImage&, int32_t, int32_t, uint32_t);
    int32_t width, height;
    uint32_t bits;
    uint32_t colors; // of the octree palette; 0: the depth's own table
    bool alpha;      // with an alpha plane and a transparent colour
    uint32_t important = 0;
    bool inPlace = false; // an 8-bit result fits into the 24-bit block
};

class ReductionOnThreads : public ::testing::TestWithParam<ThreadCase> {
protected:
    // Small pictures run as a wavefront too, so that every thread count is one.
    void SetUp() override { SetWavefrontSizesForTesting(4096, 32); }
    void TearDown() override {
        qv::SetThreadBudget(0);
        SetInPlaceReductionForTesting(true);
        SetWavefrontSizesForTesting(0, 0);
    }
};

// The oracle is the serial pass into a separate target; the parallel passes and the reduction
// inside the frame's own block must give the same bitmap, alpha and information block.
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
        source.Info().transparentIndex = 3;
        source.Info().transparentColor = MakeRgbQuad(20, 180, 60);
    }
    const std::vector<RGBQUAD> table =
        c.colors ? colortest::QuantizedPalette(source, c.colors) : std::vector<RGBQUAD>();
    const RGBQUAD* palette = table.empty() ? nullptr : table.data();
    for (bool diffusion : {false, true}) {
        SCOPED_TRACE(diffusion ? "with diffusion" : "without diffusion");
        qv::SetThreadBudget(1);
        SetInPlaceReductionForTesting(false);
        CxImage serial;
        ASSERT_TRUE(serial.CopyFrom(source));
        ASSERT_TRUE(ReduceColorDepth(serial, c.bits, diffusion, palette, c.important));
        for (bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place allowed" : "separate target");
            SetInPlaceReductionForTesting(inPlace);
            for (unsigned threads : {1u, 2u, 4u, 8u}) {
                SCOPED_TRACE(std::to_string(threads) + " threads");
                qv::SetThreadBudget(threads);
                CxImage reduced;
                ASSERT_TRUE(reduced.CopyFrom(source));
                const uint8_t* block = reduced.GetDib();
                ASSERT_TRUE(ReduceColorDepth(reduced, c.bits, diffusion, palette, c.important));
                EXPECT_EQ(reduced.GetDib() == block, inPlace && c.inPlace);
                ExpectSameImage(reduced, serial);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, ReductionOnThreads,
    ::testing::Values(
        ThreadCase{"photo", colortest::MakePhotoLike, 300, 200, 8, 256, false, 0, true},
        ThreadCase{"photo_tall_odd", colortest::MakePhotoLike, 77, 613, 8, 256, false, 0, true},
        ThreadCase{"photo_alpha", colortest::MakePhotoLike, 300, 200, 8, 256, true, 0, true},
        ThreadCase{"photo_important", colortest::MakePhotoLike, 301, 203, 8, 256, true, 200, true},
        ThreadCase{"photo_four_bits", colortest::MakePhotoLike, 301, 199, 4, 16, false},
        // Two and three columns: the first 256 and 128 rows are set aside while
        // the rows move down; one column never fits in place, nor a small picture.
        ThreadCase{"photo_two_columns", colortest::MakePhotoLike, 2, 300, 8, 256, false, 0, true},
        ThreadCase{"photo_three_columns", colortest::MakePhotoLike, 3, 600, 8, 256, false, 0, true},
        ThreadCase{"photo_one_column", colortest::MakePhotoLike, 1, 400, 8, 256, false},
        ThreadCase{"photo_small", colortest::MakePhotoLike, 16, 8, 8, 256, false},
        ThreadCase{"noisy", MakeNoisy, 300, 200, 8, 256, false, 0, true},
        ThreadCase{"noisy_stock", MakeNoisy, 300, 200, 8, 0, false, 0, true},
        ThreadCase{"screen", MakeScreen, 300, 200, 8, 256, false, 0, true},
        ThreadCase{"screen_one_bit", MakeScreen, 299, 201, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A shared view borrows its block: the reduction builds its own target and the viewed image
// keeps its 24 bits.
TEST(ReductionInPlace, LeavesTheBlockOfAViewedImage) {
    CxImage original;
    colortest::MakePhotoLike(original, 300, 200, 3);
    const std::vector<RGBQUAD> table = colortest::QuantizedPalette(original, 256);
    CxImage before;
    ASSERT_TRUE(before.CopyFrom(original));
    CxImage expected;
    ASSERT_TRUE(expected.CopyFrom(original));
    SetInPlaceReductionForTesting(false);
    ASSERT_TRUE(ReduceColorDepth(expected, 8, false, table.data(), 0));
    SetInPlaceReductionForTesting(true);

    CxImage view;
    view.MakeSharedView(&original);
    ASSERT_TRUE(ReduceColorDepth(view, 8, false, table.data(), 0));
    ExpectSameImage(view, expected);
    EXPECT_TRUE(view.OwnsPixels());
    ExpectSameImage(original, before);
}

// The wavefront takes no more workers than the processors other threads leave free, and on a
// machine whose processors are all busy none (the serial pass runs).
TEST(WavefrontOnABusyMachine, TakesOnlyTheFreeProcessors) {
    struct Case {
        unsigned workers, processors, runnable, expected;
    };
    const Case cases[] = {
        {8, 8, 1, 8},  // idle: the caller alone
        {8, 8, 0, 8},  // not known
        {4, 8, 1, 4},  // the picture's own limit holds
        {8, 8, 5, 4},  // four others running
        {8, 8, 8, 1},  // seven others: one free processor is the caller's own
        {8, 8, 9, 1},  // eight busy loops
        {8, 8, 50, 1}, // a loaded machine
        {3, 2, 2, 1},  {2, 1, 1, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::WorkersForLoad(c.workers, c.processors, c.runnable), c.expected)
            << c.workers << " workers, " << c.processors << " processors, " << c.runnable << " runnable";
}

} // namespace
