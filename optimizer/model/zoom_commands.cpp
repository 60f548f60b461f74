/*
 * Maps zoom menu command ids to zoom levels and works out each zoom item's enabled and checked
 * state. The table holds 16 percentage items and an actual-pixels item at 100. Fit and always-fit
 * are handled by their ids outside the table.
 */
#include "optimizer/zoom_commands.h"

#include "optimizer/command_ids.h"

namespace qv {

const std::array<ZoomItem, 17>& ZoomItems() {
    static const std::array<ZoomItem, 17> items{{
        {32789, 10, "10%"},
        {32809, 12, "12%"},
        {32810, 16, "16%"},
        {32790, 25, "25%"},
        {32811, 33, "33%"},
        {32791, 50, "50%"},
        {32812, 66, "66%"},
        {32788, 100, "100%"},
        {32792, 200, "200%"},
        {32793, 300, "300%"},
        {32794, 400, "400%"},
        {32795, 500, "500%"},
        {32796, 600, "600%"},
        {32797, 700, "700%"},
        {32798, 800, "800%"},
        {32800, 1000, "1000%"},
        {cmd::kZoomActualPixels, 100, "&Tats\u00E4chliche Pixel"},
    }};
    return items;
}

int ZoomLevelOf(int id) {
    // The first match wins, so the actual-pixels id and the 100% id both read 100; unknown ids
    // give 0.
    for (const ZoomItem& item : ZoomItems())
        if (item.id == id) return item.level;
    return 0;
}

bool IsZoomCommand(int id) {
    return ZoomLevelOf(id) != 0 || id == cmd::kZoomFit || id == cmd::kZoomAlwaysFit;
}

ZoomItemState ZoomItemStateOf(int id, const ZoomViewState& view) {
    // Until the view is ready, every item gets the default state.
    if (!view.ready) return {};
    // Always-fit stays enabled and is checked while it is on. Fit is enabled only while always-fit
    // is off, and it is never checked.
    if (id == cmd::kZoomAlwaysFit) return {true, view.alwaysFit};
    if (id == cmd::kZoomFit) return {!view.alwaysFit, false};
    const int level = ZoomLevelOf(id);
    if (level == 0) return {};
    // The checked item follows the level also while always-fit has disabled the items.
    return {!view.alwaysFit, view.level == level};
}

} // namespace qv
