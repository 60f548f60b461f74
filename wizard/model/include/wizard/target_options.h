#pragma once

#include <cstdint>
#include <string>

#include "core/targets.h"
#include "core/typed_number.h"

// The target format page's choices without any window: the format, and the options panel it
// shows; the quality level shared by JPEG and JPEG2000, held in step between its field, its slider
// and its preset list; the colour count and dithering shared by PNG-8 and GIF. The page's
// controls mirror it (target_options_ui.h); the encoding run reads its values through Job().
namespace qv {

// The three option panels below the format list, with their dialog numbers as window ids.
enum class OptionsPanel { Quality = 145, Palette = 148, NoOptions = 147 };
OptionsPanel PanelForTarget(TargetFormat target);

// What an encoding run takes from the page.
struct TargetJob {
    TargetFormat target = TARGET_JPEG;
    int quality = DEFAULT_QUALITY; // the field's number as typed, not held to 1..100
    int colors = MAX_COLORS;       // 2..256; any other typed count is 256
    bool diffusion = true;         // error diffusion ("Streuung") or none
    bool operator==(const TargetJob& o) const {
        return target == o.target && quality == o.quality && colors == o.colors && diffusion == o.diffusion;
    }
};

class TargetOptions {
public:
    // JPEG, quality "60" with the slider at 60 and the preset "Hoch", "256" colours, "Streuung".
    TargetOptions();

    // --- the format list and its panels ---
    int FormatSelection() const { return m_format; }
    // The user picks a format; an index that is no format (no selection) changes nothing.
    void SelectFormat(int index);
    TargetFormat Target() const { return TargetFormat(m_format); }
    // The list text of the chosen format ("JPEG", "PNG-8"...), as the ready page names it.
    std::string FormatText() const { return qv::Target(Target()).name; }
    OptionsPanel ShownPanel() const { return PanelForTarget(Target()); }

    // --- the quality panel ---
    const std::string& QualityText() const { return m_qualityText; }
    int SliderPosition() const { return m_slider; }
    int PresetSelection() const { return m_preset; }
    // The field's number held to 1..100: where its arrows stand (they write their number into
    // the field through SetQualityText).
    int QualitySpinPosition() const;
    // The field's text changed (typed, or written by the arrows, the slider or the preset): the
    // slider moves to its number held to 1..100, the preset to the one that number falls into (a
    // negative number keeps the preset). The text stays as it is.
    void SetQualityText(const std::string& text);
    // The user picks a preset: the field reads its level. No selection changes nothing.
    void SelectPreset(int index);
    // The slider moved to `position` (while dragged: the dragged position): the field follows
    // when its number differs.
    void MoveSlider(int position);

    // --- the palette panel ---
    const std::string& ColorsText() const { return m_colorsText; }
    int DitherSelection() const { return m_dither; }
    // The field's number held to 2..256: where its arrows stand (they write their number into
    // the field through SetColorsText).
    int ColorsSpinPosition() const;
    // Any text, typed or picked from the list; the page does not check it.
    void SetColorsText(const std::string& text) { m_colorsText = text; }
    // 0 none, 1 error diffusion; any other index changes nothing.
    void SelectDither(int index);

    // What a run encodes with: the chosen target, the quality field's number, the colour count
    // (256 for a text outside 2..256 or without digits) and the dithering.
    TargetJob Job() const;

private:
    int m_format = TARGET_JPEG;
    std::string m_qualityText;
    int m_slider = MIN_QUALITY;
    int m_preset = -1;
    std::string m_colorsText;
    int m_dither = DITHER_DIFFUSION;
};

} // namespace qv
