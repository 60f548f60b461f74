#include "ui/image_draw.h"

#include <wx/bitmap.h>
#include <wx/dc.h>
#include <wx/image.h>

#include <vector>

#include "imaging/ximage.h"
#include "ui/image_draw_model.h"

namespace qv {

namespace {

// The colours of picture columns [first, last) of one stored row, as RGB.
void ExpandSpan(const CxImage& image, const uint8_t* row, int first, int last, uint8_t* rgb) {
    const uint32_t bits = image.Bpp();
    if (bits == 24) {
        for (int x = first; x < last; ++x, rgb += 3) {
            const uint8_t* p = row + size_t(x) * 3;
            rgb[0] = p[2];
            rgb[1] = p[1];
            rgb[2] = p[0];
        }
        return;
    }
    const RGBQUAD* palette = image.PaletteData();
    const uint32_t entries = image.ColoursUsed();
    const uint32_t perByte = 8 / bits;
    const uint32_t mask = (1u << bits) - 1;
    for (int x = first; x < last; ++x, rgb += 3) {
        // Leftmost pixel in the highest bits.
        const uint32_t shift = (perByte - 1 - uint32_t(x) % perByte) * bits;
        const uint32_t index = (row[uint32_t(x) / perByte] >> shift) & mask;
        const RGBQUAD colour = index < entries ? palette[index] : RGBQUAD{0, 0, 0, 0};
        rgb[0] = colour.rgbRed;
        rgb[1] = colour.rgbGreen;
        rgb[2] = colour.rgbBlue;
    }
}

} // namespace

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
            ExpandSpan(image, image.PixelRowAt(memoryRow), first, plan.source.right, span.data());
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
