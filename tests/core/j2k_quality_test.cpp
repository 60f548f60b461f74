/*
 * Checks MapJ2KQuality, which turns a quality level into the byte that drives the J2K writer's
 * size budget. Exact values are pinned at row ends and at neighbouring levels that map to the same
 * byte. Levels below 1 and above 100 must clamp to 3 and 255. A sweep over 1..100 checks that the
 * curve never falls.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "core/j2k_quality.h"

namespace {

struct LevelCase {
    int32_t level;
    int32_t byte;
};

// Failing cases print as their level instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const LevelCase& c) {
    return out << "level " << c.level;
}

class J2kQualityTest : public testing::TestWithParam<LevelCase> {};

TEST_P(J2kQualityTest, MapsLevelToQualityByte) {
    EXPECT_EQ(MapJ2KQuality(GetParam().level), GetParam().byte) << "level " << GetParam().level;
}

INSTANTIATE_TEST_SUITE_P(Table, J2kQualityTest,
                         testing::Values(
                             // Row ends and the default level.
                             LevelCase{1, 3}, LevelCase{10, 16}, LevelCase{30, 39}, LevelCase{50, 55},
                             LevelCase{60, 64}, LevelCase{80, 98}, LevelCase{91, 162}, LevelCase{100, 255},
                             // Neighbouring levels that share a value.
                             LevelCase{31, 40}, LevelCase{32, 40}, LevelCase{38, 46}, LevelCase{39, 46},
                             LevelCase{42, 49}, LevelCase{43, 49}, LevelCase{49, 55}, LevelCase{53, 58},
                             LevelCase{54, 58},
                             // Out of range: clamped to the ends of the table.
                             LevelCase{0, 3}, LevelCase{-5, 3}, LevelCase{INT32_MIN, 3}, LevelCase{101, 255},
                             LevelCase{1000, 255}, LevelCase{INT32_MAX, 255}));

// Level 1 maps to 3, and each later level must be at least the one before and no more than 255. So
// levels 1..100 all stay within 3..255.
TEST(J2kQualityCurve, NeverFallsAndStaysInByteRange) {
    int32_t previous = MapJ2KQuality(1);
    for (int32_t level = 2; level <= 100; ++level) {
        const int32_t value = MapJ2KQuality(level);
        EXPECT_GE(value, previous) << "level " << level;
        EXPECT_LE(value, 255);
        previous = value;
    }
}

} // namespace
