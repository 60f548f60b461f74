/*
 * Moves child rectangles as their container grows or shrinks. Each edge shifts by its own factor
 * times the change in client width or height since Reset. AnchorLayout stores that client size
 * together with each added rectangle's start and factors, and Layout computes every place afresh
 * from the starts, so repeated resizes never accumulate rounding.
 */
#include "ui/anchor_layout_model.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

int Moved(int edge, double factor, int growth) {
    // Rounds half away from zero: a factor of 0.5 with a growth of 3 moves the edge by 2, and with
    // a growth of -3 by -2.
    return edge + int(std::lround(factor * double(growth)));
}

} // namespace

AnchorRect AnchoredRect(const AnchorRect& start, const AnchorFactors& factors, int dx, int dy) {
    AnchorRect r;
    r.left = Moved(start.left, factors.left, dx);
    r.top = Moved(start.top, factors.top, dy);
    // When a shrinking window would push the right edge past the left one, the result is an empty
    // rectangle rather than an inverted one.
    r.right = std::max(r.left, Moved(start.right, factors.right, dx));
    r.bottom = std::max(r.top, Moved(start.bottom, factors.bottom, dy));
    return r;
}

void AnchorLayout::Reset(int clientWidth, int clientHeight) {
    m_width = clientWidth;
    m_height = clientHeight;
    m_items.clear();
}

int AnchorLayout::Add(const AnchorRect& start, const AnchorFactors& factors) {
    m_items.push_back({start, factors});
    // The returned index is the item's position in Layout's result, valid until the next Reset.
    return int(m_items.size()) - 1;
}

std::vector<AnchorRect> AnchorLayout::Layout(int clientWidth, int clientHeight) const {
    std::vector<AnchorRect> places;
    places.reserve(m_items.size());
    for (const Item& item : m_items)
        places.push_back(
            AnchoredRect(item.start, item.factors, clientWidth - m_width, clientHeight - m_height));
    return places;
}

} // namespace qv
