/*
 * Sizes and places a window within a display area: the client size left once the frame is taken
 * off, a wanted client size capped by that, and a window rectangle shrunk and moved until it lies
 * inside the area.
 */
#include "ui/display_fit_model.h"

#include <algorithm>

namespace qv {

UiSize LargestClientSize(const UiSize& area, const UiSize& frame) {
    // A frame larger than the area gives a client size of zero, never a negative one.
    return {std::max(0, area.width - frame.width), std::max(0, area.height - frame.height)};
}

UiSize MinimumClientWithin(const UiSize& wanted, const UiSize& largest) {
    return {std::min(wanted.width, largest.width), std::min(wanted.height, largest.height)};
}

UiRect FitInto(const UiRect& window, const UiRect& area) {
    const int width = std::min(window.Width(), area.Width());
    const int height = std::min(window.Height(), area.Height());
    // The width is never more than the area's width, so the clamp's upper bound is not below
    // area.left. For example, an area from 0 to 1000 and a window at 900 with a width of 300 give
    // a left edge of 700.
    const int left = std::clamp(window.left, area.left, area.right - width);
    const int top = std::clamp(window.top, area.top, area.bottom - height);
    return {left, top, left + width, top + height};
}

} // namespace qv
