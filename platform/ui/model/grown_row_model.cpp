#include "ui/grown_row_model.h"

#include <algorithm>
#include <numeric>

namespace qv {

namespace {

bool ShareRows(const UiRect& a, const UiRect& b) {
    return a.top < b.bottom && b.top < a.bottom;
}

// A movable control whose table place lies left of `of`'s in the same row, without overlapping it.
bool LeftNeighbour(const GrownControl& left, const GrownControl& of) {
    return &left != &of && left.movable && left.table.right <= of.table.left &&
           ShareRows(left.table, of.table);
}

// The space the table leaves between them, up to `gap`.
int KeptApart(const GrownControl& left, const GrownControl& of, int gap) {
    return std::min(gap, of.table.left - left.table.right);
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
            if (!LeftNeighbour(left, moved)) continue;
            shift = std::max(shift, left.grown.right + KeptApart(left, moved, gap) - moved.grown.left);
        }
        moved.grown.left += shift;
        moved.grown.right += shift;
    }
}

void KeepRightMargins(std::vector<GrownControl>& controls, int parentRight, int margin, int gap) {
    for (GrownControl& moved : controls) {
        if (!moved.movable) continue;
        const int kept = std::max(0, std::min(margin, parentRight - moved.table.right));
        // Back as far as its right margin asks, never into the left one...
        int shift = std::min(moved.grown.right - (parentRight - kept),
                             moved.grown.left - std::min(margin, moved.table.left));
        // ... and as far as its left neighbours give room: beside them, or a field's own down to half
        // its width.
        for (const GrownControl& left : controls) {
            if (!LeftNeighbour(left, moved)) continue;
            const int narrowest = left.yields ? left.grown.left + left.table.Width() / 2 : left.grown.right;
            shift = std::min(shift, moved.grown.left - KeptApart(left, moved, gap) -
                                        std::min(narrowest, left.grown.right));
        }
        if (shift <= 0) continue;
        moved.grown.left -= shift;
        moved.grown.right -= shift;
        for (GrownControl& left : controls)
            if (left.yields && LeftNeighbour(left, moved))
                left.grown.right = std::min(left.grown.right, moved.grown.left - KeptApart(left, moved, gap));
    }
}

} // namespace qv
