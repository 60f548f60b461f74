#include "ui/image_draw.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <vector>

#include "imaging/ximage.h"
#include "pixel_rows.h"
#include "ui/image_draw_model.h"

namespace qv {

bool DrawImagePart(wxDC& dc, const CxImage& image, int level, const wxPoint& origin, const wxRect& clip) {
    if (!image.HasPixels()) return false;
    return DrawPlannedImage(
        dc, image,
        PlanImageDraw({image.Width(), image.Height()}, level, {origin.x, origin.y},
                      {clip.GetLeft(), clip.GetTop(), clip.GetRight() + 1, clip.GetBottom() + 1}));
}

bool DrawPlannedImage(wxDC& dc, const CxImage& image, const ImageDrawPlan& plan) {
    const uint32_t bits = image.Bpp();
    if (!image.HasPixels() || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return false;
    if (plan.Empty()) return false;
    const int32_t height = image.Height();

    const int outWidth = plan.target.Width();
    const int outHeight = plan.target.Height();
    wxImage out(outWidth, outHeight, false);
    if (!out.IsOk()) return false;
    const bool alpha = image.HasAlpha();
    if (alpha) out.SetAlpha();

    // One source row's visible span, expanded once and reused for every painted row it feeds.
    const int first = plan.source.left;
    std::vector<uint8_t> span(size_t(plan.source.Width()) * 3);
    int spanRow = -1;
    uint8_t* rgb = out.GetData();
    uint8_t* outAlpha = alpha ? out.GetAlpha() : nullptr;
    for (int y = 0; y < outHeight; ++y) {
        const int sourceRow = plan.rows[size_t(y)];
        // Memory row 0 is the bottom picture row.
        const int32_t memoryRow = height - 1 - sourceRow;
        if (sourceRow != spanRow) {
            ExpandRow(image, image.PixelRowAt(memoryRow), first, plan.source.Width(), span.data());
            spanRow = sourceRow;
        }
        uint8_t* line = rgb + size_t(y) * size_t(outWidth) * 3;
        for (int x = 0; x < outWidth; ++x) {
            const uint8_t* p = span.data() + size_t(plan.columns[size_t(x)] - first) * 3;
            line[3 * x] = p[0];
            line[3 * x + 1] = p[1];
            line[3 * x + 2] = p[2];
        }
        if (outAlpha) {
            const uint8_t* plane = image.AlphaPlane() + size_t(memoryRow) * size_t(image.Width());
            uint8_t* a = outAlpha + size_t(y) * size_t(outWidth);
            for (int x = 0; x < outWidth; ++x)
                a[x] = plane[plan.columns[size_t(x)]];
        }
    }
    dc.DrawBitmap(wxBitmap(out), plan.target.left, plan.target.top, alpha);
    return true;
}

} // namespace qv
