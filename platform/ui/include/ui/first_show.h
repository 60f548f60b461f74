#pragma once

class wxTopLevelWindow;

namespace qv {

// Readies a window that has not been shown yet for its first show under a window manager. wx then
// holds the show back until the manager tells the size of its frame, and meanwhile lays the
// window's children out in a stand-in two pixels wide, where GTK complains of each child that
// does not fit (a toolbar, the tabs of a notebook). Given its own size first, the window is laid
// out in that.
void PrepareFirstShow(wxTopLevelWindow* window);

} // namespace qv
