#include <wx/settings.h>

#include "optimizer/image_pane_ui.h"
#include "ui/image_view.h"

namespace qv {

CImageTabPage::CImageTabPage(wxWindow* parent, wxWindowID id) {
    Create(parent, id);
}

bool CImageTabPage::Create(wxWindow* parent, wxWindowID id) {
    // Visible as a window: the notebook itself shows only the selected page (GTK shows no tab
    // for a hidden page).
    if (!wxPanel::Create(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL))
        return false;
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_SIZE, &CImageTabPage::OnSizeEvent, this);
    return true;
}

bool CImageTabPage::SetView(CImageView* view) {
    m_view = view;
    return true;
}

void CImageTabPage::TakeView() {
    if (!m_view) return;
    if (!HoldsView()) m_view->Reparent(this);
    FitView();
}

bool CImageTabPage::HoldsView() const {
    return m_view && m_view->GetParent() == this;
}

void CImageTabPage::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    FitView();
}

// Only while the view lies in this page: the other page's size is none of its business.
void CImageTabPage::FitView() {
    if (HoldsView()) m_view->SetSize(wxRect(GetClientSize()));
}

} // namespace qv
