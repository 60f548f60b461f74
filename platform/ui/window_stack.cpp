#include "ui/window_stack.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace qv {

void StackOnTop(wxTopLevelWindow* window) {
    if (!window || !window->IsShown()) return;
    // wx's Raise presents the window, which also moves the keyboard focus to it.
    if (GdkWindow* drawn = gtk_widget_get_window(window->GetHandle())) gdk_window_raise(drawn);
}

} // namespace qv
