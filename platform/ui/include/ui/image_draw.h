#pragma once

#include <wx/bitmap.h>
#include <wx/gdicmn.h>

#include <cstdint>
#include <vector>

#include "ui/image_draw_model.h"

class CxImage;
class wxDC;

namespace qv {

// Paints the picture at `level` percent (10 to 1000) with its top-left corner at `origin`, in
// the device context's pixels, but only the part inside `clip`: just that part is converted and
// scaled, by the nearest pixel. A picture with an alpha plane is blended over what the context
// already holds. Returns false when there was nothing to paint or the picture has no pixels.
bool DrawImagePart(wxDC& dc, const CxImage& image, int level, const wxPoint& origin, const wxRect& clip);
// The same for a plan made elsewhere (a view whose own arithmetic maps window pixels to picture
// pixels): paints plan.target with the picture pixels plan.columns and plan.rows name.
bool DrawPlannedImage(wxDC& dc, const CxImage& image, const ImageDrawPlan& plan);

// What a view keeps between its paints: the native bitmap the visible part is converted and
// scaled into, written in place and drawn as it is. A repaint of the same size allocates
// nothing; only a change of size or of alpha makes a new bitmap.
class ImageDrawBuffer {
public:
    // As DrawPlannedImage, through the kept bitmap.
    bool Draw(wxDC& dc, const CxImage& image, const ImageDrawPlan& plan);
    // Lets the bitmap go (a view that shows nothing).
    void Release();

private:
    bool Fill(const CxImage& image, const ImageDrawPlan& plan);
    void DropDrawnSurface();

    wxBitmap m_bitmap;
    std::vector<uint8_t> m_span; // one picture row's visible part in RGB
};

} // namespace qv
