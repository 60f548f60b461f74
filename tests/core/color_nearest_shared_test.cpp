#include <gtest/gtest.h>

#include <vector>

#include "color_test_images.h"
#include "core/color_nearest.h"
#include "core/color_nearest_shared.h"

namespace {

using colortest::Rng;

std::vector<RGBQUAD> RandomPalette(uint32_t seed) {
    Rng rng(seed);
    std::vector<RGBQUAD> palette;
    for (int i = 0; i < 256; ++i)
        palette.push_back(MakeRgbQuad(uint8_t(rng.Next()), uint8_t(rng.Next()), uint8_t(rng.Next())));
    return palette;
}

struct ChunkCase {
    const char* name;
    long chunks; // chunks the arena may have; negative: as many as it asks for
};

class SharedSearchMemory : public ::testing::TestWithParam<ChunkCase> {};

// Without memory for its cells the search stays exact, and the heap is asked once, not at every
// lookup of a cell that could not be stored.
TEST_P(SharedSearchMemory, AnswersExactlyAndAsksTheHeapOnceAfterAFailure) {
    const std::vector<RGBQUAD> palette = RandomPalette(5);
    SetNearestChunkBudgetForTesting(GetParam().chunks);
    SharedNearestColorSearch search;
    const bool ready = search.Init(palette.data(), 256);
    SetNearestChunkBudgetForTesting(-1);
    ASSERT_TRUE(ready);
    Rng rng(9);
    for (int i = 0; i < 200000; ++i) {
        const uint8_t r = uint8_t(rng.Next()), g = uint8_t(rng.Next()), b = uint8_t(rng.Next());
        ASSERT_EQ(search.Find(r, g, b), LinearNearestIndex(palette.data(), 256, r, g, b)) << i;
    }
    EXPECT_EQ(search.FailedChunks(), GetParam().chunks < 0 ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Arena, SharedSearchMemory,
                         ::testing::Values(ChunkCase{"Unlimited", -1}, ChunkCase{"OnlyThePalette", 1},
                                           ChunkCase{"AFewCells", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
