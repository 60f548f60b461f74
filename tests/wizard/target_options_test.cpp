/*
 * Exercises TargetOptions, the page's state without windows, through its setters. It reads back
 * the texts, positions and selections the controls would show, and the TargetJob a run takes. It
 * also checks ReadTypedNumber, which turns field text into a number.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "wizard/target_options.h"

// The target format page's choices without windows: the start values, the quality field, slider
// and preset in step, the palette values, and what a run reads.
namespace {

using qv::OptionsPanel;
using qv::TargetOptions;

TEST(TargetOptions, StartsWithJpegHighQualityAndAFullDiffusedPalette) {
    const TargetOptions options;
    EXPECT_EQ(options.FormatSelection(), qv::TARGET_JPEG);
    EXPECT_EQ(options.ShownPanel(), OptionsPanel::Quality);
    EXPECT_EQ(options.QualityText(), "60");
    EXPECT_EQ(options.SliderPosition(), 60);
    EXPECT_EQ(options.PresetSelection(), qv::PRESET_HIGH);
    EXPECT_EQ(options.ColorsText(), "256");
    EXPECT_EQ(options.DitherSelection(), 1);
    EXPECT_EQ(options.Job(), (qv::TargetJob{qv::TARGET_JPEG, 60, 256, true}));
}

TEST(TargetOptions, EachFormatShowsItsPanelAndNoSelectionChangesNothing) {
    const struct {
        int index;
        OptionsPanel panel;
        const char* text;
    } cases[] = {
        {0, OptionsPanel::Quality, "JPEG"},  {1, OptionsPanel::Quality, "JPEG2000"},
        {2, OptionsPanel::Palette, "PNG-8"}, {3, OptionsPanel::NoOptions, "PNG-24"},
        {4, OptionsPanel::Palette, "GIF"},
    };
    TargetOptions options;
    for (const auto& c : cases) {
        options.SelectFormat(c.index);
        EXPECT_EQ(options.ShownPanel(), c.panel) << c.index;
        EXPECT_EQ(options.FormatText(), c.text);
        EXPECT_EQ(options.Job().target, c.index);
        // Indexes -1 and 5 lie outside the five formats and leave the selection as it was.
        options.SelectFormat(-1);
        options.SelectFormat(5);
        EXPECT_EQ(options.FormatSelection(), c.index);
    }
    // The test pins the value each panel has in OptionsPanel.
    EXPECT_EQ(int(OptionsPanel::Quality), 145);
    EXPECT_EQ(int(OptionsPanel::Palette), 148);
    EXPECT_EQ(int(OptionsPanel::NoOptions), 147);
}

TEST(TargetOptions, TheQualityFieldMovesSliderAndPresetAndKeepsItsText) {
    const struct {
        const char* text;
        int slider;
        int preset;
        int spin;
    } cases[] = {
        {"150", 100, qv::PRESET_MAXIMUM, 100}, {"", 1, qv::PRESET_LOW, 1},
        {"29", 29, qv::PRESET_LOW, 29},        {"30", 30, qv::PRESET_MEDIUM, 30},
        {"59", 59, qv::PRESET_MEDIUM, 59},     {"60", 60, qv::PRESET_HIGH, 60},
        {"79", 79, qv::PRESET_HIGH, 79},       {"80", 80, qv::PRESET_MAXIMUM, 80},
        {"0", 1, qv::PRESET_LOW, 1},           {"7x", 7, qv::PRESET_LOW, 7},
        {"x7", 1, qv::PRESET_LOW, 1},
    };
    // Each case starts fresh. The text is kept exactly, while the slider and arrows take its
    // leading number clamped to 1..100: 150 becomes 100, 0 and empty become 1, "7x" reads 7 and
    // "x7" reads nothing. The preset changes at 30, 60 and 80.
    for (const auto& c : cases) {
        TargetOptions options;
        options.SetQualityText(c.text);
        EXPECT_EQ(options.QualityText(), c.text);
        EXPECT_EQ(options.SliderPosition(), c.slider) << c.text;
        EXPECT_EQ(options.PresetSelection(), c.preset) << c.text;
        EXPECT_EQ(options.QualitySpinPosition(), c.spin) << c.text;
    }
    // A negative number (pasted: the field takes digits only when typed) keeps the preset.
    TargetOptions options;
    options.SetQualityText("85");
    // -5 puts the slider at 1 but leaves the maximum preset chosen for 85.
    options.SetQualityText("-5");
    EXPECT_EQ(options.PresetSelection(), qv::PRESET_MAXIMUM);
    EXPECT_EQ(options.SliderPosition(), 1);
}

TEST(TargetOptions, APresetWritesItsLevelAndTheSliderTheFieldWhenItDiffers) {
    TargetOptions options;
    // Presets 0 to 3 write the levels 10, 30, 60 and 80 into both the field and the slider.
    const int levels[] = {10, 30, 60, 80};
    for (int preset = 0; preset < 4; ++preset) {
        options.SelectPreset(preset);
        EXPECT_EQ(options.QualityText(), std::to_string(levels[preset]));
        EXPECT_EQ(options.SliderPosition(), levels[preset]);
        EXPECT_EQ(options.PresetSelection(), preset);
    }
    options.SelectPreset(-1); // no selection
    EXPECT_EQ(options.QualityText(), "80");

    // Each slider move writes its number into the field and works out the preset again from that
    // number.
    for (int position : {81, 82, 30, 1, 100}) {
        options.MoveSlider(position);
        EXPECT_EQ(options.QualityText(), std::to_string(position));
        EXPECT_EQ(options.PresetSelection(), qv::PresetFromQuality(position, -1));
    }
    options.SetQualityText("0100"); // the same number: the field keeps its text
    options.MoveSlider(100);
    EXPECT_EQ(options.QualityText(), "0100");
}

TEST(TargetOptions, TheRunReadsTheTypedNumbersAndHoldsTheColorCount) {
    const struct {
        const char* colors;
        int expected;
    } cases[] = {{"256", 256}, {"2", 2},     {"16", 16},        {"1", 256},  {"257", 256},
                 {"", 256},    {"abc", 256}, {"64 Farben", 64}, {" 32", 32}, {"-8", 256}};
    // The job reads the leading number after any spaces and takes counts from 2 to 256; "1",
    // "257", "", "abc" and "-8" all give 256.
    for (const auto& c : cases) {
        TargetOptions options;
        options.SetColorsText(c.colors);
        EXPECT_EQ(options.ColorsText(), c.colors);
        EXPECT_EQ(options.Job().colors, c.expected) << c.colors;
    }
    TargetOptions options;
    options.SelectFormat(qv::TARGET_GIF);
    options.SetQualityText("150");
    options.SelectDither(0);
    options.SelectDither(7); // no such choice
    // Quality 150 reaches the job unclamped, and the dither choice 7, which does not exist, leaves
    // diffusion off from choice 0.
    EXPECT_EQ(options.Job(), (qv::TargetJob{qv::TARGET_GIF, 150, 256, false}));
    options.SetColorsText("300");
    // The arrows clamp instead: 300 sits at 256 and 1 sits at 2, while the job takes 256 for 1.
    EXPECT_EQ(options.ColorsSpinPosition(), 256);
    options.SetColorsText("1");
    EXPECT_EQ(options.ColorsSpinPosition(), 2);
}

TEST(TargetOptions, NumbersReadLikeTypedFields) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {{"42", 42},
                 {"  42", 42},
                 {"+7", 7},
                 {"-7", -7},
                 {"12ab", 12},
                 {"ab", 0},
                 {"", 0},
                 {"99999999999", INT32_MAX},
                 {"-99999999999", INT32_MIN}};
    // Leading spaces and a sign are taken, reading stops at the first non-digit, no digits give 0,
    // and values past the int32 range stop at INT32_MAX or INT32_MIN.
    for (const auto& c : cases)
        EXPECT_EQ(qv::ReadTypedNumber(c.text), c.value) << c.text;
}

} // namespace
