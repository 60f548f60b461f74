#include "ui/image_view_ui.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "imaging/ximage.h"
#include "ui/wx_image.h"

namespace qv {

namespace {

// What the view is given for a picture: page and line amounts in picture pixels.
const wxSize kImagePage(100, 100);
const wxSize kImageLine(16, 16);

} // namespace

CImageView::CImageView(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name) {
    Create(parent, id, pos, size, style, name);
}

bool CImageView::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                        const wxString& name) {
    // The paint handler covers every pixel, the outside included: no erase before it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!COXScrollWnd::Create(parent, id, pos, size, style, name)) return false;
    m_backgroundBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
    Bind(wxEVT_PAINT, &CImageView::OnPaintEvent, this);
    SetContentAlignment(CONTENT_ALIGN_CENTER);
    return true;
}

bool CImageView::SetImage(const CxImage* image) {
    m_image = image;
    if (!HasImage()) return false;
    SetScrollSizes(kMappingText, wxSize(image->Width(), image->Height()), kImagePage, kImageLine);
    SetDefaultZoomAnchor(ZOOM_ANCHOR_CENTER);
    Refresh();
    Update();
    return true;
}

void CImageView::ClearImage() {
    m_image = nullptr;
    SetScrollSizes(kMappingText, wxSize(0, 0), kImagePage, kImageLine);
    Refresh();
    Update();
}

bool CImageView::HasImage() const {
    return m_image != nullptr && m_image->HasPixels();
}

void CImageView::OnPaintEvent(wxPaintEvent&) {
    wxPaintDC dc(this);
    wxRect clip = GetUpdateRegion().GetBox();
    clip.Intersect(wxRect(GetClientSize()));
    Render(dc, clip);
}

void CImageView::Render(wxDC& dc, const wxRect& clip) {
    if (!HasImage()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(m_backgroundBrush);
        dc.DrawRectangle(wxRect(GetClientSize()));
        dc.SetBrush(wxNullBrush);
        return;
    }
    FillOutsideRect(dc, &m_backgroundBrush);
    DrawVisiblePart(dc, clip);
}

// Only the part of the picture inside `clip` is converted and scaled, pixel by pixel: a zoomed
// pixel is a block of one colour, never smoothed, and each screen pixel shows the picture pixel
// the model maps it to (wx's own nearest scaling steps in fixed point and drifts at 300 %).
void CImageView::DrawVisiblePart(wxDC& dc, const wxRect& clip) {
    const ZoomViewModel& model = Model();
    const ZoomRect drawn = model.DrawRect();
    const ZoomRect clipRect{clip.GetLeft(), clip.GetTop(), clip.GetRight() + 1, clip.GetBottom() + 1};
    const ZoomRect area{std::max(clipRect.left, drawn.left), std::max(clipRect.top, drawn.top),
                        std::min(clipRect.right, drawn.right), std::min(clipRect.bottom, drawn.bottom)};
    if (area.IsEmpty()) return;
    const ZoomRect source = model.VisibleImageRect(clipRect);
    if (source.IsEmpty()) return;
    const wxImage part = ToWxImage(*m_image, source.left, source.top, source.Width(), source.Height());
    if (!part.IsOk()) return;

    const int width = area.Width();
    const int height = area.Height();
    std::vector<int> column(static_cast<size_t>(width));
    std::vector<int> row(static_cast<size_t>(height));
    for (int i = 0; i < width; ++i) {
        ZoomPoint at;
        model.ViewToImage({area.left + i, drawn.top}, at);
        column[size_t(i)] = std::clamp(at.x - source.left, 0, source.Width() - 1);
    }
    for (int j = 0; j < height; ++j) {
        ZoomPoint at;
        model.ViewToImage({drawn.left, area.top + j}, at);
        row[size_t(j)] = std::clamp(at.y - source.top, 0, source.Height() - 1);
    }

    wxImage scaled(width, height, false);
    if (!scaled.IsOk()) return;
    const size_t partWidth = size_t(source.Width());
    const unsigned char* from = part.GetData();
    unsigned char* to = scaled.GetData();
    for (int j = 0; j < height; ++j) {
        const unsigned char* line = from + size_t(row[size_t(j)]) * partWidth * 3;
        for (int i = 0; i < width; ++i, to += 3)
            std::memcpy(to, line + size_t(column[size_t(i)]) * 3, 3);
    }
    const bool alpha = part.HasAlpha();
    if (alpha) {
        scaled.SetAlpha();
        const unsigned char* fromAlpha = part.GetAlpha();
        unsigned char* toAlpha = scaled.GetAlpha();
        for (int j = 0; j < height; ++j) {
            const unsigned char* line = fromAlpha + size_t(row[size_t(j)]) * partWidth;
            for (int i = 0; i < width; ++i)
                *toAlpha++ = line[column[size_t(i)]];
        }
        // Transparent pixels show the view's background, not what was drawn there before.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(m_backgroundBrush);
        dc.DrawRectangle(area.left, area.top, width, height);
        dc.SetBrush(wxNullBrush);
    }
    dc.DrawBitmap(wxBitmap(scaled), area.left, area.top, alpha);
}

} // namespace qv
