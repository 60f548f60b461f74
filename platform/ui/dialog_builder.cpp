#include "ui/dialog_builder.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <algorithm>

#include "ui/grown_row_model.h"
#include "ui/id_table.h"
#include "ui/text_fit.h"
#include "ui/up_down.h"

namespace qv {

namespace {

wxArrayString Items(const wxString& text) {
    return text.empty() ? wxArrayString() : wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY);
}

wxWindow* MakeControl(wxWindow* parent, const ControlSpec& spec, int windowId, const wxPoint& at,
                      const wxSize& size) {
    const wxString text = wxString::FromUTF8(spec.text ? spec.text : "");
    switch (spec.kind) {
    case ControlKind::Static:
        return new wxStaticText(parent, windowId, text, at, size, spec.style);
    case ControlKind::GroupBox:
        return new wxStaticBox(parent, windowId, text, at, size, spec.style);
    case ControlKind::Button:
        return new wxButton(parent, windowId, text, at, size, spec.style);
    case ControlKind::DefaultButton: {
        auto* button = new wxButton(parent, windowId, text, at, size, spec.style);
        button->SetDefault();
        return button;
    }
    case ControlKind::CheckBox:
        return new wxCheckBox(parent, windowId, text, at, size, spec.style);
    case ControlKind::Edit:
        return new wxTextCtrl(parent, windowId, text, at, size, spec.style);
    // A drop-down's height in the table counts its open list; the closed control takes its own.
    case ControlKind::DropDownList:
        return new wxChoice(parent, windowId, at, wxSize(size.x, -1), Items(text), spec.style);
    case ControlKind::ComboBox:
        return new wxComboBox(parent, windowId, wxEmptyString, at, wxSize(size.x, -1), Items(text),
                              spec.style | wxCB_DROPDOWN);
    case ControlKind::HorizontalLine:
        return new wxStaticLine(parent, windowId, at, wxSize(size.x, -1), wxLI_HORIZONTAL | spec.style);
    case ControlKind::Area:
        return new wxPanel(parent, windowId, at, size, spec.style);
    // The table's text of these three is a placeholder name, never shown.
    case ControlKind::UpDown:
        return new CUpDownCtrl(parent, windowId, at, size, spec.style);
    case ControlKind::Trackbar:
        return new wxSlider(parent, windowId, 0, 0, 100, at, size,
                            wxSL_HORIZONTAL | wxSL_AUTOTICKS | spec.style);
    case ControlKind::TabControl:
        return new wxNotebook(parent, windowId, at, size, spec.style);
    }
    return nullptr;
}

// This platform's font and theme are larger than the ones the tables were drawn for: a control
// whose text would be cut grows until it shows it whole. A label grows away from the edge it is
// read from (a right-aligned one to the left, up to the parent's edge; a centred one both ways), any other
// control to the right, or to the left where the parent's edge stops it; a label that needs more lines grows
// downwards.
void GrowToItsText(wxWindow* control, const ControlSpec& spec, const wxSize& parentSize) {
    const wxSize needed = TextNeeds(control);
    if (needed == wxDefaultSize) return;
    wxRect rect = control->GetRect();
    if (needed.x > rect.width) {
        const int growth = needed.x - rect.width;
        const bool label = spec.kind == ControlKind::Static;
        if (label && (spec.style & wxALIGN_RIGHT)) {
            // Its right edge stays where the text is read from, up to the parent's left edge.
            const int grown = std::min(needed.x, rect.GetRight() + 1);
            rect.x = rect.GetRight() + 1 - grown;
            rect.width = grown;
        } else {
            int leftward = label && (spec.style & wxALIGN_CENTRE_HORIZONTAL) ? growth / 2 : 0;
            // What the parent's right edge leaves no room for goes to the left (a parent not yet
            // sized for its table sets no edge).
            if (parentSize.x > rect.GetRight())
                leftward = std::max(leftward, rect.GetRight() + 1 + growth - leftward - parentSize.x);
            leftward = std::clamp(leftward, 0, rect.x);
            rect.x -= leftward;
            rect.width = needed.x;
        }
    }
    if (spec.kind == ControlKind::Static && needed.y > rect.height) rect.height = needed.y;
    if (rect != control->GetRect()) control->SetSize(rect);
}

UiRect UiRectOf(const wxRect& rect) {
    return {rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
}

} // namespace

std::shared_ptr<CDialogControls> CDialogControls::Build(wxWindow* parent,
                                                        const std::vector<ControlSpec>& table) {
    auto controls = std::make_shared<CDialogControls>();
    controls->m_parent = parent;
    const wxSize client = parent->GetClientSize();
    controls->m_layout.Reset(client.x, client.y);
    std::vector<GrownControl> places;
    for (const ControlSpec& spec : table) {
        const wxPoint at = parent->ConvertDialogToPixels(wxPoint(spec.x, spec.y));
        const wxSize size = parent->ConvertDialogToPixels(wxSize(spec.width, spec.height));
        const int windowId = ToWindowId(spec.id);
        wxWindow* control =
            MakeControl(parent, spec, windowId == kNoWindowId ? wxID_ANY : windowId, at, size);
        const wxRect made = control->GetRect();
        GrowToItsText(control, spec, client);
        const bool movable = spec.kind != ControlKind::GroupBox && spec.kind != ControlKind::Area &&
                             spec.kind != ControlKind::TabControl && spec.kind != ControlKind::HorizontalLine;
        places.push_back(
            {UiRectOf(made), UiRectOf(control->GetRect()), movable, spec.kind == ControlKind::Edit});
        controls->m_controls.push_back(control);
        controls->m_ids.push_back(spec.id);
    }
    // Neighbours pushed aside keep at least the space of two dialog units between them.
    const int gap = parent->ConvertDialogToPixels(wxSize(2, 0)).x;
    PushAsideGrownNeighbours(places, gap);
    // ... and what grew to the parent's right edge keeps the dialog's margin of seven dialog units
    // where its row has room (a parent not yet sized for its table sets no edge).
    if (client.x > 0) KeepRightMargins(places, client.x, parent->ConvertDialogToPixels(wxSize(7, 0)).x, gap);
    for (size_t i = 0; i < places.size(); ++i) {
        const UiRect& r = places[i].grown;
        const wxRect place(r.left, r.top, r.Width(), r.Height());
        if (place != controls->m_controls[i]->GetRect()) controls->m_controls[i]->SetSize(place);
        controls->m_layout.Add({r.left, r.top, r.right, r.bottom}, table[i].anchor);
    }
    // The handler lives as long as the parent and keeps the table's record alive with it.
    parent->Bind(wxEVT_SIZE, [controls](wxSizeEvent& event) {
        controls->Relayout();
        event.Skip();
    });
    return controls;
}

wxWindow* CDialogControls::Control(int id) const {
    for (size_t i = 0; i < m_ids.size(); ++i)
        if (m_ids[i] == id && id != -1) return m_controls[i];
    return nullptr;
}

void CDialogControls::Relayout() {
    const wxSize client = m_parent->GetClientSize();
    const std::vector<AnchorRect> places = m_layout.Layout(client.x, client.y);
    for (size_t i = 0; i < places.size(); ++i)
        m_controls[i]->SetSize(places[i].left, places[i].top, places[i].Width(), places[i].Height());
}

} // namespace qv
