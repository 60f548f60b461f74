/*
 * Keeps the settings pane's control values in step and turns them into an optimization on the
 * image pane. Each user change goes through ApplyOrMarkPending, which applies at once when auto
 * apply is on and otherwise enables "Anwenden". Apply reads the format, quality, dither and colour
 * texts, calls the pane's OptimizeImage, and stores the size, ratio, error and notice texts.
 * Changes end in Changed, which calls the listener so the dialog mirrors the values again.
 * LoadSettings and SaveSettings move the four "Settings" values between the profile and these
 * fields.
 */
#include "optimizer/settings_pane.h"

#include <algorithm>
#include <cstring>

#include "core/j2k_quality.h"
#include "optimizer/image_pane.h"

namespace qv {

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kDefaultFormat = "JPEG";
constexpr const char* kDefaultDither = "Streuung";

// Empty for any index outside the list, including -1 for no selection; an empty format text then
// maps to format 0.
std::string ItemText(const std::vector<std::string>& items, int index) {
    return index >= 0 && size_t(index) < items.size() ? items[size_t(index)] : std::string();
}

} // namespace

SettingsPane::SettingsPane() : m_qualityText(std::to_string(DEFAULT_QUALITY)) {}

// With no listener set, changes simply go unreported.
void SettingsPane::Changed() {
    if (m_listener) m_listener();
}

std::string SettingsPane::FormatSelectionText() const {
    return ItemText(FormatItems(), m_format);
}

// With auto apply on, Apply itself disables "Anwenden" and notifies; otherwise the button is only
// enabled for a later manual Apply.
void SettingsPane::ApplyOrMarkPending() {
    if (m_autoApply) {
        Apply(true);
        return;
    }
    m_applyEnabled = true;
    Changed();
}

// An index outside the list becomes -1, which reads as empty text and format 0. m_formatText is
// set only after the apply, but Apply reads m_format directly, so the new format is already the
// one encoded.
void SettingsPane::SelectFormat(int index) {
    m_format = index >= 0 && size_t(index) < FormatItems().size() ? index : -1;
    const std::string text = FormatSelectionText();
    const FormatGroups groups = GroupsForFormatText(text);
    ShowQualityGroup(groups.quality.shown, groups.quality.enabled);
    ShowPaletteGroup(groups.palette.shown, groups.palette.enabled);
    ApplyOrMarkPending();
    m_formatText = text;
    Changed();
}

// The slider gets the level clamped to 1..100 (a typed 250 puts it at 100, "0" at 1), while the
// text stays as typed and is what Apply reads; PresetFromQuality is passed the current preset as
// well.
void SettingsPane::SetQualityText(const std::string& text) {
    m_qualityText = text;
    const int level = ReadTypedNumber(text);
    m_slider = std::clamp(level, 1, 100);
    m_preset = PresetFromQuality(level, m_preset);
    ApplyOrMarkPending();
}

// Invalid indexes are ignored; the preset is set first, and SetQualityText then recomputes it from
// the preset's level.
void SettingsPane::SelectPreset(int index) {
    if (index < 0 || size_t(index) >= PresetItems().size()) return;
    m_preset = index;
    SetQualityText(std::to_string(QualityFromPreset(index)));
}

// When the clamped position already equals the text's level, only the dialog is refreshed, so
// echoing the text's own value triggers no apply.
void SettingsPane::MoveSlider(int position) {
    m_slider = std::clamp(position, 1, 100);
    if (m_slider != ReadTypedNumber(m_qualityText))
        SetQualityText(std::to_string(m_slider));
    else
        Changed();
}

// Only index 1 ("Streuung") turns dithering on in Apply; 0 and -1 mean none.
void SettingsPane::SelectDither(int index) {
    m_dither = index >= 0 && size_t(index) < DitherItems().size() ? index : -1;
    ApplyOrMarkPending();
}

// Any new count drops a loaded file palette, which holds only until the colour count changes.
void SettingsPane::TypeColors(const std::string& text) {
    m_colorsText = text;
    m_fromFile = false;
    ApplyOrMarkPending();
}

void SettingsPane::SelectColors(const std::string& text) {
    // The dialog hands over the field's new text, so the apply needs no deferral here.
    TypeColors(text);
}

// Turning auto apply on while a change is pending applies it at once, marked as modified;
// otherwise the dialog is just refreshed.
void SettingsPane::SetAutoApply(bool on) {
    m_autoApply = on;
    if (on && m_applyEnabled)
        Apply(true);
    else
        Changed();
}

// Copies all 256 entries, so the table must hold at least 256; a null table only drops the file
// palette.
void SettingsPane::SetFilePalette(const RGBQUAD* table) {
    if (!table) {
        m_fromFile = false;
        return;
    }
    std::memcpy(m_filePalette.data(), table, sizeof(RGBQUAD) * m_filePalette.size());
    m_fromFile = true;
}

// The count goes straight into m_colorsText rather than through TypeColors, which would clear
// m_fromFile and could run an automatic apply before the palette is in place.
void SettingsPane::ApplyFilePalette(const RGBQUAD* table, int count) {
    m_colorsText = std::to_string(count);
    SetFilePalette(table);
    Apply(true);
}

