#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/targets.h"
#include "core/typed_number.h"

// The settings pane's values and texts, without any window: the list items, the quality presets,
// the target of each format text, how typed numbers read, and the size and ratio texts.
namespace qv {

// Items of the format, preset and dithering lists, in list order, from the targets
// table (the presets and their levels: PresetFromQuality, QualityFromPreset).
const std::vector<std::string>& FormatItems(); // "GIF", "JPEG", "JPEG2000", "PNG-8", "PNG-24"
const std::vector<std::string>& PresetItems(); // "Niedrig", "Mittel", "Hoch", "Maximum"
const std::vector<std::string>& DitherItems(); // "Keine", "Streuung"

// The colour count for a typed text: outside 2 to 256 it is 256.
int ColorCountFromText(const std::string& text);
bool IsColorCountInRange(const std::string& text);

// The target of a format text (exact comparison); format 0 for any other text.
struct FormatTarget {
    int format = 0;
    std::string extension; // empty: keep the previous one
    bool trueColor = false;
};
FormatTarget TargetForFormatText(const std::string& text);

// Which control groups a format text shows and enables.
struct GroupState {
    bool shown = false;
    bool enabled = false;
    bool operator==(const GroupState& o) const { return shown == o.shown && enabled == o.enabled; }
};
struct FormatGroups {
    GroupState quality;
    GroupState palette;
};
FormatGroups GroupsForFormatText(const std::string& text);

// The first item that begins with `prefix`, ignoring case (ASCII); -1 when none does.
int FindFirstPrefixNoCase(const std::vector<std::string>& items, const std::string& prefix);

// "1,234,567 Bytes".
std::string FormatByteSize(uint64_t bytes);
// "n/a" when the encoded size is not below the data size, "" when one of them is 0, else
// "<data / encoded>:1".
std::string RatioText(uint64_t dataSize, uint64_t encodedSize);

} // namespace qv
