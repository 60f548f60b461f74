#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstring>
#include <functional>

#include "imaging/ximage.h"
#include "support/gui/wx_image.h"
#include "ui/image_draw.h"
#include "ui/image_draw_model.h"
#include "ui_test_images.h"

// The view's kept drawing buffer against a fresh RGB(A) image turned into a bitmap for each
// paint: every canvas byte must be the same, at the view's zoom levels, for every depth, with and
// without alpha, while one buffer is reused across sizes and pictures.
namespace {

constexpr int kCanvasWidth = 90, kCanvasHeight = 70;

wxImage Canvas(const std::function<void(wxDC&)>& paint) {
    wxBitmap bitmap(kCanvasWidth, kCanvasHeight, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(9, 80, 200)));
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

// A fresh image of the planned pixels made into a bitmap and drawn.
void PaintFresh(wxDC& dc, const CxImage& picture, const qv::ImageDrawPlan& plan) {
    const wxImage whole = qvtest::ToWxImage(picture);
    wxImage part(plan.target.Width(), plan.target.Height(), false);
    if (whole.HasAlpha()) part.SetAlpha();
    for (int y = 0; y < part.GetHeight(); ++y)
        for (int x = 0; x < part.GetWidth(); ++x) {
            const int column = plan.columns[size_t(x)], row = plan.rows[size_t(y)];
            part.SetRGB(x, y, whole.GetRed(column, row), whole.GetGreen(column, row),
                        whole.GetBlue(column, row));
            if (whole.HasAlpha()) part.SetAlpha(x, y, whole.GetAlpha(column, row));
        }
    dc.DrawBitmap(wxBitmap(part), plan.target.left, plan.target.top, whole.HasAlpha());
}

bool SameBytes(const wxImage& a, const wxImage& b) {
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() &&
           std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

TEST(ImageDrawBuffer, PaintsWhatAFreshBitmapPaintsAtEveryLevel) {
    struct Picture {
        uint32_t bits;
        bool alpha;
    };
    const Picture pictures[] = {{24, false}, {8, false}, {4, false}, {1, false}, {24, true}, {8, true}};
    const int levels[] = {10, 100, 333, 1000};
    // Centred, scrolled into the picture, and a clip that cuts the picture on two sides.
    const wxPoint origins[] = {{5, 4}, {-37, -23}};
    const wxRect clips[] = {{0, 0, kCanvasWidth, kCanvasHeight}, {11, 7, 50, 41}};
    qv::ImageDrawBuffer buffer; // one for all, as a view keeps it
    int painted = 0;
    for (const Picture& p : pictures) {
        CxImage picture;
        ASSERT_TRUE(qvtest::MakeTestPicture(picture, 61, 43, p.bits, p.alpha));
        for (int level : levels)
            for (const wxPoint& origin : origins)
                for (const wxRect& clip : clips) {
                    const qv::ImageDrawPlan plan = qv::PlanImageDraw(
                        {61, 43}, level, {origin.x, origin.y},
                        {clip.GetLeft(), clip.GetTop(), clip.GetRight() + 1, clip.GetBottom() + 1});
                    if (plan.Empty()) continue;
                    const wxImage fresh = Canvas([&](wxDC& dc) { PaintFresh(dc, picture, plan); });
                    // Twice through the buffer: a kept bitmap shows the new paint, nothing stale.
                    for (int round = 0; round < 2; ++round) {
                        const wxImage kept =
                            Canvas([&](wxDC& dc) { EXPECT_TRUE(buffer.Draw(dc, picture, plan)); });
                        EXPECT_TRUE(SameBytes(kept, fresh))
                            << p.bits << " bits, alpha " << p.alpha << ", " << level << " %, round " << round;
                    }
                    ++painted;
                }
    }
    EXPECT_GT(painted, 70);
}

TEST(ImageDrawBuffer, DrawsNothingWithoutPixelsOrPlanAndCanBeReleased) {
    qv::ImageDrawBuffer buffer;
    CxImage picture;
    ASSERT_TRUE(qvtest::MakeTestPicture(picture, 8, 6, 24, false));
    const qv::ImageDrawPlan plan = qv::PlanImageDraw({8, 6}, 100, {0, 0}, {0, 0, 20, 20});
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    EXPECT_FALSE(buffer.Draw(dc, CxImage(), plan));
    EXPECT_FALSE(buffer.Draw(dc, picture, qv::ImageDrawPlan()));
    EXPECT_TRUE(buffer.Draw(dc, picture, plan));
    buffer.Release();
    EXPECT_TRUE(buffer.Draw(dc, picture, plan));
}

} // namespace
