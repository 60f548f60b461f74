#pragma once

#include <wx/brush.h>

#include "ui/image_draw.h"
#include "ui/zoom_view.h"

class CxImage;

namespace qv {

// The zoomable view of one picture: the picture at the zoom window's level and place, the rest of
// the window in the button-face colour around a black frame. It does not own the picture; the
// owner keeps it alive and unchanged while it is shown, or clears the view first.
class CImageView : public COXScrollWnd {
public:
    CImageView() = default;
    CImageView(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
               const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "CImageView");
    bool Create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = "CImageView");

    // Shows `image` and repaints at once; false, with the scroll sizes left as they were and no
    // repaint, for none or a picture without pixels.
    bool SetImage(const CxImage* image);
    // Shows nothing: the content size becomes 0 x 0, the bars go.
    void ClearImage();
    bool HasImage() const;

    // Paints what the view shows inside `clip` (client coordinates) into `dc`.
    void Render(wxDC& dc, const wxRect& clip);

private:
    void OnPaintEvent(wxPaintEvent& event);
    void DrawVisiblePart(wxDC& dc, const wxRect& clip);

    const CxImage* m_image = nullptr;
    wxBrush m_backgroundBrush;
    // Kept between paints, so a repaint allocates nothing.
    ImageDrawPlan m_plan;
    ImageDrawBuffer m_buffer;
};

} // namespace qv
