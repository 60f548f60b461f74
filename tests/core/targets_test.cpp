/*
 * Pins the tables and helpers of core/targets.h. These are the five save targets in list order
 * with their name, format number, depth, quality flag and extension; lookups by name, extension
 * and format; the four quality presets with the level boundaries between them; the colour-count
 * limits and menu choices; the dither names; and the exact open-dialog filter text. Every expected
 * value is written out literally, so any edit to a table entry fails here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/targets.h"

namespace {

// The rows are listed in enum order, so rows[i] describes target i.
TEST(Targets, TheFiveTargetsInListOrder) {
    struct Row {
        qv::TargetFormat target;
        const char* name;
        int format;
        uint32_t bits;
        bool quality;
        const char* extension;
        const char* upper;
    } rows[] = {
        {qv::TARGET_JPEG, "JPEG", 3, 24, true, "jpg", "JPG"},
        {qv::TARGET_JPEG2000, "JPEG2000", 8, 24, true, "j2k", "J2K"},
        {qv::TARGET_PNG8, "PNG-8", 4, 8, false, "png", "PNG"},
        {qv::TARGET_PNG24, "PNG-24", 4, 24, false, "png", "PNG"},
        {qv::TARGET_GIF, "GIF", 2, 8, false, "gif", "GIF"},
    };
    // Guards the indexing of the five-row table below.
    ASSERT_EQ(qv::TARGET_COUNT, 5);
    for (int i = 0; i < qv::TARGET_COUNT; ++i) {
        const Row& r = rows[i];
        const qv::TargetInfo& t = qv::Target(r.target);
        EXPECT_EQ(int(r.target), i);
        // Target returns the table entry itself, so its address equals &kTargets[i].
        EXPECT_EQ(&t, &qv::kTargets[i]);
        EXPECT_EQ(t.target, r.target);
        EXPECT_STREQ(t.name, r.name);
        EXPECT_EQ(t.format, r.format) << r.name;
        EXPECT_EQ(t.bits, r.bits) << r.name;
        EXPECT_EQ(t.takesQuality, r.quality) << r.name;
        EXPECT_STREQ(t.extension, r.extension);
        EXPECT_EQ(qv::UpperExtension(t), r.upper);
        // An exact name finds the same entry Target returned.
        EXPECT_EQ(qv::FindTargetByName(r.name), &t);
    }
}

TEST(Targets, LookupsByNameExtensionAndFormat) {
    // Names match exactly; extensions in any case; the first target of a format or extension wins.
    EXPECT_EQ(qv::FindTargetByName("png-8"), nullptr);
    // A trailing space is enough to miss, since names are not trimmed.
    EXPECT_EQ(qv::FindTargetByName("JPEG "), nullptr);
    EXPECT_EQ(qv::FindTargetByName(""), nullptr);
    // A null name returns nullptr.
    EXPECT_EQ(qv::FindTargetByName(nullptr), nullptr);
    EXPECT_EQ(qv::FindTargetByExtension("J2K"), &qv::Target(qv::TARGET_JPEG2000));
    // "Png" matches both PNG targets in any case; PNG-8 comes first in the table, so it wins.
    EXPECT_EQ(qv::FindTargetByExtension("Png"), &qv::Target(qv::TARGET_PNG8));
    // Only the stored extension is recognised: "jpeg" is not an alias for "jpg", and a prefix such
    // as "jp" does not match.
    EXPECT_EQ(qv::FindTargetByExtension("jpeg"), nullptr);
    EXPECT_EQ(qv::FindTargetByExtension("jp"), nullptr);
    EXPECT_EQ(qv::FindTargetByExtension(nullptr), nullptr);
    // Format 4 belongs to both PNG targets; the earlier one, PNG-8, is returned.
    EXPECT_EQ(qv::FindTargetByFormat(4), &qv::Target(qv::TARGET_PNG8));
    EXPECT_EQ(qv::FindTargetByFormat(2), &qv::Target(qv::TARGET_GIF));
    // Format numbers with no target entry give nullptr.
    for (int format : {0, 1, 5, 9, 13, 14})
        EXPECT_EQ(qv::FindTargetByFormat(format), nullptr) << format;
}

TEST(QualityPresets, LevelsAndNames) {
    const char* names[] = {"Niedrig", "Mittel", "Hoch", "Maximum"};
    const int levels[] = {10, 30, 60, 80};
    ASSERT_EQ(qv::PRESET_COUNT, 4);
    for (int i = 0; i < qv::PRESET_COUNT; ++i) {
        EXPECT_EQ(int(qv::kQualityPresets[i].preset), i);
        EXPECT_STREQ(qv::kQualityPresets[i].name, names[i]);
        // Preset indices 0 to 3 map to the levels 10, 30, 60 and 80.
        EXPECT_EQ(qv::QualityFromPreset(i), levels[i]);
    }
    // Indices outside 0..3 yield -1.
    EXPECT_EQ(qv::QualityFromPreset(-1), -1);
    EXPECT_EQ(qv::QualityFromPreset(4), -1);
    EXPECT_EQ(qv::DEFAULT_QUALITY, 60);
    EXPECT_EQ(qv::MIN_QUALITY, 1);
    EXPECT_EQ(qv::MAX_QUALITY, 100);
}

TEST(QualityPresets, PresetFromQualityBoundaries) {
    const struct {
        int level;
        int preset;
    } cases[] = {{0, qv::PRESET_LOW},      {29, qv::PRESET_LOW},      {30, qv::PRESET_MEDIUM},
                 {59, qv::PRESET_MEDIUM},  {60, qv::PRESET_HIGH},     {79, qv::PRESET_HIGH},
                 {80, qv::PRESET_MAXIMUM}, {150, qv::PRESET_MAXIMUM}, {1, qv::PRESET_LOW}};
    // Each preset's lower bound is inclusive, e.g. 29 is still low and 30 is medium; levels above
    // 100 still count as maximum. The second argument, the current selection, matters only for
    // negative levels.
    for (const auto& c : cases)
        EXPECT_EQ(qv::PresetFromQuality(c.level, qv::PRESET_HIGH), c.preset) << c.level;
    // A level below 0 keeps whatever was selected.
    EXPECT_EQ(qv::PresetFromQuality(-1, qv::PRESET_MEDIUM), qv::PRESET_MEDIUM);
    EXPECT_EQ(qv::PresetFromQuality(-50, qv::PRESET_MAXIMUM), qv::PRESET_MAXIMUM);
}

TEST(Colors, LimitsChoicesAndDithering) {
    EXPECT_EQ(qv::MIN_COLORS, 2);
    EXPECT_EQ(qv::MAX_COLORS, 256);
    const int choices[] = {16, 32, 64, 128, 256};
    ASSERT_EQ(std::size(qv::kColorChoices), std::size(choices));
    for (size_t i = 0; i < std::size(choices); ++i)
        EXPECT_EQ(qv::kColorChoices[i], choices[i]);
    // Any count outside 2..256 falls back to the maximum of 256.
    for (int count : {1, 0, -5, 257, 300})
        EXPECT_EQ(qv::ColorCountOrMax(count), 256) << count;
    // Counts inside the range, both ends included, pass through unchanged.
    for (int count : {2, 16, 255, 256})
        EXPECT_EQ(qv::ColorCountOrMax(count), count) << count;
    // Index 0 names the no-dither choice; DITHER_DIFFUSION indexes the diffusion name.
    EXPECT_STREQ(qv::kDitherNames[0], "Keine");
    EXPECT_STREQ(qv::kDitherNames[qv::DITHER_DIFFUSION], "Streuung");
}

TEST(ImageFileFilter, TheOpenDialogsText) {
    const std::string filter = qv::IMAGE_FILE_FILTER;
    // The length is checked first so a mismatch shows up as a plain number before the long string
    // comparison.
    EXPECT_EQ(filter.size(), 575u);
    EXPECT_EQ(
        filter,
        "Bilddateien (*.bmp;*.gif;*.jpg;*.jp2;*.jpc;*.j2k;*.pbm;*.pcx;*.pgm;*.pgx;*.png;*.pnm;*.ppm;*.ras;"
        "*.tga;*.tif)|*.bmp;*.gif;*.jpg;*.jp2;*.jpc;*.j2k;*.pbm;*.pcx;*.pgm;*.pgx;*.png;*.pnm;*.ppm;*.ras;"
        "*.tga;*.tif|Bitmap-Bilder (*.bmp)|*.bmp|GIF-Bilder (*.gif)|*.gif|JPEG-Bilder (*.jpg)|*.jpg|"
        "JPEG2000-Bilder (*.jp2;*.jpc;*.j2k)|*.jp2;*.jpc;*.j2k|PCX-Bilder (*.pcx)|*.pcx|PGX-Bilder "
        "(*.pgx)|*.pgx|PNG-Bilder (*.png)|*.png|PNM-Bilder (*.pbm;*.pgm;*.pnm;*.ppm)|*.pbm;*.pgm;*.pnm;"
        "*.ppm|RAS-Bilder (*.ras)|*.ras|TGA-Bilder (*.tga)|*.tga|TIFF-Bilder (*.tif)|*.tif|Alle Dateien "
        "(*.*)|*.*||");
}

} // namespace
