/*
 * Checks that the octree colour quantizer gives the same leaf count and colour table at thread
 * budgets 2 to 8 as at one thread, for generated pictures with and without shortcuts and at
 * several list caps. It also checks that running out of nodes ends a four-thread scan with false.
 * Quantize sets the thread budget before each scan, so the fixture and the memory test put the
 * budget and the other testing switches back afterwards, and later tests start from the defaults.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_quantizer.h"
#include "core/color_quantizer_testing.h"
#include "system/thread_pool.h"

namespace {

// Entries start as 256 zeroed colours, so two tables compare over all 256 even when fewer colours
// or none were filled in.
struct Table {
    bool ok = false;
    uint32_t leaves = 0;
    std::vector<RGBQUAD> entries = std::vector<RGBQUAD>(256, RGBQUAD{0, 0, 0, 0});
};

Table Quantize(const CxImage& image, uint32_t wanted, unsigned threads) {
    qv::SetThreadBudget(threads);
    Table t;
    CColorQuantizer q(wanted, 8);
    // The table is filled only after a successful scan; after a failed one it stays all zero.
    t.ok = q.ScanDib(reinterpret_cast<const BITMAPINFOHEADER*>(image.GetDib()));
    t.leaves = q.LeafCount();
    if (t.ok) q.FillColorTable(t.entries.data());
    return t;
}

struct QuantizerThreadCase {
    const char* name;
    void (*make)(CxImage&, int32_t, int32_t, uint32_t);
    int32_t width, height;
    bool shortcuts;
    long listCap = -1; // each band's share of the first-appearance lists; -1: by picture size
};

class QuantizerOnThreads : public ::testing::TestWithParam<QuantizerThreadCase> {
protected:
    void SetUp() override { qv::SetMachineLoadIgnoredForTesting(true); }
    // Undoes every switch a case may have set, including the thread budget left by the last
    // Quantize call.
    void TearDown() override {
        qv::SetMachineLoadIgnoredForTesting(false);
        qv::SetThreadBudget(0);
        SetQuantizerShortcutsForTesting(true);
        SetQuantizerListCapForTesting(-1);
    }
};

TEST_P(QuantizerOnThreads, GivesTheSerialTableAtEveryThreadCount) {
    const QuantizerThreadCase& c = GetParam();
    CxImage image;
    c.make(image, c.width, c.height, 11);
    SetQuantizerShortcutsForTesting(c.shortcuts);
    SetQuantizerListCapForTesting(c.listCap);
    // Each colour count gets its own serial baseline at one thread. Every run from 2 to 8 threads
    // must match it in leaf count and in all 256 entries.
    for (uint32_t wanted : {256u, 64u, 16u, 5u}) {
        SCOPED_TRACE(std::to_string(wanted) + " colours");
        const Table serial = Quantize(image, wanted, 1);
        ASSERT_TRUE(serial.ok);
        for (unsigned threads = 2; threads <= 8; ++threads) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            const Table parallel = Quantize(image, wanted, threads);
            ASSERT_TRUE(parallel.ok);
            EXPECT_EQ(parallel.leaves, serial.leaves);
            // ASSERT stops at the first differing entry, so one mismatch reports a single entry
            // rather than the rest of the table.
            for (size_t i = 0; i < 256; ++i)
                ASSERT_EQ(RgbQuadToU32(parallel.entries[i]), RgbQuadToU32(serial.entries[i]))
                    << "entry " << i;
        }
    }
}

// The noisy picture brings a new colour at nearly every pixel, the screen graphic long runs. With
// small shares of the lists the scan gives up (at the cap, or early when a band is on course for
// far more than its share) and falls back to the serial scan.
INSTANTIATE_TEST_SUITE_P(
    Pictures, QuantizerOnThreads,
    ::testing::Values(
        QuantizerThreadCase{"photo", colortest::MakePhotoLike, 300, 220, true},
        QuantizerThreadCase{"photo_tall_odd", colortest::MakePhotoLike, 97, 701, true},
        QuantizerThreadCase{"photo_without_shortcuts", colortest::MakePhotoLike, 300, 220, false},
        QuantizerThreadCase{"noisy", colortest::MakeNoisy, 300, 220, true},
        QuantizerThreadCase{"screen", colortest::MakeScreen, 300, 220, true},
        QuantizerThreadCase{"noisy_past_the_cap", colortest::MakeNoisy, 300, 220, true, 500},
        QuantizerThreadCase{"noisy_on_course_past_the_cap", colortest::MakeNoisy, 300, 220, true, 3000},
        QuantizerThreadCase{"photo_within_the_cap", colortest::MakePhotoLike, 300, 220, true, 30000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuantizerOnThreadsMemory, NodeAllocationFailureEndsTheScanWithFalse) {
    CxImage image;
    colortest::MakePhotoLike(image, 300, 220, 5);
    // Budgets from 0 to 400 nodes make allocation fail at different points of the scan, and each
    // failure must still end the scan with false.
    for (long budget : {0L, 1L, 40L, 400L}) {
        SetQuantizerNodeBudgetForTesting(budget);
        EXPECT_FALSE(Quantize(image, 256, 4).ok) << "budget " << budget;
    }
    // With -1 the node limit is lifted and the same scan succeeds, which shows the earlier
    // failures came from the budget.
    SetQuantizerNodeBudgetForTesting(-1);
    EXPECT_TRUE(Quantize(image, 256, 4).ok);
    // This test has no fixture, so it resets the thread budget itself.
    qv::SetThreadBudget(0);
}

} // namespace
