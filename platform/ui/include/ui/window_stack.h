#pragma once

class wxTopLevelWindow;

namespace qv {

// Puts a shown top-level window above every other window of the display without giving it the
// keyboard focus. A window manager keeps a window that stays on top above the others by itself;
// without one, the stacking follows the order of such requests, and a window shown later covers
// the first. Nothing happens to a window that is not on the screen yet.
void StackOnTop(wxTopLevelWindow* window);

} // namespace qv
