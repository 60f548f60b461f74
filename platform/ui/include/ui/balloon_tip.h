#pragma once

#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/font.h>
#include <wx/popupwin.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include <vector>

#include "ui/balloon_tip_model.h"

class wxStaticText;

namespace qv {

// A balloon-shaped popup that points with its tail at a spot on a control and shows a small icon,
// a bold one-line title and a word-wrapped message in the tooltip colours. It closes after its
// time-out or at the mouse events its options name, in any window of the program; while it holds
// the mouse (options that close on a release, nobody else holding it) the closing click reaches
// nothing beneath. It follows its control when the control's dialog lays it out anew, closes when
// the control is hidden (with the page or area it lies in), and with BALLOON_DELETE_ON_CLOSE it
// deletes itself once closed.
//
// It draws its frame and tail itself; title and message are child labels, so they can be read.
// There is no fading: appearing and disappearing are immediate.
class CBalloonHelpWnd : public wxPopupWindow {
public:
    CBalloonHelpWnd();
    ~CBalloonHelpWnd() override;

    // Makes the window beside the anchor (in client coordinates of `anchorWindow`, or of the
    // screen without one), starts the time-out and shows it. False when it has no top-level window
    // to belong to or the window cannot be made; nothing is shown then. `link` is kept and has no
    // effect.
    bool CreateBalloon(const wxString& title, const wxString& text, const wxPoint& anchor,
                       BalloonOptions options, wxWindow* anchorWindow, const wxString& link,
                       unsigned timeoutMs);

    void SetAnchorPoint(const wxPoint& anchor, wxWindow* anchorWindow = nullptr);
    // 0 stops the time-out.
    void SetTimeout(unsigned timeoutMs);
    // The icon drawn left of the title, scaled to width × height on the balloon's background.
    void SetIconScaled(const wxBitmap& icon, int width, int height);
    // The icon as it is; pixels of the `transparent` colour are left out.
    void SetIconBitmap(const wxBitmap& bitmap, const wxColour& transparent);

    // Hides the window; with BALLOON_DELETE_ON_CLOSE it then deletes itself.
    void HideBalloon();

    const BalloonLayout& Layout() const { return m_layout; }
    BalloonOptions Options() const { return m_options; }

private:
    class MouseWatch;
    friend class MouseWatch;

    void PositionWindow();
    void ShowBalloon();
    void RequestClose();
    // Sees a mouse event of any window of the program; true when the event must go no further.
    bool OnProgramMouse(BalloonMouse event);
    BalloonRect WorkAreaAt(const wxPoint& screenPoint) const;
    wxPoint AnchorScreenPoint() const;
    void WatchAnchorWindow(wxWindow* anchorWindow);
    void OnPaint(wxPaintEvent& event);
    void OnTimer(wxTimerEvent& event);
    void OnOwnerSize(wxSizeEvent& event);
    void OnOwnerMove(wxMoveEvent& event);
    void OnAnchorShow(wxShowEvent& event);

    BalloonOptions m_options = 0;
    unsigned m_timeoutMs = 0;
    wxTimer m_timer;
    wxString m_title;
    wxString m_content;
    wxString m_link;
    wxWeakRef<wxWindow> m_anchorWindow;
    wxPoint m_anchorPoint;
    wxWeakRef<wxWindow> m_watchedOwner; // the anchor's top-level window, whose moves we follow
    wxPoint m_ownerPosition;
    // The anchor and the areas it lies in below its top-level window: hiding any of them hides it.
    std::vector<wxWeakRef<wxWindow>> m_anchorChain;
    wxBitmap m_icon;
    wxFont m_titleFont;
    wxFont m_contentFont;
    wxColour m_background;
    wxColour m_textColor;
    wxStaticText* m_titleLabel = nullptr;
    wxStaticText* m_contentLabel = nullptr;
    BalloonLayout m_layout;
    std::vector<BalloonRun> m_frame;
    wxPoint m_cursorStart;
    int m_hoverTolerance = kBalloonHoverTolerance;
    bool m_watchingMouse = false;
    bool m_holdsMouse = false;
    bool m_closing = false;
};

// Shows a balloon and forgets it: with `icon` (wxART_ERROR and the like; empty for none) at the
// small-icon size, deleting itself when it closes. A balloon that cannot be made is dropped.
void ShowBalloonTip(const wxString& title, const wxString& text, const wxPoint& anchor, const wxArtID& icon,
                    BalloonOptions options, wxWindow* anchorWindow, const wxString& link, unsigned timeoutMs);

} // namespace qv
