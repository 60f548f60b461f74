#include "ui/text_fit.h"

#include <gtk/gtk.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/hyperlink.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>

namespace qv {

namespace {

GtkWidget* WidgetOf(const wxWindow* control) {
    return control ? GTK_WIDGET(control->GetHandle()) : nullptr;
}

// While it is measured, the widget is shown and free of the size wx requested for it: GTK
// measures a hidden widget as empty and never below its size request.
class CMeasuring {
public:
    explicit CMeasuring(GtkWidget* widget) : m_widget(widget), m_hidden(!gtk_widget_get_visible(widget)) {
        gtk_widget_get_size_request(widget, &m_width, &m_height);
        gtk_widget_set_size_request(widget, -1, -1);
        if (m_hidden) gtk_widget_set_visible(widget, TRUE);
    }
    ~CMeasuring() {
        if (m_hidden) gtk_widget_set_visible(m_widget, FALSE);
        gtk_widget_set_size_request(m_widget, m_width, m_height);
    }
    CMeasuring(const CMeasuring&) = delete;
    CMeasuring& operator=(const CMeasuring&) = delete;

private:
    GtkWidget* m_widget;
    bool m_hidden;
    int m_width = -1, m_height = -1;
};

// GTK's own natural size of the widget: what it asks for to show all it holds.
wxSize NaturalSize(GtkWidget* widget) {
    const CMeasuring measuring(widget);
    int minimum = 0, width = 0, height = 0;
    gtk_widget_get_preferred_width(widget, &minimum, &width);
    gtk_widget_get_preferred_height(widget, &minimum, &height);
    return wxSize(width, height);
}

// A label needs its lines at their natural width; one that wraps may instead take more lines,
// as far as the height it has holds them.
wxSize LabelNeeds(GtkWidget* label, const wxSize& given) {
    const wxSize natural = NaturalSize(label);
    if (natural.x <= given.x || !gtk_label_get_line_wrap(GTK_LABEL(label))) return natural;
    const CMeasuring measuring(label);
    int narrowest = 0, widest = 0, minimum = 0, height = 0;
    gtk_widget_get_preferred_width(label, &narrowest, &widest);
    gtk_widget_get_preferred_height_for_width(label, std::max(narrowest, given.x), &minimum, &height);
    return height <= given.y ? wxSize(std::max(narrowest, given.x), height) : natural;
}

// The longest item of a list to pick from.
wxString LongestItem(const wxWindow* control, const wxItemContainerImmutable& items) {
    wxClientDC dc(const_cast<wxWindow*>(control));
    dc.SetFont(control->GetFont());
    wxString longest;
    int widest = -1;
    for (unsigned i = 0; i < items.GetCount(); ++i) {
        const int width = dc.GetTextExtent(items.GetString(i)).x;
        if (width > widest) {
            widest = width;
            longest = items.GetString(i);
        }
    }
    return longest;
}

wxString ShownText(const wxWindow* control) {
    if (auto* items = dynamic_cast<const wxItemContainerImmutable*>(control))
        return LongestItem(control, *items);
    return wxControl::RemoveMnemonics(control->GetLabel());
}

} // namespace

wxSize TextNeeds(const wxWindow* control) {
    GtkWidget* widget = WidgetOf(control);
    if (!widget || control->IsTopLevel() || ShownText(control).empty()) return wxDefaultSize;
    if (dynamic_cast<const wxStaticText*>(control) && GTK_IS_LABEL(widget))
        return LabelNeeds(widget, control->GetSize());
    // A list shows its chosen item in the closed control; its height is the toolkit's.
    if (dynamic_cast<const wxChoice*>(control) && GTK_IS_COMBO_BOX(widget))
        return wxSize(NaturalSize(widget).x, -1);
    if (auto* combo = dynamic_cast<const wxComboBox*>(control)) {
        wxClientDC dc(const_cast<wxComboBox*>(combo));
        dc.SetFont(combo->GetFont());
        const int text = dc.GetTextExtent(ShownText(combo)).x;
        return wxSize(const_cast<wxComboBox*>(combo)->GetSizeFromTextSize(text).x, -1);
    }
    // A button's frame may be lower than the toolkit would make it, as long as its caption's
    // line fits.
    const bool button = dynamic_cast<const wxButton*>(control) || dynamic_cast<const wxCheckBox*>(control) ||
                        dynamic_cast<const wxRadioButton*>(control) ||
                        dynamic_cast<const wxHyperlinkCtrl*>(control);
    if (button && GTK_IS_BIN(widget)) {
        GtkWidget* caption = gtk_bin_get_child(GTK_BIN(widget));
        const int line = caption && GTK_IS_LABEL(caption) ? NaturalSize(caption).y : 0;
        return wxSize(NaturalSize(widget).x, line);
    }
    if (dynamic_cast<const wxStaticBox*>(control) && GTK_IS_FRAME(widget)) {
        GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(widget));
        return wxSize(NaturalSize(widget).x, caption ? NaturalSize(caption).y : 0);
    }
    return wxDefaultSize;
}

int ColumnHeaderNeeds(const wxDataViewColumn* column) {
    auto* tree = column ? reinterpret_cast<GtkTreeViewColumn*>(column->GetGtkHandle()) : nullptr;
    GtkWidget* header = tree ? gtk_tree_view_column_get_button(tree) : nullptr;
    return header ? NaturalSize(header).x : 0;
}

std::vector<CutText> FindCutTexts(const wxWindow* top) {
    std::vector<CutText> cut;
    if (!top) return cut;
    const wxSize needed = TextNeeds(top);
    const wxSize given = top->GetSize();
    if (needed != wxDefaultSize && (needed.x > given.x || needed.y > given.y))
        cut.push_back({top, ShownText(top), needed, given});
    // A list of rows: each column as wide as its header's title needs.
    if (auto* list = dynamic_cast<const wxDataViewCtrl*>(top))
        for (unsigned i = 0; i < list->GetColumnCount(); ++i) {
            const wxDataViewColumn* column = list->GetColumn(i);
            const int width = ColumnHeaderNeeds(column);
            // A list not yet on the screen has only the width it was given.
            int given = column->GetWidth();
            if (given <= 0)
                given = gtk_tree_view_column_get_fixed_width(GTK_TREE_VIEW_COLUMN(column->GetGtkHandle()));
            if (width > given) cut.push_back({top, column->GetTitle(), wxSize(width, -1), wxSize(given, -1)});
        }
    for (const wxWindow* child : top->GetChildren()) {
        if (child->IsTopLevel()) continue;
        const std::vector<CutText> below = FindCutTexts(child);
        cut.insert(cut.end(), below.begin(), below.end());
    }
    return cut;
}

} // namespace qv
