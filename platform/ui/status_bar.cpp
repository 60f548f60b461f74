/*
 * Makes a wx status bar that reports itself to assistive technology as a status bar, with an empty
 * accessible name at first that then follows the first field's text.
 */
#include "ui/status_bar.h"

#include <gtk/gtk.h>

namespace qv {

CStatusBar::CStatusBar(wxWindow* parent, wxWindowID id, long style) : wxStatusBar(parent, id, style) {
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(GetHandle()))) {
        atk_object_set_role(accessible, ATK_ROLE_STATUSBAR);
        atk_object_set_name(accessible, "");
    }
}

void CStatusBar::DoUpdateStatusText(int number) {
    wxStatusBar::DoUpdateStatusText(number);
    // Only field 0 feeds the accessible name.
    if (number != 0) return;
    if (AtkObject* accessible = gtk_widget_get_accessible(GTK_WIDGET(GetHandle())))
        atk_object_set_name(accessible, GetStatusText(0).utf8_str());
}

} // namespace qv
