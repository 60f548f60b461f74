#pragma once

namespace qv {

// Shows the splash picture over the screen's centre; it closes itself a little later, and start-up
// does not wait for it.
void ShowSplashWindow();

} // namespace qv
