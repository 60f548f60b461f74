/*
 * Reaches GTK directly for things wx has no call for. Both helpers do nothing for a null window or
 * for a handle of the wrong GTK type.
 */
#include "gtk_native.h"

#include <gtk/gtk.h>
#include <wx/window.h>

namespace qv {

void KeepOutOfModalGrab(wxWindow* popup) {
    GtkWidget* widget = popup ? popup->GetHandle() : nullptr;
    if (!widget || !GTK_IS_WINDOW(widget)) return;
    GtkWindowGroup* group = gtk_window_group_new();
    // The new group holds only this popup.
    gtk_window_group_add_window(group, GTK_WINDOW(widget));
    g_object_unref(group); // the window holds it now
}

void NeverWrap(wxWindow* label) {
    GtkWidget* widget = label ? label->GetHandle() : nullptr;
    if (widget && GTK_IS_LABEL(widget)) gtk_label_set_line_wrap(GTK_LABEL(widget), FALSE);
}

} // namespace qv
