#pragma once

#include "optimizer/about_facts.h"

class wxWindow;

namespace qv {

// The size and depth of the display `window` is on, now and in its largest listed mode.
ScreenFacts ScreenFactsFor(const wxWindow* window);

} // namespace qv
