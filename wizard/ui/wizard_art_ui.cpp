/*
 * Draws the wizard's pictures in code: a banner that marks the current step among all steps, a
 * corner picture and the window icon. The corner picture and the icon use the same stack of three
 * small landscape pictures. BannerStep finds a banner's step from WizardPageOrder. Each bitmap is
 * drawn on white; the icon masks that white out.
 */
#include "wizard/wizard_art_ui.h"

#include <wx/dcmemory.h>

#include "wizard/wizard_frame.h"

namespace qv {

namespace {

const wxColour kInk(32, 74, 135);
const wxColour kSky(208, 226, 246);

// A framed picture: a sky, a hill and a sun, as an image file shows on screen.
void DrawPicture(wxDC& dc, const wxRect& r) {
    dc.SetPen(wxPen(kInk));
    dc.SetBrush(wxBrush(kSky));
    dc.DrawRectangle(r);
    dc.SetBrush(wxBrush(wxColour(250, 196, 60)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    // The sun's radius is an eighth of the width, at least 2: a 40-pixel-wide picture gets 5.
    const int sun = std::max(2, r.width / 8);
    dc.DrawCircle(r.x + r.width * 3 / 4, r.y + r.height / 3, sun);
    dc.SetBrush(wxBrush(wxColour(86, 150, 80)));
    // The hill runs from the bottom left up to two peaks at half height with a dip between them,
    // and closes along the bottom.
    const wxPoint hill[] = {{r.x + 1, r.GetBottom()},
                            {r.x + r.width / 3, r.y + r.height / 2},
                            {r.x + r.width * 2 / 3, r.GetBottom() - r.height / 6},
                            {r.GetRight(), r.y + r.height / 2},
                            {r.GetRight(), r.GetBottom()}};
    dc.DrawPolygon(5, hill);
}

// Three pictures fanned over each other inside `area`: many images handled at once.
void DrawPictureStack(wxDC& dc, const wxRect& area) {
    // For an area of 100 × 80: w = 62, h = 40, and the offsets are (0, 40), (19, 20) and (38, 0),
    // so the pictures climb from bottom left to top right, the last drawn on top.
    const int w = area.width * 5 / 8, h = area.height * 1 / 2;
    for (int i = 0; i < 3; ++i) {
        const int dx = (area.width - w) * i / 2, dy = (area.height - h) * (2 - i) / 2;
        DrawPicture(dc, wxRect(area.x + dx, area.y + dy, w, h));
    }
}

} // namespace

// The index of the first page in WizardPageOrder with this banner id, or -1 when none has it.
int BannerStep(int bannerId) {
    const auto& order = WizardPageOrder();
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].bannerId == bannerId) return int(i);
    return -1;
}

wxBitmap WizardBanner(int bannerId) {
    // An unknown banner id is drawn with the first step as the current one.
    const int step = std::max(0, BannerStep(bannerId));
    wxBitmap bitmap(kBannerWidth, kBannerHeight, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The seven steps of the wizard, joined by a line; the passed ones filled, the current one
    // larger.
    const int count = kWizardPageKinds, left = 24, gap = 44, y = kBannerHeight / 2;
    dc.SetPen(wxPen(kSky, 3));
    dc.DrawLine(left, y, left + gap * (count - 1), y);
    for (int i = 0; i < count; ++i) {
        dc.SetPen(wxPen(kInk, i == step ? 2 : 1));
        // Every step up to and including the current one is filled.
        dc.SetBrush(i <= step ? wxBrush(kInk) : *wxWHITE_BRUSH);
        dc.DrawCircle(left + gap * i, y, i == step ? 9 : 5);
    }
    // The bitmap is released from the memory DC before it is returned, so it is free for use
    // elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxBitmap WizardCornerArt() {
    wxBitmap bitmap(kCornerArtSize, kCornerArtSize, 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    // The stack keeps 6 pixels of white at the sides and 8 at top and bottom.
    DrawPictureStack(dc, wxRect(6, 8, kCornerArtSize - 12, kCornerArtSize - 16));
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

wxIcon WizardIcon() {
    wxBitmap bitmap(32, 32, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        DrawPictureStack(dc, wxRect(1, 3, 30, 26));
    }
    // White becomes transparent, so only the pictures show in the icon.
    bitmap.SetMask(new wxMask(bitmap, *wxWHITE));
    wxIcon icon;
    icon.CopyFromBitmap(bitmap);
    return icon;
}

} // namespace qv
