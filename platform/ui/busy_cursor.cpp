#include "ui/busy_cursor.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

// The X headers come last: their macros (None, Status, Bool) would reach into wx's.
#include <X11/extensions/XInput2.h>
#include <gdk/gdkx.h>

namespace qv {

namespace {

// GTK gives a window's cursor to the X server only while it knows the pointer is in that window,
// and it learns so from the crossing events it has handled. Work that starts as soon as a dialog
// has closed runs before GTK has handled the one that tells the pointer is back over the frame,
// so wx's cursor would never reach the screen. The pointer's cursor is therefore also set on the
// X window of each shown top-level window itself, and taken off them all at the end (GTK sets its
// own again as the pointer moves).
void SetOnTopLevelWindows(bool wait) {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display)) return;
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer) return;
    static GdkCursor* const watch = gdk_cursor_new_for_display(display, GDK_WATCH);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const int device = gdk_x11_device_get_id(pointer);
    // A window on its way out may have lost its X window already: no error of the program's.
    gdk_x11_display_error_trap_push(display);
    for (wxWindow* window : wxTopLevelWindows) {
        // The end reaches every window, also one hidden meanwhile that may show again.
        if (!window->GetHandle() || (wait && !window->IsShown())) continue;
        GdkWindow* drawn = gtk_widget_get_window(window->GetHandle());
        if (!drawn || !GDK_IS_X11_WINDOW(drawn) || gdk_window_is_destroyed(drawn)) continue;
        if (wait)
            XIDefineCursor(x, device, GDK_WINDOW_XID(drawn), gdk_x11_cursor_get_xcursor(watch));
        else
            XIUndefineCursor(x, device, GDK_WINDOW_XID(drawn));
    }
    XFlush(x);
    gdk_x11_display_error_trap_pop_ignored(display);
}

int g_depth = 0;

} // namespace

void BeginBusyCursor() {
    wxBeginBusyCursor();
    if (g_depth++ == 0) SetOnTopLevelWindows(true);
}

void EndBusyCursor() {
    if (g_depth == 0) return;
    // First the X windows' own, then wx's end: GTK then sets the cursor of whatever window it knows
    // the pointer is in.
    if (--g_depth == 0) SetOnTopLevelWindows(false);
    wxEndBusyCursor();
}

} // namespace qv
