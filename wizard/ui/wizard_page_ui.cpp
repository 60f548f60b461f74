/*
 * Gives every wizard page a shared base panel and two layout helpers. Each page starts at a fixed
 * size in dialog units, may build its controls from a table, and starts disabled until the dialog
 * picks it. HoldsTabStops tells whether a window tree holds any control the keyboard can reach,
 * and the page uses it to tell Tab whether to enter. KeepOnPlace keeps a window on a table area
 * when its parent resizes.
 */
#include "wizard/wizard_page_ui.h"

#include "ui/id_table.h"

namespace qv {

namespace {
constexpr int kPageWidth = 331, kPageHeight = 157; // dialog units
}

CWizardPage::CWizardPage(wxWindow* parent, int dialogId, const std::vector<ControlSpec>& table)
    : wxPanel(parent, ToWindowId(dialogId), wxDefaultPosition, wxDefaultSize,
              wxTAB_TRAVERSAL | wxCLIP_CHILDREN),
      m_dialogId(dialogId) {
    // Only the starting size: the dialog later sets each page to its page area.
    SetSize(ConvertDialogToPixels(wxSize(kPageWidth, kPageHeight)));
    // With an empty table, no control set is built.
    if (!table.empty()) m_controls = CDialogControls::Build(this, table);
    Enable(false);
}

bool CWizardPage::AcceptsFocusFromKeyboard() const {
    return HoldsTabStops(this);
}

// Panels are searched recursively, because a panel only counts if something inside it takes focus;
// top-level children are skipped.
bool HoldsTabStops(const wxWindow* window) {
    for (const wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        const bool area = dynamic_cast<const wxPanel*>(child) != nullptr;
        if (area ? HoldsTabStops(child) : child->AcceptsFocusFromKeyboard()) return true;
    }
    return false;
}

void KeepOnPlace(wxWindow* parent, const std::shared_ptr<CDialogControls>& controls, int placeId,
                 wxWindow* window) {
    wxWindow* place = controls->Control(placeId);
    // Checked only in debug builds.
    wxASSERT_MSG(place, "the table has no such place");
    window->SetSize(place->GetRect());
    // The table's own handler may run after this one: lay the table out first.
    parent->Bind(wxEVT_SIZE, [controls, place, window](wxSizeEvent& event) {
        controls->Relayout();
        window->SetSize(place->GetRect());
        event.Skip();
    });
}

} // namespace qv
