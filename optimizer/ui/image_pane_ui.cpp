#include "optimizer/image_pane_ui.h"

#include <wx/notebook.h>

#include "optimizer/optimizer_texts.h"
#include "optimizer/optimizer_texts_ui.h"
#include "ui/accessible_name.h"
#include "ui/busy_cursor.h"
#include "ui/id_table.h"
#include "ui/image_view.h"
#include "ui/keyboard_focus.h"

namespace qv {

namespace {

constexpr int kViewId = 100, kTabsId = 101, kOriginalPageId = 102, kOptimizedPageId = 103;
constexpr int kMinimumSide = 100;

} // namespace

CImagePaneWnd::CImagePaneWnd(wxWindow* parent, wxWindowID id, ImagePane& model)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxCLIP_CHILDREN | wxTAB_TRAVERSAL),
      m_model(model) {
    m_view = new CImageView(this, ToWindowId(kViewId));
    SetAccessibleName(m_view, wxString::FromUTF8("Bild"));
    m_tabs = new wxNotebook(this, ToWindowId(kTabsId), wxDefaultPosition, wxDefaultSize,
                            wxNB_BOTTOM | wxCLIP_CHILDREN);
    m_originalPage = new CImageTabPage(m_tabs, ToWindowId(kOriginalPageId));
    m_optimizedPage = new CImageTabPage(m_tabs, ToWindowId(kOptimizedPageId));
    m_originalPage->SetView(m_view);
    m_optimizedPage->SetView(m_view);
    m_tabs->AddPage(m_originalPage, OptimizerStrings().Get(kStringOriginalTab), true);
    m_tabs->AddPage(m_optimizedPage, OptimizerStrings().Get(kStringOptimizedTab), false);
    // The one view lies in the selected page; zoom and fit stay the same on both tabs.
    m_originalPage->TakeView();
    Bind(wxEVT_SIZE, &CImagePaneWnd::OnSizeEvent, this);
    m_tabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CImagePaneWnd::OnPageChanged, this);
}

CImagePaneWnd::~CImagePaneWnd() {
    // The children go after this body: nothing they send may reach the model any more.
    m_tabs->Unbind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CImagePaneWnd::OnPageChanged, this);
}

bool CImagePaneWnd::GetMinimumSize(wxSize& size) const {
    size = wxSize(kMinimumSide, kMinimumSide);
    return true;
}

// The model has switched already; the notebook follows without an event of its own. wx's notebook
// gives the keyboard to the page it selects, before the view lies in it, where the keyboard would
// then rest on a stop a user cannot see: it goes back where it was, and to the view where it was
// on the page the view has left.
void CImagePaneWnd::SelectTab(ImageTab tab) {
    CKeyboardFocusKeeper keyboard(this);
    const int index = int(tab);
    if (m_tabs->GetSelection() != index) m_tabs->ChangeSelection(size_t(index));
    Page(tab).TakeView();
    if (!keyboard.Restore()) m_view->SetFocus();
}

void CImagePaneWnd::ShowImage(const CxImage* image) {
    if (image && image->HasPixels())
        m_view->SetImage(image);
    else
        m_view->ClearImage();
}

void CImagePaneWnd::Busy(bool busy) {
    if (busy)
        BeginBusyCursor();
    else
        EndBusyCursor();
}

void CImagePaneWnd::MarkModified() {
    if (m_outer) m_outer->MarkModified();
}

void CImagePaneWnd::OnSizeEvent(wxSizeEvent& event) {
    event.Skip();
    m_tabs->SetSize(wxRect(GetClientSize()));
}

// The user chose a tab: the model decides what it shows.
void CImagePaneWnd::OnPageChanged(wxBookCtrlEvent& event) {
    event.Skip();
    if (m_tabs->GetSelection() != int(ImageTab::Original))
        m_model.ShowOptimizedTab();
    else
        m_model.ShowOriginalTab();
    Page(m_model.SelectedTab()).TakeView();
}

} // namespace qv
