/*
 * Before a top-level window is first realized, gives its GTK widget an allocation equal to wx's
 * size; a realized widget or a missing one is left as it is.
 */
#include "ui/first_show.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace qv {

void PrepareFirstShow(wxTopLevelWindow* window) {
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    if (!widget || gtk_widget_get_realized(widget)) return;
    const wxSize size = window->GetSize();
    GtkAllocation allocation = {0, 0, size.x, size.y};
    gtk_widget_set_allocation(widget, &allocation);
}

} // namespace qv
