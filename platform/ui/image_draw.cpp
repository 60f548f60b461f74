#include "ui/image_draw.h"

#include <wx/dc.h>
#include <wx/rawbmp.h>

#include "imaging/ximage.h"
#include "pixel_rows.h"
#include "ui/image_draw_model.h"

namespace qv {

namespace {

bool Drawable(const CxImage& image, const ImageDrawPlan& plan) {
    const uint32_t bits = image.Bpp();
    return image.HasPixels() && (bits == 1 || bits == 4 || bits == 8 || bits == 24) && !plan.Empty();
}

// Writes the painted pixels into rows of `stride` bytes at `out`, `step` bytes a pixel (3: RGB,
// 4: RGB and the picture's alpha). One source row's visible span is expanded once and reused for
// every painted row it feeds.
void FillPixels(const CxImage& image, const ImageDrawPlan& plan, std::vector<uint8_t>& span, uint8_t* out,
                int stride, int step) {
    const int32_t height = image.Height();
    const int outWidth = plan.target.Width();
    const int outHeight = plan.target.Height();
    const int first = plan.source.left;
    span.resize(size_t(plan.source.Width()) * 3);
    int spanRow = -1;
    const uint8_t* plane = nullptr;
    for (int y = 0; y < outHeight; ++y) {
        const int sourceRow = plan.rows[size_t(y)];
        // Memory row 0 is the bottom picture row.
        const int32_t memoryRow = height - 1 - sourceRow;
        if (sourceRow != spanRow) {
            ExpandRow(image, image.PixelRowAt(memoryRow), first, plan.source.Width(), span.data());
            spanRow = sourceRow;
            if (step == 4) plane = image.AlphaPlane() + size_t(memoryRow) * size_t(image.Width());
        }
        uint8_t* line = out + size_t(y) * size_t(stride);
        for (int x = 0; x < outWidth; ++x, line += step) {
            const int column = plan.columns[size_t(x)];
            const uint8_t* p = span.data() + size_t(column - first) * 3;
            line[0] = p[0];
            line[1] = p[1];
            line[2] = p[2];
            if (step == 4) line[3] = plane[column];
        }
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
    ImageDrawBuffer buffer;
    return buffer.Draw(dc, image, plan);
}

bool ImageDrawBuffer::Draw(wxDC& dc, const CxImage& image, const ImageDrawPlan& plan) {
    if (!Drawable(image, plan) || !Fill(image, plan)) return false;
    dc.DrawBitmap(m_bitmap, plan.target.left, plan.target.top, image.HasAlpha());
    DropDrawnSurface();
    return true;
}

// Drawing leaves the toolkit's surface made from the bitmap's pixels attached to it; kept alive
// between paints, it made every paint of a shown window many times slower (5 ms became 35 to
// 150 ms). Reaching the pixels drops it, as the end of a bitmap made for one paint would.
void ImageDrawBuffer::DropDrawnSurface() {
    if (m_bitmap.GetDepth() == 32) {
        wxAlphaPixelData data(m_bitmap);
    } else {
        wxNativePixelData data(m_bitmap);
    }
}

void ImageDrawBuffer::Release() {
    m_bitmap = wxBitmap();
    m_span = std::vector<uint8_t>();
}

bool ImageDrawBuffer::Fill(const CxImage& image, const ImageDrawPlan& plan) {
    const int width = plan.target.Width();
    const int height = plan.target.Height();
    // 24 bits without alpha, 32 with: the same pixel buffers wx makes from an RGB(A) image.
    const int depth = image.HasAlpha() ? 32 : 24;
    if (!m_bitmap.IsOk() || m_bitmap.GetWidth() != width || m_bitmap.GetHeight() != height ||
        m_bitmap.GetDepth() != depth) {
        m_bitmap = wxBitmap();
        if (!m_bitmap.Create(width, height, depth)) return false;
    }
    if (depth == 32) {
        wxAlphaPixelData data(m_bitmap);
        if (!data) return false;
        FillPixels(image, plan, m_span, wxAlphaPixelData::Iterator(data).m_ptr, data.GetRowStride(), 4);
    } else {
        wxNativePixelData data(m_bitmap);
        if (!data) return false;
        FillPixels(image, plan, m_span, wxNativePixelData::Iterator(data).m_ptr, data.GetRowStride(), 3);
    }
    return true;
}

} // namespace qv
