/*
 * Keeps the target format page's state: the chosen format, the quality, the colour count and the
 * dither choice. It turns that state into the run's job. The quality text is what counts, and the
 * slider and the preset follow it through SetQualityText, whether the change came from typing, the
 * slider or a preset.
 */
#include "wizard/target_options.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace qv {

// JPEG and JPEG 2000 show the quality panel, and PNG8 and GIF the palette panel. PNG24, and any
// value the switch does not name, get no options.
OptionsPanel PanelForTarget(TargetFormat target) {
    switch (target) {
    case TARGET_JPEG:
    case TARGET_JPEG2000:
        return OptionsPanel::Quality;
    case TARGET_PNG8:
    case TARGET_GIF:
        return OptionsPanel::Palette;
    case TARGET_PNG24:
        break;
    }
    return OptionsPanel::NoOptions;
}

TargetOptions::TargetOptions() {
    SetQualityText(std::to_string(DEFAULT_QUALITY));
    // This replaces the preset that SetQualityText derived from the default quality.
    m_preset = PRESET_HIGH;
    m_colorsText = std::to_string(MAX_COLORS);
}

void TargetOptions::SelectFormat(int index) {
    if (index >= 0 && index < TARGET_COUNT) m_format = index;
}

int TargetOptions::QualitySpinPosition() const {
    return std::clamp<int>(ReadTypedNumber(m_qualityText), MIN_QUALITY, MAX_QUALITY);
}

void TargetOptions::SetQualityText(const std::string& text) {
    m_qualityText = text;
    const int level = ReadTypedNumber(text);
    // The slider is clamped to the quality range, while the preset is derived from the unclamped
    // number.
    m_slider = std::clamp(level, MIN_QUALITY, MAX_QUALITY);
    m_preset = PresetFromQuality(level, m_preset);
}

void TargetOptions::SelectPreset(int index) {
    const int level = QualityFromPreset(index);
    if (level < 0) return;
    SetQualityText(std::to_string(level));
}

void TargetOptions::MoveSlider(int position) {
    position = std::clamp(position, MIN_QUALITY, MAX_QUALITY);
    m_slider = position;
    // The text is rewritten only when its number differs, so typed text that already reads as this
    // position is kept as typed.
    if (position != ReadTypedNumber(m_qualityText)) SetQualityText(std::to_string(position));
}

int TargetOptions::ColorsSpinPosition() const {
    return std::clamp<int>(ReadTypedNumber(m_colorsText), MIN_COLORS, MAX_COLORS);
}

void TargetOptions::SelectDither(int index) {
    if (index == 0 || index == DITHER_DIFFUSION) m_dither = index;
}

TargetJob TargetOptions::Job() const {
    TargetJob job;
    job.target = Target();
    // The job takes the typed quality unclamped; only the colour count goes through
    // ColorCountOrMax.
    job.quality = ReadTypedNumber(m_qualityText);
    job.colors = ColorCountOrMax(ReadTypedNumber(m_colorsText));
    job.diffusion = m_dither == DITHER_DIFFUSION;
    return job;
}

} // namespace qv
