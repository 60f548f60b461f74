#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>

#include "imaging/ximage.h"

class wxDC;

namespace qv {

// The splash window: the program's picture in a top-most window with a thin border in the middle
// of the screen while the optimizer starts. It closes itself 2000 ms after the event loop has
// begun; nothing else (no click, no key) closes it. On a display with a 256-colour palette it
// draws the picture through the halftone table, reducing a deeper picture once, at the first
// paint.
class CSplashWnd : public wxFrame {
public:
    static constexpr int kCloseDelayMs = 2000;
    using PictureSource = std::function<bool(CxImage& picture)>;

    // `displayBits` is the display's depth (wxDisplayDepth() unless a test says otherwise);
    // `source` fills the picture (a picture it cannot give leaves the window empty, 0 x 0).
    explicit CSplashWnd(int displayBits = -1, PictureSource source = {});

    // The picture's rectangle at (0, 0); the window's outer size.
    wxRect GetImageRect() const;
    // Moves the window to the middle of a screen of this size, with the picture's size, and shows
    // and paints it at once.
    void ShowCentred(const wxSize& screen);

    // The picture as it stands (reduced after the first paint on a palette display).
    const CxImage& Image() const { return m_image; }
    wxTimer& CloseTimer() { return m_timer; }
    // Paints the window's content on `dc`, as a paint does: the border and the picture inside it
    // at client (0, 0), so its last two columns and rows lie under the border.
    void PaintOn(wxDC& dc);

private:
    void OnTimer(wxTimerEvent& event);

    CxImage m_image;
    int m_displayBits;
    wxTimer m_timer;
};

// Shows the splash picture over the screen's centre; it closes itself a little later, and start-up
// does not wait for it. The window is returned for start-up to keep it above the frame.
CSplashWnd* ShowSplashWindow();

} // namespace qv
