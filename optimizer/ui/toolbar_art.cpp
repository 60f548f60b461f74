/*
 * Returns a 24 by 24 toolbar bitmap. The art provider's bitmap is used when it has exactly that
 * size. Otherwise a sheet in the given colour with a folded corner is drawn here, and white is
 * masked out as transparent.
 */
#include "toolbar_art.h"

#include <wx/dcmemory.h>

namespace qv {

namespace {
constexpr int kSide = 24;
}

wxBitmap ToolbarImage(const wxArtID& art, const wxColour& color) {
    wxBitmap themed = wxArtProvider::GetBitmap(art, wxART_TOOLBAR, wxSize(kSide, kSide));
    // A themed bitmap of any other size is not used, so every tool keeps the same size.
    if (themed.IsOk() && themed.GetWidth() == kSide && themed.GetHeight() == kSide) return themed;
    // A sheet with a folded corner in the command's colour.
    wxBitmap drawn(kSide, kSide, 32);
    drawn.UseAlpha();
    {
        // The DC lets go of the bitmap at the end of this block, before the bitmap is converted.
        wxMemoryDC dc(drawn);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(wxPen(color.ChangeLightness(60)));
        dc.SetBrush(wxBrush(color));
        const wxPoint sheet[] = {{4, 2}, {15, 2}, {20, 7}, {20, 21}, {4, 21}};
        dc.DrawPolygon(5, sheet);
        dc.SetBrush(*wxWHITE_BRUSH);
        const wxPoint corner[] = {{15, 2}, {15, 7}, {20, 7}};
        dc.DrawPolygon(3, corner);
    }
    wxImage image = drawn.ConvertToImage();
    // The mask makes white transparent: both the background and the folded corner's white fill.
    image.SetMaskColour(255, 255, 255);
    return wxBitmap(image);
}

} // namespace qv
