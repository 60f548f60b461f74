#pragma once

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace qv {

// A top-level window whose wanted minimum is larger than its screen (dialogs built from tables
// grow tall in a large theme font) would put its menu or its status bar off the screen: its
// minimum client size is the wanted one where the display's work area holds it, else the largest
// the area holds. The frame around the client counts as far as it is known; the window manager's
// title and borders become known once the window is shown, so call this again on its size events.
void SetMinClientSizeWithinDisplay(wxTopLevelWindow& window, const wxSize& wanted);

// Moves the window, and shrinks it where it is larger, so that it lies whole in the work area of
// its display. Nothing for a maximized, minimized or full-screen window.
void KeepWithinDisplay(wxTopLevelWindow& window);

} // namespace qv
