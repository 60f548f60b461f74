/*
 * Remembers which GTK widget had the keyboard focus in the top-level window around a given wx
 * window, and gives that widget the focus back on Restore. The GTK window and the focused widget
 * are both held through GLib weak pointers, so a keeper that outlives either finds a null pointer
 * instead of a freed object, and Restore then reports false.
 */
#include "ui/keyboard_focus.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace qv {

namespace {

// Each pointer turns to null when its object goes.
template <typename T> void Watch(T*& object) {
    if (object) g_object_add_weak_pointer(G_OBJECT(object), reinterpret_cast<gpointer*>(&object));
}

template <typename T> void StopWatching(T*& object) {
    if (object) g_object_remove_weak_pointer(G_OBJECT(object), reinterpret_cast<gpointer*>(&object));
}

} // namespace

CKeyboardFocusKeeper::CKeyboardFocusKeeper(wxWindow* inside) {
    wxWindow* top = inside ? wxGetTopLevelParent(inside) : nullptr;
    GtkWidget* widget = top ? top->GetHandle() : nullptr;
    // Only a real GtkWindow is watched; without one nothing is recorded.
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    m_window = GTK_WINDOW(widget);
    m_focus = gtk_window_get_focus(m_window);
    Watch(m_window);
    Watch(m_focus);
}

CKeyboardFocusKeeper::~CKeyboardFocusKeeper() {
    // Each weak pointer has to be removed before the keeper's storage goes, or GLib would later
    // null a pointer inside freed memory.
    StopWatching(m_focus);
    StopWatching(m_window);
}

bool CKeyboardFocusKeeper::Restore() {
    // A hidden or insensitive widget cannot take the focus, so Restore gives up and says so.
    if (!m_window || !m_focus || !gtk_widget_is_visible(m_focus) || !gtk_widget_is_sensitive(m_focus))
        return false;
    // Grabs only when the focus has actually moved, so a widget that still has it is left
    // untouched.
    if (gtk_window_get_focus(m_window) != m_focus) gtk_widget_grab_focus(m_focus);
    return true;
}

} // namespace qv
