#pragma once

#include <wx/window.h>

#include "ui/zoom_view_model.h"

class wxDC;
class wxMenu;

namespace qv {

// The zoomable scroll window: a child window that shows content of a given size at 10 % to
// 1000 %, with scroll bars, keys, wheel and the zoom context menu. It paints no content itself;
// a derived view paints into the area that FillOutsideRect leaves free and finds its content's
// place through Model(). All arithmetic lives in the ZoomViewModel; this class only feeds it the
// window's facts and input and carries its decisions back into bars, positions and repaints.
//
// GTK's overlay scroll bars take no client space, so the bars' sizes would not match the client
// area; programs that show this window run with GTK_OVERLAY_SCROLLING=0.
class COXScrollWnd : public wxWindow {
public:
    COXScrollWnd() = default;
    COXScrollWnd(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "COXScrollWnd");
    // The scroll bars, key input and full repaint on resize are added to `style`. False when
    // the window cannot be made or InitWindow refuses.
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "COXScrollWnd");

    // Content size, page and line amounts in content pixels (0: the model's defaults).
    void SetScrollSizes(int mappingMode, const wxSize& content, const wxSize& page = wxSize(0, 0),
                        const wxSize& line = wxSize(0, 0));
    // Returns the previous level; the window repaints once at the end.
    int SetZoomLevel(int level, ZoomAnchor anchor);
    int GetZoomLevel() const { return m_model.GetZoomLevel(); }
    int FitToWindow();
    bool IsAlwaysFit() const { return m_model.IsAlwaysFit(); }
    void ToggleAlwaysFit();
    void SetDefaultZoomAnchor(ZoomAnchor anchor) { m_model.SetDefaultZoomAnchor(anchor); }
    // Stores the alignment and redraws at once.
    void SetContentAlignment(ContentAlignment alignment);

    const ZoomViewModel& Model() const { return m_model; }

    // Paints the client area outside the content with `brush` (none: not at all) and the
    // one-pixel frame around the content in black.
    virtual void FillOutsideRect(wxDC& dc, const wxBrush* brush);

protected:
    // Called once the window exists; false makes Create fail.
    virtual bool InitWindow() { return true; }
    // Sees the built context menu before it is shown at `position` (screen, or wxDefaultPosition
    // from the keyboard); the menu is shown only when this returns true.
    virtual bool PrepareContextMenu(wxMenu& menu, const wxPoint& position);
    virtual bool OnScroll(int hCode, int vCode, int thumb, bool doScroll);
    virtual bool OnScrollBy(int dx, int dy, bool doScroll);
    // True when the key scrolls; the press is then consumed.
    virtual bool OnScrollKey(const wxKeyEvent& event);

    // Carries the model's pending decisions into the window: bars, then one repaint.
    void ApplyEffects();

private:
    void SyncBars();
    ZoomSize ClientSizeBesideBars() const;
    void OnSizeEvent(wxSizeEvent& event);
    void OnScrollEvent(wxScrollWinEvent& event);
    void OnKeyDownEvent(wxKeyEvent& event);
    void OnWheelEvent(wxMouseEvent& event);
    void OnMouseDownEvent(wxMouseEvent& event);
    void OnContextMenuEvent(wxContextMenuEvent& event);
    void OnZoomMenuCommand(wxCommandEvent& event);

    ZoomViewModel m_model;
    bool m_applying = false;
    int m_barWidth = 0;       // of a vertical bar
    int m_barHeight = 0;      // of a horizontal bar
    int m_wheelRemainder = 0; // wheel rotation not yet worth a notch (touchpads send fractions)

    wxDECLARE_DYNAMIC_CLASS(COXScrollWnd);
};

} // namespace qv
