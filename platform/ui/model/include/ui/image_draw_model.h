#pragma once

#include <vector>

#include "ui/zoom_view_model.h"

// Which pixels of a picture a repaint needs, and which picture pixel each painted pixel shows.
// Only the part of the zoomed picture inside the area to paint is ever looked at, so a repaint
// costs the size of that area, whatever the zoom. Each painted pixel shows the one picture pixel
// under its centre: a zoomed pixel is a block of one colour, never a blend. Free of wx.
namespace qv {

struct ImageDrawPlan {
    ZoomRect target;          // the window pixels to paint; empty when the picture is not in the area
    ZoomRect source;          // the picture pixels they show (rows counted from the top)
    std::vector<int> columns; // for each column of `target`, the picture column it shows
    std::vector<int> rows;    // for each row of `target`, the picture row it shows
    bool Empty() const { return target.Width() <= 0 || target.Height() <= 0; }
};

// The size of a picture side at `level` percent, rounded to the nearest pixel and never below one
// pixel for a side that has any.
int ZoomedExtent(int extent, int level);

// The plan for a picture of `image` pixels shown at `level` percent with its top-left corner at
// `origin` (window pixels), when the area `clip` of the window is to be painted.
ImageDrawPlan PlanImageDraw(ZoomSize image, int level, ZoomPoint origin, ZoomRect clip);

} // namespace qv
