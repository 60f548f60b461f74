#include "ui/notebook_teardown.h"

#include <gtk/gtk.h>
#include <wx/notebook.h>
#include <wx/window.h>

namespace qv {

void HideNotebookTabsBelow(wxWindow* top) {
    if (!top) return;
    if (auto* notebook = dynamic_cast<wxNotebook*>(top)) {
        // wx has no call for it: the tabs are GTK's own.
        if (GtkWidget* widget = notebook->GetHandle(); widget && GTK_IS_NOTEBOOK(widget))
            gtk_notebook_set_show_tabs(GTK_NOTEBOOK(widget), FALSE);
    }
    for (wxWindow* child : top->GetChildren())
        HideNotebookTabsBelow(child);
}

} // namespace qv
