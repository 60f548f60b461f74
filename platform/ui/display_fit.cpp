/*
 * Keeps top-level windows within the work area of the display they are on. It can cap a window's
 * minimum size so the window still fits that area, and it can move or shrink a window back inside
 * the area. The arithmetic comes from the display_fit_model functions.
 */
#include "ui/display_fit.h"

#include <wx/display.h>
#include <wx/toplevel.h>

#include "ui/display_fit_model.h"

namespace qv {

namespace {

UiRect WorkArea(const wxTopLevelWindow& window) {
    // A window on no display gets wxNOT_FOUND and falls back to display 0; the client area leaves
    // out panels and docks.
    const int index = wxDisplay::GetFromWindow(&window);
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetClientArea();
    return {area.x, area.y, area.x + area.width, area.y + area.height};
}

} // namespace

void SetMinClientSizeWithinDisplay(wxTopLevelWindow& window, const wxSize& wanted) {
    const UiRect area = WorkArea(window);
    // The frame is the outer size minus the client size, for example 820x640 outer around 800x600
    // gives 20x40.
    const wxSize frame = window.GetSize() - window.GetClientSize();
    const UiSize largest = LargestClientSize({area.Width(), area.Height()}, {frame.x, frame.y});
    const UiSize minimum = MinimumClientWithin({wanted.x, wanted.y}, largest);
    // The minimum is a whole window's: the frame as it is known now is added to the client's.
    const wxSize whole(minimum.width + frame.x, minimum.height + frame.y);
    if (window.GetMinSize() != whole) window.SetMinSize(whole);
}

void KeepWithinDisplay(wxTopLevelWindow& window) {
    // A maximized, iconized or full-screen window is left where it is.
    if (window.IsMaximized() || window.IsIconized() || window.IsFullScreen()) return;
    const wxRect now = window.GetRect();
    const UiRect fitted = FitInto({now.x, now.y, now.x + now.width, now.y + now.height}, WorkArea(window));
    const wxRect place(fitted.left, fitted.top, fitted.Width(), fitted.Height());
    if (place != now) window.SetSize(place);
}

} // namespace qv
