#pragma once

#include "ui/geometry_model.h"

// Keeping a top-level window whole on its screen: the arithmetic, free of wx.
namespace qv {

// The largest client size a window can have in `area` when its frame (bars, borders, title)
// takes `frame` around the client. Never below 0.
UiSize LargestClientSize(const UiSize& area, const UiSize& frame);

// The smaller of a window's wanted minimum client size and the largest that fits, each way.
UiSize MinimumClientWithin(const UiSize& wanted, const UiSize& largest);

// `window` moved, and shrunk where it is larger than `area`, so that it lies whole in `area`.
UiRect FitInto(const UiRect& window, const UiRect& area);

} // namespace qv
