/*
 * Plans a zoomed repaint. ZoomedExtent scales each picture side by a percentage, and PlanImageDraw
 * intersects the zoomed picture, placed at its origin, with the clip. SourceIndices then maps each
 * target column and row to the picture pixel under its centre, and the source rectangle is read
 * off those lists.
 */
#include "ui/image_draw_model.h"

#include <algorithm>
#include <cstdint>

namespace qv {

int ZoomedExtent(int extent, int level) {
    if (extent <= 0 || level <= 0) return 0;
    // Rounds half up: side 3 at 50 % gives (150 + 50) / 100 = 2; 64-bit so that side times level
    // cannot overflow.
    const int64_t zoomed = (int64_t(extent) * level + 50) / 100;
    // A 1-pixel side at 10 % gives (10 + 50) / 100 = 0, and the clamp keeps it at 1.
    return int(std::clamp<int64_t>(zoomed, 1, INT32_MAX));
}

namespace {

// The picture pixels under the centres of `count` window pixels starting `offset` pixels into a
// side of `zoomed` pixels that shows `extent` picture pixels.
std::vector<int> SourceIndices(int offset, int count, int zoomed, int extent) {
    std::vector<int> indices(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        const int64_t centre2 = 2 * int64_t(offset + i) + 1; // twice the centre, to stay in integers
        // Side 2 zoomed to 4: window pixel 1 has centre2 3 and 3 * 2 / 8 = 0; pixel 2 has 5 * 2 /
        // 8 = 1.
        indices[size_t(i)] = int(std::min<int64_t>(centre2 * extent / (2 * int64_t(zoomed)), extent - 1));
    }
    return indices;
}

} // namespace

ImageDrawPlan PlanImageDraw(ZoomSize image, int level, ZoomPoint origin, ZoomRect clip) {
    ImageDrawPlan plan;
    const int zoomedWidth = ZoomedExtent(image.width, level);
    const int zoomedHeight = ZoomedExtent(image.height, level);
    if (zoomedWidth == 0 || zoomedHeight == 0) return plan;
    // Computed in 64 bits so that the origin plus the zoomed size cannot overflow before the clip
    // bounds it.
    const int64_t right = int64_t(origin.x) + zoomedWidth;
    const int64_t bottom = int64_t(origin.y) + zoomedHeight;
    ZoomRect target;
    target.left = std::max(clip.left, origin.x);
    target.top = std::max(clip.top, origin.y);
    target.right = int(std::min<int64_t>(clip.right, right));
    target.bottom = int(std::min<int64_t>(clip.bottom, bottom));
    if (target.right <= target.left || target.bottom <= target.top) return plan;

    plan.target = target;
    plan.columns = SourceIndices(target.left - origin.x, target.Width(), zoomedWidth, image.width);
    plan.rows = SourceIndices(target.top - origin.y, target.Height(), zoomedHeight, image.height);
    // Indices rise with their position, so front and back bound the source; the lists are not
    // empty because an empty target returned earlier.
    plan.source = {plan.columns.front(), plan.rows.front(), plan.columns.back() + 1, plan.rows.back() + 1};
    return plan;
}

} // namespace qv
