/*
 * Shows a borderless, always-on-top splash frame with a picture, which closes itself after a fixed
 * delay. The constructor produces the picture once from a picture source, by default
 * DrawSplashPicture. If the source fails, the image data is freed and painting draws nothing.
 * ShowCentred sizes the frame to the picture at the position SplashPosition computes for the
 * screen. Each paint prepares the picture for the display depth, then draws it inside a black
 * one-pixel frame.
 */
#include "optimizer/splash_picture_ui.h"

#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/gdicmn.h>

#include "optimizer/splash_picture.h"
#include "ui/image_draw.h"

namespace qv {

CSplashWnd::CSplashWnd(int displayBits, PictureSource source)
    : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(0, 0),
              wxFRAME_TOOL_WINDOW | wxSTAY_ON_TOP | wxFRAME_NO_TASKBAR | wxBORDER_NONE),
      m_image(FORMAT_UNKNOWN), m_displayBits(displayBits < 0 ? wxDisplayDepth() : displayBits),
      m_timer(this) {
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!source) source = DrawSplashPicture;
    if (!source(m_image)) m_image.FreeData();
    Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
        wxPaintDC dc(this);
        PaintOn(dc);
    });
    Bind(wxEVT_TIMER, &CSplashWnd::OnTimer, this);
    m_timer.StartOnce(kCloseDelayMs);
}

wxRect CSplashWnd::GetImageRect() const {
    return wxRect(0, 0, m_image.Width(), m_image.Height());
}

void CSplashWnd::ShowCentred(const wxSize& screen) {
    const wxRect picture = GetImageRect();
    const SplashPoint at = SplashPosition(screen.x, screen.y, picture.width, picture.height);
    SetSize(at.x, at.y, picture.width, picture.height);
    Show();
    Update();
}

void CSplashWnd::PaintOn(wxDC& dc) {
    const wxSize size = GetSize();
    // Draws nothing before the frame has a size, or when there is no picture.
    if (size.x <= 0 || size.y <= 0 || !m_image.HasPixels()) return;
    PrepareSplashForDisplay(m_image, m_displayBits);
    // The one-pixel border (filled, as a drawn line would be smoothed over two pixels); the client
    // area inside it starts at (1, 1), and the picture covers all of it.
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxBLACK_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    DrawImagePart(dc, m_image, 100, wxPoint(1, 1), wxRect(1, 1, size.x - 2, size.y - 2));
}

void CSplashWnd::OnTimer(wxTimerEvent&) {
    // Close(true) closes the frame without a veto.
    m_timer.Stop();
    Close(true);
}

CSplashWnd* ShowSplashWindow() {
    // Nothing here deletes the frame; the timer's Close ends it.
    auto* splash = new CSplashWnd();
    splash->ShowCentred(wxDisplay(0u).GetGeometry().GetSize());
    return splash;
}

} // namespace qv
