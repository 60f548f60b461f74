/*
 * Writes a window placement as a fixed-size record of twelve little-endian 32-bit fields and reads
 * it back. It also moves a rectangle onto a screen when it lies on none. Field 1 holds the record
 * size itself. DecodePlacement rejects a record whose length or size field differs, or whose
 * normal rectangle lacks a positive width and height that fit in int32.
 */
#include "optimizer/window_placement.h"

#include <algorithm>

namespace qv {

namespace {

// Appends value as four bytes, least significant first; -1 becomes FF FF FF FF.
void Put(std::vector<uint8_t>& out, int32_t value) {
    const uint32_t v = uint32_t(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(uint8_t(v >> shift));
}

int32_t Get(const std::vector<uint8_t>& in, size_t field) {
    uint32_t v = 0;
    // Reads the field's four bytes from the highest down, undoing Put. The index is not
    // bounds-checked, so callers must check the length first.
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | in[field * 4 + size_t(i)];
    return int32_t(v);
}

bool Overlaps(const PlacementRect& a, const PlacementRect& b) {
    // Edges are open: rectangles that only touch don't overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

std::vector<uint8_t> EncodePlacement(const WindowPlacement& p) {
    std::vector<uint8_t> out;
    out.reserve(kPlacementRecordSize);
    for (int32_t field : {p.tag, int32_t(kPlacementRecordSize), p.flags, p.showCommand, p.minX, p.minY,
                          p.maxX, p.maxY, p.normal.left, p.normal.top, p.normal.right, p.normal.bottom})
        Put(out, field);
    return out;
}

std::optional<WindowPlacement> DecodePlacement(const std::vector<uint8_t>& bytes) {
    // Checked before any field is read, so Get never indexes past the buffer.
    if (bytes.size() != kPlacementRecordSize || Get(bytes, 1) != int32_t(kPlacementRecordSize))
        return std::nullopt;
    WindowPlacement p;
    p.tag = Get(bytes, 0);
    p.flags = Get(bytes, 2);
    p.showCommand = Get(bytes, 3);
    p.minX = Get(bytes, 4);
    p.minY = Get(bytes, 5);
    p.maxX = Get(bytes, 6);
    p.maxY = Get(bytes, 7);
    p.normal = {Get(bytes, 8), Get(bytes, 9), Get(bytes, 10), Get(bytes, 11)};
    // Widths from far-apart edges would overflow; such a rectangle has no sensible size anyway.
    const int64_t width = int64_t(p.normal.right) - p.normal.left;
    const int64_t height = int64_t(p.normal.bottom) - p.normal.top;
    // A zero or negative width or height fails here as well.
    if (width <= 0 || height <= 0 || width > INT32_MAX || height > INT32_MAX) return std::nullopt;
    return p;
}

PlacementRect OnSomeScreen(const PlacementRect& rect, const std::vector<PlacementRect>& screens) {
    if (screens.empty()) return rect;
    for (const PlacementRect& screen : screens)
        if (Overlaps(rect, screen)) return rect;
    // When no screen overlaps, the first screen is used: the rectangle is shrunk to fit it and
    // moved just far enough inside. For example, left 3000 with width 800 on a 0..1920 screen
    // becomes left 1120.
    const PlacementRect& screen = screens.front();
    const int32_t width = std::min(rect.Width(), screen.Width());
    const int32_t height = std::min(rect.Height(), screen.Height());
    const int32_t left = std::clamp(rect.left, screen.left, screen.right - width);
    const int32_t top = std::clamp(rect.top, screen.top, screen.bottom - height);
    return {left, top, left + width, top + height};
}

} // namespace qv
