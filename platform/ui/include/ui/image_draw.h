#pragma once

#include <wx/gdicmn.h>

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

} // namespace qv
