/*
 * Drives the settings pane's model against a real image pane whose results a RecordingSink
 * records. The tests check how the quality text, slider and preset stay coupled, and how each
 * format choice sets the quality and palette groups. They also check how Apply turns the chosen
 * target into encoded bytes, which are then decoded again with the codec libraries. The fixture
 * writes a 48 by 32 gradient picture into a temporary folder and links the settings to the pane.
 * LoadPhoto must run before any test that expects an optimization, since it loads the picture and
 * hands its data size to the settings. Later tests cover dithering, the colour count, the file
 * palette, and saving and loading through a memory profile.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/j2k_quality.h"
#include "optimizer/image_pane.h"
#include "optimizer/settings_pane.h"
#include "optimizer_fixtures.h"
#include "support/gif_decode.h"
#include "support/j2k_decode.h"
#include "support/jpeg_decode.h"
#include "support/png_decode.h"
#include "support/test_images.h"

// The settings pane's model: control coupling, Apply's mapping onto the optimization, the texts
// and the stored settings.
namespace {

using qvopt_test::RecordingSink;

// Each test gets a fresh folder and photo, and the settings always encode through m_pane, whose
// results land in m_sink.
class SettingsPaneTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_photo = qvopt_test::WritePpm(m_folder, "photo.ppm", 48, 32, qvopt_test::Gradient);
        ASSERT_FALSE(m_photo.empty());
        // Without this link, Apply has nothing to encode into, as
        // ApplyWithoutAPaneOnlyDisablesApply shows for a pane that was never linked.
        m_settings.SetImagePane(&m_pane);
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    void LoadPhoto() {
        ASSERT_TRUE(m_pane.Load(m_photo).ok());
        // The settings only show the size they are given here, and the expected data size text
        // further down comes from this value.
        m_settings.SetDataSize(m_pane.WorkingDataSize());
    }
    // Optimizations run so far: each one with pixels sets the palette buttons once.
    int Optimizations() const { return m_sink.buttonCalls; }

    std::string m_folder, m_photo;
    RecordingSink m_sink;
    // m_sink is declared before m_pane, so it is already constructed when the pane receives its
    // address.
    qv::ImagePane m_pane{&m_sink};
    qv::SettingsPane m_settings;
};

// A fresh pane with no image pane and no data. JPEG at quality 60 matches preset 2, and nothing is
// pending, so Apply is disabled and no format type or extension has been chosen.
TEST_F(SettingsPaneTest, StartsAsTheDialogDoes) {
    qv::SettingsPane s;
    EXPECT_EQ(s.FormatSelectionText(), "JPEG");
    EXPECT_EQ(s.QualityText(), "60");
    EXPECT_EQ(s.SliderPosition(), 60);
    EXPECT_EQ(s.PresetSelection(), 2);
    EXPECT_EQ(s.DitherSelection(), 1);
    EXPECT_EQ(s.ColorsText(), "256");
    EXPECT_FALSE(s.AutoApply());
    EXPECT_FALSE(s.ApplyEnabled());
    EXPECT_EQ(s.GetFormatType(), 0);
    EXPECT_EQ(s.GetExtension(), "");
}

TEST_F(SettingsPaneTest, QualityControlsKeepEachOtherInStep) {
    // Levels on each side of the preset boundaries at 30, 60 and 80, each with the preset it must
    // select.
    const struct {
        int level;
        int preset;
    } levels[] = {{29, 0}, {30, 1}, {59, 1}, {60, 2}, {79, 2}, {80, 3}};
    for (const auto& l : levels) {
        m_settings.SetQualityText(std::to_string(l.level));
        EXPECT_EQ(m_settings.PresetSelection(), l.preset) << l.level;
        EXPECT_EQ(m_settings.SliderPosition(), l.level);
    }
    m_settings.MoveSlider(45);
    EXPECT_EQ(m_settings.QualityText(), "45");
    EXPECT_EQ(m_settings.PresetSelection(), 1);
    m_settings.SelectPreset(3);
    EXPECT_EQ(m_settings.QualityText(), "80");
    EXPECT_EQ(m_settings.SliderPosition(), 80);
    m_settings.SetQualityText("300"); // a stored level: shown as it is, the slider stops at 100
    EXPECT_EQ(m_settings.SliderPosition(), 100);
    // Auto-apply is off in this test, so every one of these changes stays pending and Apply
    // remains enabled.
    EXPECT_TRUE(m_settings.ApplyEnabled());
}

// With an image loaded and auto-apply on, a control change applies at once and clears the pending
// state.
TEST_F(SettingsPaneTest, APresetAppliesOnceWithAutoApply) {
    LoadPhoto();
    // Turning auto-apply on with nothing pending runs no optimization.
    m_settings.SetAutoApply(true); // nothing pending: no apply
    EXPECT_EQ(Optimizations(), 0);
    // Level 60 already belongs to preset 2, yet selecting the preset still applies once, while
    // moving the slider to the unchanged level does not.
    m_settings.SelectPreset(2);
    EXPECT_EQ(m_settings.QualityText(), "60");
    EXPECT_EQ(m_settings.SliderPosition(), 60);
    EXPECT_EQ(Optimizations(), 1);
    EXPECT_FALSE(m_settings.ApplyEnabled());
    m_settings.MoveSlider(60); // the same level: no change, no apply
    EXPECT_EQ(Optimizations(), 1);
}

// A change made while auto-apply is off stays pending; checking auto-apply applies it exactly
// once, and unchecking it applies nothing.
TEST_F(SettingsPaneTest, PendingChangesApplyWhenAutoApplyIsChecked) {
    LoadPhoto();
    m_settings.SelectDither(0);
    EXPECT_TRUE(m_settings.ApplyEnabled());
    EXPECT_EQ(Optimizations(), 0);
    m_settings.SetAutoApply(true);
    EXPECT_EQ(Optimizations(), 1);
    EXPECT_FALSE(m_settings.ApplyEnabled());
    m_settings.SetAutoApply(false);
    EXPECT_EQ(Optimizations(), 1);
}

// Each format sets both flags of the two groups. PNG-24 sets only the palette group's first flag,
// GIF sets both palette flags, and JPEG2000 sets both quality flags and clears the palette group.
TEST_F(SettingsPaneTest, FormatChoiceSetsTheGroups) {
    m_settings.SelectFormat(4); // PNG-24
    EXPECT_EQ(m_settings.PaletteGroup(), (qv::GroupState{true, false}));
    EXPECT_EQ(m_settings.QualityGroup(), (qv::GroupState{false, false}));
    EXPECT_EQ(m_settings.GetFormatText(), "PNG-24");
    EXPECT_TRUE(m_settings.ApplyEnabled());
    m_settings.SelectFormat(0); // GIF
    EXPECT_EQ(m_settings.PaletteGroup(), (qv::GroupState{true, true}));
    m_settings.SelectFormat(2); // JPEG2000
    EXPECT_EQ(m_settings.QualityGroup(), (qv::GroupState{true, true}));
    EXPECT_EQ(m_settings.PaletteGroup(), (qv::GroupState{false, false}));
}

// Without an image pane, Apply only clears the pending state: the format type stays 0 and no size
// text appears.
TEST_F(SettingsPaneTest, ApplyWithoutAPaneOnlyDisablesApply) {
    qv::SettingsPane s;
    s.SelectDither(0);
    ASSERT_TRUE(s.ApplyEnabled());
    s.Apply(true);
    EXPECT_FALSE(s.ApplyEnabled());
    EXPECT_EQ(s.GetFormatType(), 0);
    EXPECT_EQ(s.OptimizedSizeText(), "");
}

// Each target, applied to a real image; the measured bytes are read by the codec libraries.
TEST_F(SettingsPaneTest, ApplyMapsEveryTargetOntoTheOptimization) {
    LoadPhoto();
    // For each list index: the item text, the format constant Apply hands to the pane, and the
    // extension it then reports.
    const struct {
        int index;
        const char* text;
        int format;
        const char* extension;
    } targets[] = {
        {0, "GIF", FORMAT_GIF, "GIF"},   {1, "JPEG", FORMAT_JPEG, "JPG"},  {2, "JPEG2000", FORMAT_J2K, "J2K"},
        {3, "PNG-8", FORMAT_PNG, "PNG"}, {4, "PNG-24", FORMAT_PNG, "PNG"},
    };
    // Sixteen colours only affect the palette targets; JPEG reports a colour count of 0 to the
    // sink.
    m_settings.TypeColors("16");
    for (const auto& t : targets) {
        SCOPED_TRACE(t.text);
        m_settings.SelectFormat(t.index);
        ASSERT_EQ(m_settings.FormatSelectionText(), t.text);
        // Cleared so that each target's checks read only the bytes its own Apply produced.
        m_sink.encoded.clear();
        m_settings.Apply(true);
        EXPECT_FALSE(m_settings.ApplyEnabled());
        EXPECT_EQ(m_settings.GetFormatType(), t.format);
        EXPECT_EQ(m_settings.GetExtension(), t.extension);
        EXPECT_EQ(m_sink.encodedFormat, t.format);
        ASSERT_FALSE(m_sink.encoded.empty());
        // The optimized size is the sink's encoded byte count, and the ratio text is computed from
        // the 4648 data bytes over that count.
        EXPECT_EQ(m_settings.OptimizedSize(), m_sink.encoded.size());
        EXPECT_EQ(m_settings.OptimizedSizeText(), qv::FormatByteSize(m_sink.encoded.size()));
        EXPECT_EQ(m_settings.DataSizeText(), "4,648 Bytes"); // 40 + 48 x 3 x 32
        EXPECT_EQ(m_settings.RatioText(), qv::RatioText(4648, m_sink.encoded.size()));
        // Applying switches the image pane to its Optimized tab, and no target leaves an error
        // text.
        EXPECT_EQ(m_pane.SelectedTab(), qv::ImageTab::Optimized);
        EXPECT_TRUE(m_settings.ApplyError().empty()) << m_settings.ApplyError();
        const std::vector<uint8_t>& bytes = m_sink.encoded;
        switch (t.index) {
        case 0: {
            qvtest::GifDecoded gif;
            std::string error;
            ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, gif, error)) << error;
            EXPECT_EQ(gif.screenWidth, 48);
            EXPECT_EQ(gif.screenHeight, 32);
            // The GIF keeps a 256-entry global table, although at most 16 indices are used, all of
            // them below 16.
            EXPECT_EQ(gif.globalColors.size(), 256u); // an 8-bit palette
            ASSERT_EQ(gif.frames.size(), 1u);
            const std::set<uint8_t> used(gif.frames[0].indices.begin(), gif.frames[0].indices.end());
            EXPECT_LE(used.size(), 16u);
            EXPECT_LT(*used.rbegin(), 16);
            EXPECT_EQ(m_pane.OptimizedImage().Bpp(), 8u);
            EXPECT_EQ(m_sink.colorCount, 16);
            break;
        }
        case 1: {
            const qvtest::DecodedJpeg jpeg = qvtest::DecodeJpeg(bytes.data(), bytes.size());
            ASSERT_TRUE(jpeg.ok) << jpeg.error;
            EXPECT_EQ(jpeg.width, 48);
            EXPECT_EQ(jpeg.height, 32);
            EXPECT_EQ(jpeg.components, 3);
            EXPECT_EQ(jpeg.firstLumaQuant, 13); // libjpeg's table at quality 60
            EXPECT_EQ(m_pane.LastQuality(), 60);
            EXPECT_EQ(m_sink.colorCount, 0);
            break;
        }
        case 2: {
            const qvtest::J2kDecoded j2k = qvtest::DecodeJ2k(bytes);
            ASSERT_TRUE(j2k.ok);
            EXPECT_EQ(j2k.width, 48u);
            EXPECT_EQ(j2k.height, 32u);
            EXPECT_EQ(j2k.components.size(), 3u);
            EXPECT_EQ(m_pane.LastQuality(), MapJ2KQuality(60)); // the mapped byte
            break;
        }
        case 3: {
            const qvtest::PngDecoded png = qvtest::DecodePng(bytes);
            ASSERT_TRUE(png.ok) << png.error;
            EXPECT_EQ(png.width, 48u);
            // PNG colour type 3 is indexed. Its PLTE chunk holds 3 bytes per entry, so these
            // limits mean between 2 and 16 entries.
            EXPECT_EQ(png.colorType, 3);
            EXPECT_EQ(png.bitDepth, 8);
            ASSERT_NE(png.Find("PLTE"), nullptr);
            EXPECT_LE(png.Find("PLTE")->data.size(), 16u * 3u);
            EXPECT_GE(png.Find("PLTE")->data.size(), 2u * 3u);
            EXPECT_TRUE(m_sink.buttonsEnabled);
            break;
        }
        case 4: {
            const qvtest::PngDecoded png = qvtest::DecodePng(bytes);
            ASSERT_TRUE(png.ok) << png.error;
            // Colour type 2 is truecolour RGB, which carries no PLTE chunk, and the palette
            // buttons are disabled.
            EXPECT_EQ(png.colorType, 2);
            EXPECT_EQ(png.bitDepth, 8);
            EXPECT_EQ(png.Find("PLTE"), nullptr);
            EXPECT_EQ(png.Rgba(1, 2)[0], qvopt_test::Gradient(1, 2).r); // lossless
            EXPECT_FALSE(m_sink.buttonsEnabled);
            EXPECT_EQ(m_pane.OptimizedImage().Bpp(), 24u);
            break;
        }
        }
    }
    // Apply(true) marks the image as modified; the Apply(false) case at the end of
    // BadStoredValuesReadAsDefaults leaves it unmodified.
    EXPECT_TRUE(m_pane.IsModified());
}

TEST_F(SettingsPaneTest, DitheringFollowsTheList) {
    // A uniform grey picture, so any second colour in the result can only come from dithering.
    const std::string grey = qvopt_test::WritePpm(m_folder, "grey.ppm", 32, 32, [](int, int) {
        return qvopt_test::Rgb{128, 128, 128};
    });
    ASSERT_TRUE(m_pane.Load(grey).ok());
    // The file palette has black at index 0 and white at index 1; the remaining entries stay
    // black.
    std::vector<RGBQUAD> blackWhite(256, RGBQUAD{0, 0, 0, 0});
    blackWhite[1] = MakeRgbQuad(255, 255, 255);
    m_settings.SelectFormat(3); // PNG-8
    for (int dither : {0, 1}) {
        m_settings.SetFilePalette(blackWhite.data());
        m_settings.SelectDither(dither);
        m_settings.Apply(true);
        const qvtest::PngDecoded png = qvtest::DecodePng(m_sink.encoded);
        ASSERT_TRUE(png.ok) << png.error;
        std::set<int> reds;
        for (uint32_t y = 0; y < png.height; ++y)
            for (uint32_t x = 0; x < png.width; ++x)
                reds.insert(png.Rgba(x, y)[0]);
        EXPECT_EQ(reds.size(), dither ? 2u : 1u) << dither; // diffusion mixes black and white
    }
    EXPECT_EQ(m_sink.setColorsCalls, 0); // the file's palette is the grid's already
}

// With a file palette, Apply sets no colours through the sink. Picking a new count drops that
// palette, so the next Apply computes 32 colours.
TEST_F(SettingsPaneTest, ChangingTheColorCountDropsTheFilePalette) {
    LoadPhoto();
    std::vector<RGBQUAD> table(256, RGBQUAD{0, 0, 0, 0});
    m_settings.SelectFormat(0);
    m_settings.SetFilePalette(table.data());
    m_settings.Apply(true);
    EXPECT_EQ(m_sink.setColorsCalls, 0);
    m_settings.SelectColors("32");
    EXPECT_FALSE(m_settings.HasFilePalette());
    m_settings.Apply(true);
    EXPECT_EQ(m_sink.setColorsCalls, 1);
    EXPECT_EQ(m_sink.colorCount, 32);
}

// Counts below 2, above 256 or unreadable encode with 256 colours, keep the typed text, and show a
// notice naming 256 colours. The folder listing is compared to check that no file is written along
// the way.
TEST_F(SettingsPaneTest, AColorCountOutOfRangeUses256AndSaysSo) {
    LoadPhoto();
    m_settings.SelectFormat(0); // GIF
    for (const char* text : {"1", "0", "300", "abc"}) {
        const auto before = qvopt_test::FolderNames(m_folder);
        m_settings.TypeColors(text);
        m_settings.Apply(true);
        EXPECT_EQ(m_sink.colorCount, 256) << text;
        EXPECT_EQ(m_settings.ColorsText(), text);
        EXPECT_NE(m_settings.ColorNotice().find("256 Farben"), std::string::npos) << m_settings.ColorNotice();
        EXPECT_GT(m_settings.OptimizedSize(), 0u);
        EXPECT_EQ(qvopt_test::FolderNames(m_folder), before);
    }
    // A count within range clears the notice.
    m_settings.TypeColors("64");
    m_settings.Apply(true);
    EXPECT_TRUE(m_settings.ColorNotice().empty());
    EXPECT_EQ(m_sink.colorCount, 64);
}

// Index -1 selects no item. Apply then encodes nothing, reports an error and keeps the last
// extension. Only ResetResults clears the size texts and the extension.
TEST_F(SettingsPaneTest, NoFormatEncodesNothingAndKeepsTheExtension) {
    LoadPhoto();
    m_settings.SelectFormat(1);
    m_settings.Apply(true);
    ASSERT_EQ(m_settings.GetExtension(), "JPG");
    m_settings.SelectFormat(-1);
    m_settings.Apply(true);
    EXPECT_EQ(m_settings.GetFormatType(), 0);
    EXPECT_EQ(m_settings.GetExtension(), "JPG");
    EXPECT_EQ(m_settings.OptimizedSizeText(), "0 Bytes");
    EXPECT_EQ(m_settings.RatioText(), "");
    EXPECT_FALSE(m_settings.ApplyError().empty());
    EXPECT_TRUE(m_settings.ResetResults());
    EXPECT_EQ(m_settings.DataSizeText(), "");
    EXPECT_EQ(m_settings.OptimizedSizeText(), "");
    EXPECT_EQ(m_settings.RatioText(), "");
    EXPECT_EQ(m_settings.GetExtension(), "");
}

TEST_F(SettingsPaneTest, ResizingReappliesThroughTheSink) {
    LoadPhoto();
    // Resampling the working image calls the sink's onApply, which here reapplies the settings, so
    // the encoded PNG-24 has the new 24 by 16 size.
    m_sink.onApply = [this](bool mark) { m_settings.Apply(mark); };
    m_settings.SelectFormat(4);
    ASSERT_TRUE(m_pane.ResampleWorking(24, 16, true).done);
    const qvtest::PngDecoded png = qvtest::DecodePng(m_sink.encoded);
    ASSERT_TRUE(png.ok) << png.error;
    EXPECT_EQ(png.width, 24u);
    EXPECT_TRUE(m_pane.IsModified());
}

// Format and dither are stored under the Settings section by their item texts, and quality and
// colours as numbers. A second pane reads them back with matching groups, and an empty profile
// leaves every default.
TEST_F(SettingsPaneTest, SettingsRoundTripThroughTheProfile) {
    m_settings.SelectFormat(3);
    m_settings.SelectPreset(3);
    m_settings.SelectDither(0);
    m_settings.TypeColors("64");
    qv::MemoryProfileStore profile;
    EXPECT_TRUE(m_settings.SaveSettings(profile));
    EXPECT_EQ(profile.GetString("Settings", "Format", ""), "PNG-8");
    EXPECT_EQ(profile.GetInt("Settings", "Quality", 0), 80);
    EXPECT_EQ(profile.GetString("Settings", "Dither", ""), "Keine");
    EXPECT_EQ(profile.GetInt("Settings", "Colors", 0), 64);

    qv::SettingsPane back;
    back.LoadSettings(profile);
    EXPECT_EQ(back.FormatSelectionText(), "PNG-8");
    EXPECT_EQ(back.GetFormatText(), "PNG-8");
    EXPECT_EQ(back.QualityText(), "80");
    EXPECT_EQ(back.SliderPosition(), 80);
    EXPECT_EQ(back.PresetSelection(), 3);
    EXPECT_EQ(back.DitherSelection(), 0);
    EXPECT_EQ(back.ColorsText(), "64");
    EXPECT_EQ(back.PaletteGroup(), (qv::GroupState{true, false}));
    EXPECT_EQ(back.QualityGroup(), (qv::GroupState{false, false}));

    qv::SettingsPane empty;
    empty.LoadSettings(qv::MemoryProfileStore{});
    EXPECT_EQ(empty.FormatSelectionText(), "JPEG");
    EXPECT_EQ(empty.QualityText(), "60");
    EXPECT_EQ(empty.DitherSelection(), 1);
    EXPECT_EQ(empty.ColorsText(), "256");
}

TEST_F(SettingsPaneTest, BadStoredValuesReadAsDefaults) {
    // Each row stores one key, followed by the values the pane then shows. Unknown texts, quality
    // 0 or 101, overflow, a trailing space and colour counts outside the range all fall back to
    // the defaults. Format and dither texts are found ignoring case, so png-8 selects PNG-8 and
    // keine selects item 0.
    const struct {
        const char* key;
        const char* stored;
        const char* format;
        const char* quality;
        int dither;
        const char* colors;
    } cases[] = {
        {"Format", "TIFF", "JPEG", "60", 1, "256"},   {"Format", "", "JPEG", "60", 1, "256"},
        {"Format", "png-8", "PNG-8", "60", 1, "256"}, {"Format", "jpeg2000", "JPEG2000", "60", 1, "256"},
        {"Quality", "abc", "JPEG", "60", 1, "256"},   {"Quality", "0", "JPEG", "60", 1, "256"},
        {"Quality", "101", "JPEG", "60", 1, "256"},   {"Quality", "99999999999", "JPEG", "60", 1, "256"},
        {"Quality", "75 ", "JPEG", "60", 1, "256"},   {"Quality", "75", "JPEG", "75", 1, "256"},
        {"Dither", "xyz", "JPEG", "60", 1, "256"},    {"Dither", "keine", "JPEG", "60", 0, "256"},
        {"Colors", "1", "JPEG", "60", 1, "256"},      {"Colors", "300", "JPEG", "60", 1, "256"},
        {"Colors", "abc", "JPEG", "60", 1, "256"},    {"Colors", "64", "JPEG", "60", 1, "64"},
    };
    for (const auto& c : cases) {
        qv::MemoryProfileStore profile;
        profile.WriteString("Settings", c.key, c.stored);
        qv::SettingsPane s;
        s.LoadSettings(profile);
        const std::string what = std::string(c.key) + "=" + c.stored;
        EXPECT_EQ(s.FormatSelectionText(), c.format) << what;
        EXPECT_EQ(s.QualityText(), c.quality) << what;
        EXPECT_EQ(s.DitherSelection(), c.dither) << what;
        EXPECT_EQ(s.ColorsText(), c.colors) << what;
    }
    // A lower-case format selects its item but leaves the groups as they are; Apply still uses it.
    qv::MemoryProfileStore profile;
    profile.WriteString("Settings", "Format", "png-8");
    qv::SettingsPane s;
    s.LoadSettings(profile);
    EXPECT_EQ(s.QualityGroup(), (qv::GroupState{true, true}));
    EXPECT_EQ(s.PaletteGroup(), (qv::GroupState{false, true}));
    EXPECT_EQ(s.GetFormatText(), "png-8");
    LoadPhoto();
    s.SetImagePane(&m_pane);
    // With false the result is shown, but the image is not marked modified.
    s.Apply(false);
    // TargetForFormatText gives format 0 for png-8, yet Apply still reaches FORMAT_PNG and an
    // indexed result here.
    EXPECT_EQ(s.GetFormatType(), FORMAT_PNG);
    EXPECT_EQ(qvtest::DecodePng(m_sink.encoded).colorType, 3);
    EXPECT_FALSE(m_pane.IsModified());
}

} // namespace
