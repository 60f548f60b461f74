#include "ui/image_view.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

#include "imaging/ximage.h"
#include "ui/image_draw.h"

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
    m_buffer.Release();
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

// Only the part of the picture inside `clip` is converted and scaled, pixel by pixel, into the
// kept bitmap: a zoomed pixel is a block of one colour, never smoothed, and each screen pixel
// shows the picture pixel the model maps it to (wx's own nearest scaling steps in fixed point and
// drifts at 300 %).
void CImageView::DrawVisiblePart(wxDC& dc, const wxRect& clip) {
    const ZoomViewModel& model = Model();
    const ZoomRect drawn = model.DrawRect();
    const ZoomRect clipRect{clip.GetLeft(), clip.GetTop(), clip.GetRight() + 1, clip.GetBottom() + 1};
    ImageDrawPlan& plan = m_plan;
    plan.columns.clear();
    plan.rows.clear();
    plan.target = {std::max(clipRect.left, drawn.left), std::max(clipRect.top, drawn.top),
                   std::min(clipRect.right, drawn.right), std::min(clipRect.bottom, drawn.bottom)};
    if (plan.target.IsEmpty()) return;
    plan.source = model.VisibleImageRect(clipRect);
    if (plan.source.IsEmpty()) return;
    const auto clampTo = [](int value, int low, int high) { return std::clamp(value, low, high - 1); };
    for (int x = plan.target.left; x < plan.target.right; ++x) {
        ZoomPoint at;
        model.ViewToImage({x, drawn.top}, at);
        plan.columns.push_back(clampTo(at.x, plan.source.left, plan.source.right));
    }
    for (int y = plan.target.top; y < plan.target.bottom; ++y) {
        ZoomPoint at;
        model.ViewToImage({drawn.left, y}, at);
        plan.rows.push_back(clampTo(at.y, plan.source.top, plan.source.bottom));
    }
    if (m_image->HasAlpha()) {
        // Transparent pixels show the view's background, not what was drawn there before.
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(m_backgroundBrush);
        dc.DrawRectangle(plan.target.left, plan.target.top, plan.target.Width(), plan.target.Height());
        dc.SetBrush(wxNullBrush);
    }
    m_buffer.Draw(dc, *m_image, plan);
}

} // namespace qv
