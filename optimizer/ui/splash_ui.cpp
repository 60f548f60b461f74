#include "optimizer/splash_ui.h"

namespace qv {

// No splash picture yet: start-up goes straight on to the main window.
void ShowSplashWindow() {}

} // namespace qv