// With no image pane nothing is encoded, yet "Anwenden" is still disabled. For "JPEG2000" the
// level is remapped, so quality 75 is sent as MapJ2KQuality(75). The out-of-range colour notice is
// only set for PNG or GIF targets that are not true colour.
void SettingsPane::Apply(bool markModified) {
    if (m_pane) {
        int quality = ReadTypedNumber(m_qualityText);
        const std::string text = FormatSelectionText();
        if (text == "JPEG2000") quality = MapJ2KQuality(quality);
        const FormatTarget target = TargetForFormatText(text);
        if (!target.extension.empty()) m_extension = target.extension;
        m_lastFormatType = target.format;
        const bool dither = m_dither == 1;
        const int colors = ColorCountFromText(m_colorsText);
        const bool usesColors =
            (target.format == FORMAT_PNG || target.format == FORMAT_GIF) && !target.trueColor;
        m_colorNotice.clear();
        if (usesColors && !IsColorCountInRange(m_colorsText))
            m_colorNotice = "Die Farbanzahl \u201E" + m_colorsText +
                            "\u201C liegt nicht zwischen 2 und 256; es werden 256 Farben verwendet.";
        // The file palette stays in force for later applies until the colour text changes or
        // ClearFilePalette runs.
        const RGBQUAD* palette = m_fromFile ? m_filePalette.data() : nullptr;
        const uint64_t size = m_pane->OptimizeImage(target.format, quality, dither, colors, palette,
                                                    markModified, target.trueColor);
        m_applyError = m_pane->LastError();
        SetOptimizedSize(size);
        if (m_dialogEnabled) m_pane->ShowOptimizedTab();
    }
    m_applyEnabled = false;
    Changed();
}

void SettingsPane::SetDataSize(uint64_t bytes) {
    m_dataSize = bytes;
    m_dataText = FormatByteSize(bytes);
    UpdateRatio();
    Changed();
}

void SettingsPane::SetOptimizedSize(uint64_t bytes) {
    m_encodedSize = bytes;
    m_encodedText = FormatByteSize(bytes);
    UpdateRatio();
    Changed();
}

// The qv:: qualifier is needed because the member RatioText() hides the free function of that
// name.
void SettingsPane::UpdateRatio() {
    m_ratioText = qv::RatioText(m_dataSize, m_encodedSize);
}

// Returns true in every case.
bool SettingsPane::ResetResults() {
    m_dataSize = m_encodedSize = 0;
    m_dataText.clear();
    m_encodedText.clear();
    m_ratioText.clear();
    m_applyEnabled = false;
    m_lastFormatType = 0;
    m_extension.clear();
    m_applyError.clear();
    m_colorNotice.clear();
    Changed();
    return true;
}

void SettingsPane::ShowQualityGroup(bool show, bool enable) {
    m_qualityGroup = {show, enable};
}

void SettingsPane::ShowPaletteGroup(bool show, bool enable) {
    m_paletteGroup = {show, enable};
}

// "PNG-24" keeps its palette group shown but disabled whatever `enable` is; this goes by
// m_formatText, i.e. the last SelectFormat or LoadSettings.
void SettingsPane::SetControlsEnabled(bool enable) {
    m_qualityGroup.enabled = enable;
    m_paletteGroup.enabled = enable;
    if (m_formatText == "PNG-24") m_paletteGroup = {true, false};
    m_applyEnabled = enable;
    Changed();
}

// A stored format that begins no list item (ignoring case) falls back to "JPEG": "jp" picks "JPEG"
// at index 1, "png" picks "PNG-8". Loading the quality runs SetQualityText, so with auto apply on
// it can already apply, else it enables "Anwenden".
void SettingsPane::LoadSettings(const ProfileStore& profile) {
    std::string format = profile.GetString(kSection, "Format", kDefaultFormat);
    int formatIndex = FindFirstPrefixNoCase(FormatItems(), format);
    if (format.empty() || formatIndex < 0) {
        format = kDefaultFormat;
        formatIndex = FindFirstPrefixNoCase(FormatItems(), format);
    }
    m_format = formatIndex;

    int quality = profile.GetInt(kSection, "Quality", DEFAULT_QUALITY);
    if (quality < MIN_QUALITY || quality > MAX_QUALITY) quality = DEFAULT_QUALITY;
    SetQualityText(std::to_string(quality));

    std::string dither = profile.GetString(kSection, "Dither", kDefaultDither);
    int ditherIndex = FindFirstPrefixNoCase(DitherItems(), dither);
    if (dither.empty() || ditherIndex < 0) ditherIndex = FindFirstPrefixNoCase(DitherItems(), kDefaultDither);
    m_dither = ditherIndex;

    int colors = profile.GetInt(kSection, "Colors", MAX_COLORS);
    if (colors < MIN_COLORS || colors > MAX_COLORS) colors = MAX_COLORS;
    m_colorsText = std::to_string(colors);

    // The groups follow the stored text itself, compared exactly: "png-8" selects "PNG-8" in
    // the list but leaves the groups as they are.
    if (format == "JPEG" || format == "JPEG2000") {
        ShowPaletteGroup(false, false);
        ShowQualityGroup(true, false);
    } else if (format == "PNG-8" || format == "GIF" || format == "PNG-24") {
        ShowPaletteGroup(true, false);
        ShowQualityGroup(false, false);
    }
    m_formatText = format;
    Changed();
}

// The write results are not checked, so this reports true regardless; quality and colours are
// stored as ReadTypedNumber reads them, and LoadSettings later replaces an out-of-range value with
// its default.
bool SettingsPane::SaveSettings(ProfileStore& profile) const {
    profile.WriteString(kSection, "Format", FormatSelectionText());
    profile.WriteInt(kSection, "Quality", ReadTypedNumber(m_qualityText));
    profile.WriteString(kSection, "Dither", ItemText(DitherItems(), m_dither));
    profile.WriteInt(kSection, "Colors", ReadTypedNumber(m_colorsText));
    return true;
}

} // namespace qv
