/*
 * Supplies the item lists and text conversions behind the optimizer's settings controls. The
 * format, preset and dither lists are each built on the first call and then returned by reference
 * from a function-local static. The remaining functions turn typed text into a colour count, a
 * target or control groups, and turn byte counts into display text; none of them keeps state.
 */
#include "optimizer/settings_values.h"

#include <cctype>
#include <iterator>

#include "core/group_digits.h"
#include "imaging/image_format.h"

namespace qv {

// The optimizer's format list is sorted by name.
const std::vector<std::string>& FormatItems() {
    // The names come out in the order of the targets listed in this loop, whatever the names
    // themselves are.
    static const std::vector<std::string> items = [] {
        std::vector<std::string> names;
        for (TargetFormat t : {TARGET_GIF, TARGET_JPEG, TARGET_JPEG2000, TARGET_PNG8, TARGET_PNG24})
            names.push_back(Target(t).name);
        return names;
    }();
    return items;
}

const std::vector<std::string>& PresetItems() {
    static const std::vector<std::string> items = [] {
        std::vector<std::string> names;
        for (const QualityPresetInfo& preset : kQualityPresets)
            names.push_back(preset.name);
        return names;
    }();
    return items;
}

const std::vector<std::string>& DitherItems() {
    static const std::vector<std::string> items(std::begin(kDitherNames), std::end(kDitherNames));
    return items;
}

bool IsColorCountInRange(const std::string& text) {
    // A count outside MIN_COLORS..MAX_COLORS is rejected here, and ColorCountFromText then falls
    // back.
    const int32_t n = ReadTypedNumber(text);
    return n >= MIN_COLORS && n <= MAX_COLORS;
}

// Out-of-range text gives MAX_COLORS, not the nearer bound, so a count below MIN_COLORS also
// yields MAX_COLORS.
int ColorCountFromText(const std::string& text) {
    return IsColorCountInRange(text) ? int(ReadTypedNumber(text)) : MAX_COLORS;
}

FormatTarget TargetForFormatText(const std::string& text) {
    const TargetInfo* target = FindTargetByName(text.c_str());
    // An unknown name gives a default-constructed FormatTarget.
    if (!target) return {};
    // True colour is the choice of the palette formats' own group (PNG-24); the quality targets
    // are always true colour and leave the flag clear.
    return {target->format, UpperExtension(*target), !target->takesQuality && target->bits == 24};
}

FormatGroups GroupsForFormatText(const std::string& text) {
    // Only exact, case-sensitive names match; any other text, such as a lower-case name, gives the
    // default groups.
    if (text == "JPEG" || text == "JPEG2000") return {{true, true}, {false, false}};
    if (text == "PNG-8" || text == "GIF") return {{false, false}, {true, true}};
    if (text == "PNG-24") return {{false, false}, {true, false}};
    return {};
}

// Returns the index of the first item that starts with prefix, ignoring case, or -1 when none
// does. An empty prefix matches the first item, so any non-empty list gives 0.
int FindFirstPrefixNoCase(const std::vector<std::string>& items, const std::string& prefix) {
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& item = items[i];
        if (item.size() < prefix.size()) continue;
        bool match = true;
        // Each char goes through unsigned char before tolower, because passing tolower a negative
        // char value is undefined.
        for (size_t j = 0; j < prefix.size() && match; ++j)
            match = std::tolower(static_cast<unsigned char>(item[j])) ==
                    std::tolower(static_cast<unsigned char>(prefix[j]));
        if (match) return int(i);
    }
    return -1;
}

std::string FormatByteSize(uint64_t bytes) {
    // GroupDigits keeps its text in one buffer: copy it at once.
    const std::string grouped = GroupDigits(std::to_string(bytes).c_str());
    return grouped + " Bytes";
}

std::string RatioText(uint64_t dataSize, uint64_t encodedSize) {
    // Output that is not smaller than the data, including both sizes being zero, reads n/a.
    if (encodedSize >= dataSize) return "n/a";
    if (dataSize == 0 || encodedSize == 0) return "";
    // Integer division truncates: 1000 bytes encoded to 300 gives 3:1, not 3.33:1.
    return std::to_string(dataSize / encodedSize) + ":1";
}

} // namespace qv
