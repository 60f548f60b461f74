#include "ui/grown_row_model.h"

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

bool ShareRows(const UiRect& a, const UiRect& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

} // namespace

void PushAsideGrownNeighbours(std::vector<GrownControl>& controls, int gap) {
    std::vector<size_t> order(controls.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Left to right by their table places: a control's own place is settled before those it reaches.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return controls[a].table.left < controls[b].table.left; });
    for (size_t j : order) {
        GrownControl& moved = controls[j];
        if (!moved.movable) continue;
        int shift = 0;
        for (const GrownControl& left : controls) {
            if (&left == &moved || !left.movable || left.table.right > moved.table.left ||
                !ShareRows(left.table, moved.table))
                continue;
            const int kept = std::min(gap, moved.table.left - left.table.right);
            shift = std::max(shift, left.grown.right + kept - moved.grown.left);
        }
        moved.grown.left += shift;
        moved.grown.right += shift;
    }
}

} // namespace qv
