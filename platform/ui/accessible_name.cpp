#include "ui/accessible_name.h"

#include <gtk/gtk.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/dataview.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/window.h>

#include <climits>

#include "ui/up_down.h"

namespace qv {

namespace {

// Where a list to pick from keeps the caption it was given.
constexpr char kCaptionKey[] = "qv-caption";

AtkObject* AccessibleOf(wxWindow* window) {
    if (!window || !window->GetHandle()) return nullptr;
    return gtk_widget_get_accessible(GTK_WIDGET(window->GetHandle()));
}

// A label's text as a caption: without its mnemonic, blanks and closing colon.
wxString CaptionOf(const wxString& label) {
    wxString text = wxControl::RemoveMnemonics(label).Strip(wxString::both);
    if (text.EndsWith(":")) text.RemoveLast();
    return text.Strip(wxString::trailing);
}

// The label or the group's title beside `control` that reads `caption`; the nearest of several.
AtkObject* CaptionLabel(wxWindow* control, const wxString& caption) {
    if (!control->GetParent()) return nullptr;
    const wxPoint centre = control->GetRect().GetPosition() + control->GetSize() / 2;
    AtkObject* best = nullptr;
    long nearest = LONG_MAX;
    for (wxWindow* sibling : control->GetParent()->GetChildren()) {
        const bool label = dynamic_cast<wxStaticText*>(sibling) != nullptr;
        const bool group = dynamic_cast<wxStaticBox*>(sibling) != nullptr;
        if ((!label && !group) || CaptionOf(sibling->GetLabel()) != caption) continue;
        GtkWidget* widget = GTK_WIDGET(sibling->GetHandle());
        if (group && GTK_IS_FRAME(widget)) widget = gtk_frame_get_label_widget(GTK_FRAME(widget));
        if (!widget) continue;
        const wxPoint at = sibling->GetRect().GetPosition() + sibling->GetSize() / 2;
        const long distance =
            long(at.x - centre.x) * (at.x - centre.x) + long(at.y - centre.y) * (at.y - centre.y);
        if (distance < nearest) {
            nearest = distance;
            best = gtk_widget_get_accessible(widget);
        }
    }
    return best;
}

// A list whose field takes typing reads the field's text as its name: GTK names it after its
// chosen item only, and has none while the text is typed or set by the program.
void OnEntryChanged(GtkEditable* entry, gpointer accessible) {
    atk_object_set_name(ATK_OBJECT(accessible), gtk_entry_get_text(GTK_ENTRY(entry)));
}

void NameAfterItsText(wxComboBox* combo, AtkObject* accessible) {
    GtkWidget* widget = GTK_WIDGET(combo->GetHandle());
    GtkWidget* entry = GTK_IS_COMBO_BOX(widget) ? gtk_bin_get_child(GTK_BIN(widget)) : nullptr;
    if (!entry || !GTK_IS_ENTRY(entry)) return;
    // The accessible object lives as long as the list's widget, and the entry goes with it.
    g_signal_connect_object(entry, "changed", G_CALLBACK(OnEntryChanged), accessible, GConnectFlags(0));
    OnEntryChanged(GTK_EDITABLE(entry), accessible);
}

} // namespace

void SetAccessibleName(wxWindow* window, const wxString& name) {
    AtkObject* accessible = AccessibleOf(window);
    if (!accessible) return;
    // A list to pick from reads its chosen item, as the toolkit's own lists do; the caption is the
    // label it is labelled by.
    if (dynamic_cast<wxChoice*>(window)) {
        if (AtkObject* label = CaptionLabel(window, name)) {
            atk_object_add_relationship(accessible, ATK_RELATION_LABELLED_BY, label);
            atk_object_add_relationship(label, ATK_RELATION_LABEL_FOR, accessible);
            g_object_set_data_full(G_OBJECT(accessible), kCaptionKey, g_strdup(name.utf8_str()), g_free);
            if (auto* combo = dynamic_cast<wxComboBox*>(window)) NameAfterItsText(combo, accessible);
            return;
        }
    }
    if (auto* arrows = dynamic_cast<CUpDownCtrl*>(window)) arrows->SetCaption(name);
    atk_object_set_name(accessible, name.utf8_str());
}

wxString GetAccessibleName(wxWindow* window) {
    AtkObject* accessible = AccessibleOf(window);
    if (!accessible) return wxString();
    if (const auto* caption = static_cast<const char*>(g_object_get_data(G_OBJECT(accessible), kCaptionKey)))
        return wxString::FromUTF8(caption);
    const char* name = atk_object_get_name(accessible);
    return name ? wxString::FromUTF8(name) : wxString();
}

void SetCellAccessibleName(wxDataViewCtrl* list, unsigned row, unsigned column, const wxString& name,
                           const wxString& iconName) {
    GtkWidget* tree = list ? list->GtkGetTreeView() : nullptr;
    AtkObject* table = tree ? gtk_widget_get_accessible(tree) : nullptr;
    if (!table || !ATK_IS_TABLE(table)) return;
    AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), int(row), int(column));
    if (!cell) return;
    atk_object_set_name(cell, name.utf8_str());
    for (int i = 0; i < atk_object_get_n_accessible_children(cell); ++i) {
        AtkObject* part = atk_object_ref_accessible_child(cell, i);
        if (part && ATK_IS_IMAGE(part)) atk_object_set_name(part, iconName.utf8_str());
        if (part) g_object_unref(part);
    }
    g_object_unref(cell);
}

} // namespace qv
