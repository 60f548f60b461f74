#pragma once

#include <wx/panel.h>

#include "optimizer/image_pane.h"

class wxBookCtrlEvent;
class wxNotebook;

namespace qv {

class CImageView;

// The empty page of one image tab. It only keeps the shared view filling it while the view lies
// in it; the pane moves the view into whichever page is selected.
class CImageTabPage : public wxPanel {
public:
    CImageTabPage() = default;
    CImageTabPage(wxWindow* parent, wxWindowID id);
    bool Create(wxWindow* parent, wxWindowID id);

    // The view this page keeps sized (not owned); always true.
    bool SetView(CImageView* view);
    // Moves the view into this page and makes it fill the page.
    void TakeView();
    bool HoldsView() const;

private:
    void OnSizeEvent(wxSizeEvent& event);
    void FitView();

    CImageView* m_view = nullptr;
};

// The optimizer's image pane: the model's three images shown on the tabs "Original" (the working
// image) and "Optimiert" (the optimized image) through one zoomable view. Everything the pane
// decides is the model's; this window only carries the model's tab and image into the controls,
// and the user's tab choice back. The document that owns the model passes the model's reports on
// to this window; the modified marker goes on to the outer sink.
class CImagePaneWnd : public wxPanel, public ImagePaneSink {
public:
    // `model` must outlive the window.
    CImagePaneWnd(wxWindow* parent, wxWindowID id, ImagePane& model);
    ~CImagePaneWnd() override;

    // Hears the modified marker (none: nobody hears it).
    void SetOuterSink(ImagePaneSink* sink) { m_outer = sink; }

    // The smallest size the pane is usable at; always true.
    bool GetMinimumSize(wxSize& size) const;

    ImagePane& Model() { return m_model; }
    const ImagePane& Model() const { return m_model; }
    CImageView& View() { return *m_view; }
    wxNotebook& Tabs() { return *m_tabs; }
    CImageTabPage& Page(ImageTab tab) {
        return tab == ImageTab::Original ? *m_originalPage : *m_optimizedPage;
    }

    // ImagePaneSink: what the pane shows itself.
    void SelectTab(ImageTab tab) override;
    void ShowImage(const CxImage* image) override;
    // The wait cursor over every window of the program while the document works: the one place
    // where its long steps and the workspace's reach the windows.
    void Busy(bool busy) override;
    // ImagePaneSink: passed on to the outer sink.
    void MarkModified() override;

private:
    void OnSizeEvent(wxSizeEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

    ImagePane& m_model;
    ImagePaneSink* m_outer = nullptr;
    CImageView* m_view = nullptr;
    CImageTabPage* m_optimizedPage = nullptr;
    CImageTabPage* m_originalPage = nullptr;
    wxNotebook* m_tabs = nullptr;
};

} // namespace qv
