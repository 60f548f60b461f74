/*
 * Lookups over the target table and the quality preset table: by exact name, by extension ignoring
 * case, or by format number, plus conversions between quality levels and presets and a limit on
 * colour counts.
 */
#include "core/targets.h"

#include <cctype>
#include <cstring>

namespace qv {

namespace {

// Compares through tolower on unsigned bytes; the strings match only if both end together, so "jp"
// does not match "jpg".
bool SameIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

} // namespace

// The caller must pass a value inside the table's range.
const TargetInfo& Target(TargetFormat target) {
    return kTargets[target];
}

// If entries repeat a name, the first one in table order is returned.
const TargetInfo* FindTargetByName(const char* name) {
    if (!name) return nullptr;
    for (const TargetInfo& entry : kTargets)
        if (std::strcmp(entry.name, name) == 0) return &entry;
    return nullptr;
}

const TargetInfo* FindTargetByExtension(const char* extension) {
    if (!extension) return nullptr;
    for (const TargetInfo& entry : kTargets)
        if (SameIgnoringCase(entry.extension, extension)) return &entry;
    return nullptr;
}

const TargetInfo* FindTargetByFormat(int format) {
    for (const TargetInfo& entry : kTargets)
        if (entry.format == format) return &entry;
    return nullptr;
}

std::string UpperExtension(const TargetInfo& target) {
    std::string upper(target.extension);
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

int QualityFromPreset(int preset) {
    if (preset < 0 || preset >= PRESET_COUNT) return -1;
    return kQualityPresets[preset].level;
}

// Each preset above the lowest covers the levels from its own up to the next preset's.
int PresetFromQuality(int level, int current) {
    // A negative level leaves the caller's preset as it is.
    if (level < 0) return current;
    int preset = PRESET_LOW;
    for (const QualityPresetInfo& entry : kQualityPresets)
        if (level >= entry.level && entry.preset != PRESET_LOW) preset = entry.preset;
    return preset;
}

int ColorCountOrMax(int count) {
    // A count outside MIN_COLORS to MAX_COLORS, on either side, becomes MAX_COLORS rather than the
    // nearer limit.
    return count < MIN_COLORS || count > MAX_COLORS ? MAX_COLORS : count;
}

} // namespace qv
