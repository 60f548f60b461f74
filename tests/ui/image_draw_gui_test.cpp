#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "imaging/ximage.h"
#include "ui/image_draw.h"
#include "ui/image_draw_model.h"
#include "ui_test_images.h"

// A picture painted into a memory context at several zoom levels, read back pixel by pixel.
namespace {

using qvtest::Rgba;

constexpr unsigned char kBackground = 7;

// Paints the picture at `level` with its corner at `origin` into a canvas of the given size, the
// area `clip` only, and returns what the canvas holds.
wxImage Paint(const CxImage& image, int level, wxPoint origin, wxSize canvas, wxRect clip) {
    wxBitmap bitmap(canvas.x, canvas.y, 24);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(kBackground, kBackground, kBackground)));
        dc.Clear();
        EXPECT_TRUE(qv::DrawImagePart(dc, image, level, origin, clip));
    }
    return bitmap.ConvertToImage();
}

// Every canvas pixel inside the clip and the zoomed picture holds the picture pixel under its
// centre; every other pixel kept the background.
int WrongPixels(const wxImage& canvas, uint32_t bits, int width, int height, int level, wxPoint origin,
                wxRect clip) {
    const qv::ImageDrawPlan plan =
        qv::PlanImageDraw({width, height}, level, {origin.x, origin.y},
                          {clip.x, clip.y, clip.x + clip.width, clip.y + clip.height});
    int wrong = 0;
    for (int y = 0; y < canvas.GetHeight(); ++y)
        for (int x = 0; x < canvas.GetWidth(); ++x) {
            const bool inside = x >= plan.target.left && x < plan.target.right && y >= plan.target.top &&
                                y < plan.target.bottom;
            Rgba want{kBackground, kBackground, kBackground, 255};
            if (inside)
                want = qvtest::TestColor(bits, plan.columns[size_t(x - plan.target.left)],
                                         plan.rows[size_t(y - plan.target.top)]);
            wrong += canvas.GetRed(x, y) != want.r || canvas.GetGreen(x, y) != want.g ||
                     canvas.GetBlue(x, y) != want.b;
        }
    return wrong;
}

TEST(ImageDraw, PaintsNearestPixelsAtEachLevel) {
    struct Case {
        uint32_t bits;
        int level;
        wxPoint origin;
        wxRect clip;
    };
    const Case cases[] = {
        {24, 100, {3, 2}, {0, 0, 40, 30}},  {24, 333, {0, 0}, {0, 0, 40, 30}},
        {8, 333, {-5, -4}, {2, 3, 20, 12}}, // scrolled and partly clipped
        {24, 25, {1, 1}, {0, 0, 40, 30}},   {4, 25, {0, 0}, {0, 0, 40, 30}},
        {1, 100, {0, 0}, {0, 0, 40, 30}},
    };
    for (const Case& c : cases) {
        CxImage image;
        ASSERT_TRUE(qvtest::MakeTestPicture(image, 11, 7, c.bits, false));
        const wxImage canvas = Paint(image, c.level, c.origin, {40, 30}, c.clip);
        EXPECT_EQ(WrongPixels(canvas, c.bits, 11, 7, c.level, c.origin, c.clip), 0)
            << c.bits << " " << c.level;
    }

    // The blocks at 333 % seen directly: pixel 0 covers columns 0 to 2 (and rows 0 to 2), pixel 1
    // starts at column 3 (row 3).
    CxImage image;
    ASSERT_TRUE(qvtest::MakeTestPicture(image, 11, 7, 24, false));
    const wxImage canvas = Paint(image, 333, {0, 0}, {40, 30}, {0, 0, 40, 30});
    const Rgba first = qvtest::TestColor(24, 0, 0);
    const Rgba next = qvtest::TestColor(24, 1, 1);
    EXPECT_EQ(canvas.GetRed(2, 2), first.r);
    EXPECT_EQ(canvas.GetGreen(2, 2), first.g);
    EXPECT_EQ(canvas.GetRed(3, 3), next.r);
    EXPECT_EQ(canvas.GetGreen(3, 3), next.g);
}

TEST(ImageDraw, NothingOutsideThePictureOrWithoutPixels) {
    CxImage image;
    ASSERT_TRUE(qvtest::MakeTestPicture(image, 11, 7, 24, false));
    wxBitmap bitmap(20, 20, 24);
    wxMemoryDC dc(bitmap);
    EXPECT_FALSE(qv::DrawImagePart(dc, image, 100, {30, 0}, {0, 0, 20, 20}));
    CxImage empty;
    EXPECT_FALSE(qv::DrawImagePart(dc, empty, 100, {0, 0}, {0, 0, 20, 20}));
}

} // namespace
