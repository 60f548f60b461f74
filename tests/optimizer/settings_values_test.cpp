/*
 * Checks the free functions behind the settings pane: converting between preset and quality,
 * reading typed numbers, colour count limits, and the format table with its targets and groups. It
 * also covers case-free prefix search in the item lists and the byte-size and ratio texts. Each
 * test walks a table of cases and prints the failing input.
 */
#include <gtest/gtest.h>

#include <climits>

#include "imaging/image_format.h"
#include "optimizer/settings_values.h"

// The settings pane's tables and texts.
namespace {

// Thresholds at 30, 60 and 80 pick the preset. A negative level keeps the current preset, so -1
// with current 2 gives 2. Each preset maps back to a level inside its own range, for example
// preset 1 to 30.
TEST(SettingsValues, PresetsFollowTheQualityLevel) {
    const struct {
        int level, current, preset;
    } cases[] = {{0, 3, 0},  {29, 3, 0},  {30, 0, 1},   {59, 0, 1}, {60, 0, 2}, {79, 0, 2},
                 {80, 0, 3}, {100, 0, 3}, {1000, 0, 3}, {-1, 2, 2}, {-50, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::PresetFromQuality(c.level, c.current), c.preset) << c.level;
    EXPECT_EQ(qv::QualityFromPreset(0), 10);
    EXPECT_EQ(qv::QualityFromPreset(1), 30);
    EXPECT_EQ(qv::QualityFromPreset(2), 60);
    EXPECT_EQ(qv::QualityFromPreset(3), 80);
}

// Leading whitespace and one sign are skipped, and reading stops at the first non-digit. No digits
// read as 0, as does a space after the sign, and overflow clamps to the int32 limits.
TEST(SettingsValues, TypedNumbersReadLikeStrtol) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"64", 64},
                 {" 12", 12},
                 {"+5", 5},
                 {"-0", 0},
                 {"-7", -7},
                 {"12abc", 12},
                 {"abc", 0},
                 {"", 0},
                 {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN},
                 {"\t 3 4", 3},
                 {"- 3", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::ReadTypedNumber(c.text), c.value) << "'" << c.text << "'";
}

// Counts from 2 to 256 inclusive are taken as ReadTypedNumber reads them, so " 32x" gives 32;
// anything else gives 256 and is out of range.
TEST(SettingsValues, ColorCountsOutsideTheRangeAre256) {
    const struct {
        const char* text;
        int count;
        bool inRange;
    } cases[] = {{"1", 256, false},  {"0", 256, false},   {"300", 256, false}, {"abc", 256, false},
                 {"", 256, false},   {"-16", 256, false}, {"2", 2, true},      {"64", 64, true},
                 {"256", 256, true}, {" 32x", 32, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(qv::ColorCountFromText(c.text), c.count) << c.text;
        EXPECT_EQ(qv::IsColorCountInRange(c.text), c.inRange) << c.text;
    }
}

// Only exact item texts map: png-8 and the empty text give format 0, no extension and every group
// flag cleared. Only PNG-24 is true colour.
TEST(SettingsValues, FormatTextsMapToTargetsAndGroups) {
    const struct {
        const char* text;
        int format;
        const char* extension;
        bool trueColor;
        qv::GroupState quality, palette;
    } cases[] = {
        {"JPEG2000", FORMAT_J2K, "J2K", false, {true, true}, {false, false}},
        {"JPEG", FORMAT_JPEG, "JPG", false, {true, true}, {false, false}},
        {"GIF", FORMAT_GIF, "GIF", false, {false, false}, {true, true}},
        {"PNG-8", FORMAT_PNG, "PNG", false, {false, false}, {true, true}},
        {"PNG-24", FORMAT_PNG, "PNG", true, {false, false}, {true, false}},
        {"png-8", 0, "", false, {false, false}, {false, false}},
        {"", 0, "", false, {false, false}, {false, false}},
    };
    for (const auto& c : cases) {
        const qv::FormatTarget t = qv::TargetForFormatText(c.text);
        EXPECT_EQ(t.format, c.format) << c.text;
        EXPECT_EQ(t.extension, c.extension) << c.text;
        EXPECT_EQ(t.trueColor, c.trueColor) << c.text;
        const qv::FormatGroups g = qv::GroupsForFormatText(c.text);
        EXPECT_EQ(g.quality, c.quality) << c.text;
        EXPECT_EQ(g.palette, c.palette) << c.text;
    }
}

// Returns the first item index whose text begins with the search text, ignoring case. "png" finds
// PNG-8 at 3, and a text longer than any item finds nothing.
TEST(SettingsValues, PrefixSearchIgnoresCase) {
    EXPECT_EQ(qv::FindFirstPrefixNoCase(qv::FormatItems(), "png-8"), 3);
    EXPECT_EQ(qv::FindFirstPrefixNoCase(qv::FormatItems(), "JPEG"), 1);
    EXPECT_EQ(qv::FindFirstPrefixNoCase(qv::FormatItems(), "png"), 3);
    EXPECT_EQ(qv::FindFirstPrefixNoCase(qv::FormatItems(), "TIFF"), -1);
    EXPECT_EQ(qv::FindFirstPrefixNoCase(qv::FormatItems(), "JPEG2000x"), -1);
    EXPECT_EQ(qv::FindFirstPrefixNoCase(qv::DitherItems(), "streu"), 1);
}

// Thousands are grouped with commas, also beyond the 32-bit range.
TEST(SettingsValues, SizeTexts) {
    const struct {
        uint64_t bytes;
        const char* text;
    } cases[] = {{0, "0 Bytes"},
                 {999, "999 Bytes"},
                 {1000, "1,000 Bytes"},
                 {1234567, "1,234,567 Bytes"},
                 {4294967296ull, "4,294,967,296 Bytes"}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::FormatByteSize(c.bytes), c.text);
}

// The ratio is data over encoded bytes, rounded down and shown only when the data is larger. For
// example, 100/51 gives 1.96, shown as 1:1, and 921654/45000 gives 20.48, shown as 20:1. Zero
// encoded bytes with nonzero data give an empty text.
TEST(SettingsValues, RatioTexts) {
    const struct {
        uint64_t data, encoded;
        const char* text;
    } cases[] = {{0, 0, "n/a"},
                 {100, 0, ""},
                 {0, 5, "n/a"},
                 {100, 100, "n/a"},
                 {100, 150, "n/a"},
                 {100, 51, "1:1"},
                 {100, 50, "2:1"},
                 {921654, 45000, "20:1"},
                 {3000000000ull, 1000000000ull, "3:1"}};
    for (const auto& c : cases)
        EXPECT_EQ(qv::RatioText(c.data, c.encoded), c.text) << c.data << "/" << c.encoded;
}

} // namespace
