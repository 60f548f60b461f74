#pragma once

#include <cstdint>
#include <string>

// The image-size tab's model: the loaded image's size, the three linked entries (new width, new
// height, percentage), whether the proportions are locked, the resampling mode and whether
// "Anwenden" may be pressed. While the proportions are locked, an entry typed into one field
// recomputes the others; what a field's change writes into the other fields does not count as a
// change of those fields.
namespace qv {

// A floating-point result as a whole number cut toward zero: NaN is 0, and values beyond the
// 32-bit range stop at its ends.
int32_t TruncToInt32(double value);

class ImageSize {
public:
    static constexpr int kJagged = 0; // the sorted list: "Gezackt", then "Glatt"
    static constexpr int kSmooth = 1;

    ImageSize();

    // The loaded image's size; the ratio is width / height (1.0 for a height of 0). The fields
    // then show that size.
    void SetOriginalSize(uint32_t width, uint32_t height);
    // The fields back at the loaded size and 100 %, the proportions locked, "Anwenden" disabled.
    void ResetFields();
    // No image: size 0 x 0, ratio 0.0, the fields reset, smooth resampling.
    void Reset();

    // ---- the user's changes --------------------------------------------------------------------
    void TypeWidth(const std::string& text);
    void TypeHeight(const std::string& text);
    void TypePercent(const std::string& text);
    void SetLocked(bool locked); // the check box clicked into this state
    void SelectQuality(int index);
    // The size was applied: "Anwenden" is disabled until the next change.
    void Applied() { m_applyEnabled = false; }

    // ---- what the tab shows ----------------------------------------------------------------------
    const std::string& LoadedWidthText() const { return m_loadedWidthText; } // "640 Pixel"
    const std::string& LoadedHeightText() const { return m_loadedHeightText; }
    const std::string& WidthText() const { return m_widthText; }
    const std::string& HeightText() const { return m_heightText; }
    const std::string& PercentText() const { return m_percentText; }
    bool Locked() const { return m_locked; }         // also: the lock icon shows
    bool PercentEnabled() const { return m_locked; } // the percentage means nothing unlocked
    bool ApplyEnabled() const { return m_applyEnabled; }
    int QualitySelection() const { return m_quality; }
    bool Smooth() const { return m_quality == kSmooth; }

    // The size "Anwenden" asks for: the numbers in the width and height fields, read as typed.
    int32_t RequestedWidth() const;
    int32_t RequestedHeight() const;

    double AspectRatio() const { return m_aspectRatio; }
    uint32_t LoadedWidth() const { return m_loadedWidth; }
    uint32_t LoadedHeight() const { return m_loadedHeight; }

private:
    void WidthChanged();
    void HeightChanged();
    void PercentChanged();
    int32_t PercentOf(double entry, uint32_t loaded) const;

    double m_aspectRatio = 0.0;
    uint32_t m_loadedWidth = 0;
    uint32_t m_loadedHeight = 0;
    std::string m_loadedWidthText;
    std::string m_loadedHeightText;
    std::string m_widthText;
    std::string m_heightText;
    std::string m_percentText;
    bool m_locked = true;
    bool m_applyEnabled = false;
    int m_quality = kSmooth;
};

} // namespace qv
