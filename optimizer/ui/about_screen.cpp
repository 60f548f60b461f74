/*
 * Reports the size and colour depth of the display a window is on, together with the largest mode
 * that display lists. A null window, or one found on no display, falls back to display 0.
 */
#include "about_screen.h"

#include <wx/display.h>
#include <wx/gdicmn.h>

#include <algorithm>

namespace qv {

ScreenFacts ScreenFactsFor(const wxWindow* window) {
    int index = window ? wxDisplay::GetFromWindow(window) : wxNOT_FOUND;
    if (index == wxNOT_FOUND) index = 0;
    const wxDisplay display(static_cast<unsigned>(index));
    ScreenFacts facts;
    const wxRect geometry = display.GetGeometry();
    facts.width = facts.maxWidth = geometry.width;
    facts.height = facts.maxHeight = geometry.height;
    // The present mode reports no depth on GTK; the screen's own depth is the present one.
    facts.bits = facts.maxBits = wxDisplayDepth();
    // The mode with the most pixels sets the maximum size, and on a tie the first such mode is
    // kept. With no listed modes, the maxima stay at the current values.
    long long mostPixels = 0;
    const wxArrayVideoModes modes = display.GetModes();
    for (size_t i = 0; i < modes.GetCount(); ++i) {
        const wxVideoMode& mode = modes[i];
        const long long pixels = (long long)mode.GetWidth() * mode.GetHeight();
        if (pixels > mostPixels) {
            mostPixels = pixels;
            facts.maxWidth = mode.GetWidth();
            facts.maxHeight = mode.GetHeight();
        }
        // Depth is maximised separately, so maxBits may come from a different mode than maxWidth
        // and maxHeight.
        facts.maxBits = std::max(facts.maxBits, mode.GetDepth());
    }
    return facts;
}

} // namespace qv
