#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "imaging/ximage.h"
#include "optimizer/settings_values.h"
#include "system/profile_store.h"

// The settings pane's model: the values of its controls (format, quality with spin, slider and
// presets, colour count, dithering, "Auto. anwenden", "Anwenden"), the rules that keep them in
// step, Apply's mapping onto the image pane's optimization, the size and ratio texts, and the
// "Settings" values in the profile. The dialog only mirrors these values into its controls and
// passes the user's changes in; the listener tells it when to mirror again.
namespace qv {

class ImagePane;

class SettingsPane {
public:
    SettingsPane();
    SettingsPane(const SettingsPane&) = delete;
    SettingsPane& operator=(const SettingsPane&) = delete;

    // Until the pane is set, Apply only disables "Anwenden".
    void SetImagePane(ImagePane* pane) { m_pane = pane; }
    // Called after every change of a value the dialog shows.
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }
    // Whether the dialog window is enabled (Apply then shows the "Optimiert" tab).
    void SetDialogEnabled(bool enabled) { m_dialogEnabled = enabled; }

    // ---- the user's changes --------------------------------------------------------------------------
    void SelectFormat(int index); // format list (-1: none)
    void
    SetQualityText(const std::string& text); // the quality field's text, by spin, preset, slider or program
    void SelectPreset(int index);
    void MoveSlider(int position);
    void SelectDither(int index);
    void TypeColors(const std::string& text);   // typing in the colour field
    void SelectColors(const std::string& text); // a list item or the spin: the field's new text
    void SetAutoApply(bool on);
    // A palette file was loaded: its table is the palette of the next Apply until the colour
    // count changes.
    void SetFilePalette(const RGBQUAD* table);
    void ClearFilePalette() { m_fromFile = false; }
    // A palette file of `count` colours was loaded: the count goes into the colour field and the
    // table is the palette of one Apply marked as modified, the only one (no automatic apply of the
    // field's change runs before it).
    void ApplyFilePalette(const RGBQUAD* table, int count);
    bool HasFilePalette() const { return m_fromFile; }

    // ---- Apply and results ----------------------------------------------------------------------------
    void Apply(bool markModified);
    void SetDataSize(uint64_t bytes);
    void SetOptimizedSize(uint64_t bytes);
    bool ResetResults();
    void ShowQualityGroup(bool show, bool enable);
    void ShowPaletteGroup(bool show, bool enable);
    // The workspace's switch of every control: both groups and "Anwenden" follow it (with no
    // image nothing can be applied; an opened one can be applied at once), except that "PNG-24"
    // keeps its palette group shown but disabled.
    void SetControlsEnabled(bool enable);

    int GetFormatType() const { return m_lastFormatType; }
    std::string GetExtension() const { return m_extension; }
    std::string GetFormatText() const { return m_formatText; }

    // ---- the profile -------------------------------------------------------------------------------------
    // Section "Settings": Format, Quality, Dither, Colors. A missing value, or one that is not of
    // its type or not within its range, reads as its default.
    void LoadSettings(const ProfileStore& profile);
    bool SaveSettings(ProfileStore& profile) const;

    // ---- what the dialog shows -------------------------------------------------------------------------
    int FormatSelection() const { return m_format; }
    std::string FormatSelectionText() const;
    const std::string& QualityText() const { return m_qualityText; }
    int SliderPosition() const { return m_slider; }
    int PresetSelection() const { return m_preset; }
    int DitherSelection() const { return m_dither; }
    const std::string& ColorsText() const { return m_colorsText; }
    bool AutoApply() const { return m_autoApply; }
    bool ApplyEnabled() const { return m_applyEnabled; }
    GroupState QualityGroup() const { return m_qualityGroup; }
    GroupState PaletteGroup() const { return m_paletteGroup; }
    const std::string& DataSizeText() const { return m_dataText; }
    const std::string& OptimizedSizeText() const { return m_encodedText; }
    const std::string& RatioText() const { return m_ratioText; }
    uint64_t DataSize() const { return m_dataSize; }
    uint64_t OptimizedSize() const { return m_encodedSize; }
    // Why the last Apply encoded nothing, and a note when its colour count was out of range
    // (256 were used); both empty when there is nothing to say.
    const std::string& ApplyError() const { return m_applyError; }
    const std::string& ColorNotice() const { return m_colorNotice; }

private:
    void ApplyOrMarkPending();
    void UpdateRatio();
    void Changed();

    ImagePane* m_pane = nullptr;
    std::function<void()> m_listener;
    bool m_dialogEnabled = true;

    uint64_t m_dataSize = 0;
    uint64_t m_encodedSize = 0;
    int m_lastFormatType = 0;
    std::string m_extension;
    std::string m_formatText;

    int m_format = 1; // the first item that begins with "JPEG"
    std::string m_qualityText;
    int m_slider = DEFAULT_QUALITY;
    int m_preset = 2; // "Hoch"
    int m_dither = 1; // "Streuung"
    std::string m_colorsText = "256";
    bool m_autoApply = false;
    bool m_applyEnabled = false;
    GroupState m_qualityGroup{true, true};
    GroupState m_paletteGroup{false, true};
    bool m_fromFile = false;
    std::array<RGBQUAD, 256> m_filePalette{};

    std::string m_dataText;
    std::string m_encodedText;
    std::string m_ratioText;
    std::string m_applyError;
    std::string m_colorNotice;
};

} // namespace qv
