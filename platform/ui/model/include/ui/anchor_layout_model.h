#pragma once

#include <vector>

#include "ui/geometry_model.h"

// How a resizable dialog moves its controls: each edge of a control moves by its share of the
// dialog's growth since it was laid out (0 keeps the edge where it was, 1 moves it by the whole
// growth, 0.5 by half). Free of wx, so that the arithmetic is tested without a display.
namespace qv {

// The shares of the growth in width that move the left and right edges, and of the growth in
// height that move the top and bottom edges.
struct AnchorFactors {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// A control's place in pixels of its dialog's client area.
using AnchorRect = UiRect;

// The control's place once the client area has grown by (dx, dy) pixels (negative when it
// shrank) from the size at which `start` was laid out. Each edge moves by its factor times the
// growth, rounded to the nearest pixel; a control never turns inside out (right stays at or
// right of left, bottom at or below top).
AnchorRect AnchoredRect(const AnchorRect& start, const AnchorFactors& factors, int dx, int dy);

// The controls of one dialog, laid out at one client size and moved together as it changes.
class AnchorLayout {
public:
    // Starts a new layout at the given client size; the controls' places count from it.
    void Reset(int clientWidth, int clientHeight);
    // Adds a control at its place at the layout's start size; returns its index.
    int Add(const AnchorRect& start, const AnchorFactors& factors);
    // Every control's place at the new client size, in the order they were added.
    std::vector<AnchorRect> Layout(int clientWidth, int clientHeight) const;
    int Count() const { return int(m_items.size()); }

private:
    struct Item {
        AnchorRect start;
        AnchorFactors factors;
    };
    int m_width = 0;
    int m_height = 0;
    std::vector<Item> m_items;
};

} // namespace qv
