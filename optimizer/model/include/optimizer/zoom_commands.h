#pragma once

#include <array>

// The zoom items of the "&Ansicht" menu: which level each fixed item sets, and when each item is
// enabled and checked, from the view's state.
namespace qv {

struct ZoomItem {
    int id;    // program id
    int level; // percent
    const char* text;
};

// The fixed levels in menu order of the "&Zoomfaktor" popup; "&Tatsächliche Pixel" (32814) is the
// last row and sets 100 % like "100%".
constexpr int kZoomPopupItems = 16;
const std::array<ZoomItem, 17>& ZoomItems();
// The level a fixed item sets; 0 for an id that is none.
int ZoomLevelOf(int id);

// What the view tells the menu: ready (it has a window and an image), its level, always-fit.
struct ZoomViewState {
    bool ready = false;
    int level = 100;
    bool alwaysFit = false;
};

struct ZoomItemState {
    bool enabled = false;
    bool checked = false;
    bool operator==(const ZoomItemState& o) const { return enabled == o.enabled && checked == o.checked; }
};

// The state of any zoom item (a fixed level, "fit once" 32787 or "always fit" 32801).
ZoomItemState ZoomItemStateOf(int id, const ZoomViewState& view);

// Whether the id is one of the zoom items.
bool IsZoomCommand(int id);

} // namespace qv
