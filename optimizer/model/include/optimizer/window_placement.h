#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// The main window's placement as the profile keeps it: a record of 48 bytes, twelve 32-bit
// little-endian fields, in "Settings"/"Window Position".
namespace qv {

struct PlacementRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
};

constexpr int32_t kShowNormal = 1;    // restored
constexpr int32_t kShowMaximized = 3; // maximized
constexpr int32_t kShowDefault = 5;   // a fresh record: shown where the system puts it
constexpr size_t kPlacementRecordSize = 48;

struct WindowPlacement {
    int32_t tag = 0; // kept, never read
    int32_t flags = 0;
    int32_t showCommand = kShowDefault;
    int32_t minX = -1, minY = -1;
    int32_t maxX = -1, maxY = -1;
    PlacementRect normal; // the restored window's rectangle

    bool Maximized() const { return showCommand == kShowMaximized; }
};

std::vector<uint8_t> EncodePlacement(const WindowPlacement& placement);
// None for a value of another length, a length field other than 48, or a restored rectangle
// without area: such a value is not ours to apply.
std::optional<WindowPlacement> DecodePlacement(const std::vector<uint8_t>& bytes);

// The restored rectangle moved (and shrunk where needed) onto the first screen when it overlaps
// none of `screens`; a rectangle that overlaps one stays where it is. No screens: unchanged.
PlacementRect OnSomeScreen(const PlacementRect& rect, const std::vector<PlacementRect>& screens);

} // namespace qv
