/*
 * Checks the splash window, built from a display depth and an optional picture maker. Its size
 * follows the picture, it is centred on a given screen size, and a one-shot 2000 ms timer destroys
 * it. Painted renders one paint into an off-screen bitmap so its pixels can be compared with the
 * window's CxImage. On an 8-bit display the 24-bit picture is reduced onto the halftone table at
 * the first paint, and later paints reuse that result.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/weakref.h>

#include <cstring>
#include <vector>

#include "optimizer/splash_picture.h"
#include "optimizer/splash_picture_ui.h"
#include "support/gui/event_loop.h"

// The splash window on the display: its place and size, its one timer, and what it paints on a
// palette display and on others.
namespace {

// A picture maker of the window's kind: it fills a 40 by 30 24-bit picture whose channels vary
// with x and y, so a reduction has real work to do, and returns false when Create fails.
bool TrueColorPicture(CxImage& picture) {
    if (!picture.Create(40, 30, 24, FORMAT_PNG)) return false;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            uint8_t* pixel = picture.PixelRowAt(y) + 3 * x;
            pixel[0] = uint8_t(x * 6), pixel[1] = uint8_t(255 - y * 8), pixel[2] = uint8_t(x * y);
        }
    return true;
}

// The window's content as a paint draws it.
wxImage Painted(qv::CSplashWnd& splash) {
    const wxSize size = splash.GetSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        // The DC sits in its own block so it releases the bitmap before ConvertToImage reads it.
        wxMemoryDC dc(bitmap);
        // Cleared to white first, so the black border checked later must come from the paint
        // itself.
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        splash.PaintOn(dc);
    }
    return bitmap.ConvertToImage();
}

// The paint draws a one-pixel frame, so the corner (0,0) must be black and picture pixel (x,y)
// appears at (x+1,y+1). CxImage counts rows from the bottom, so for h = 342 the top row y = 0 is
// read from picture row 341.
void ExpectPictureInsideBorder(const wxImage& shown, const CxImage& picture) {
    EXPECT_EQ(shown.GetRed(0, 0) | shown.GetGreen(0, 0) | shown.GetBlue(0, 0), 0);
    const int h = picture.Height();
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(7, 3), wxPoint(picture.Width() - 3, h - 3)}) {
        const RGBQUAD c = picture.PixelColourAt(p.x, h - 1 - p.y);
        EXPECT_EQ(shown.GetRed(p.x + 1, p.y + 1), c.rgbRed) << p.x << "," << p.y;
        EXPECT_EQ(shown.GetGreen(p.x + 1, p.y + 1), c.rgbGreen);
        EXPECT_EQ(shown.GetBlue(p.x + 1, p.y + 1), c.rgbBlue);
    }
}

TEST(SplashWindowGui, CentredInThePictureSizeAndClosedByItsTimer) {
    auto* splash = new qv::CSplashWnd(24);
    wxWeakRef<wxWindow> alive(splash);
    EXPECT_EQ(splash->GetImageRect(), wxRect(0, 0, 500, 342));
    EXPECT_TRUE(splash->HasFlag(wxSTAY_ON_TOP));
    EXPECT_TRUE(splash->CloseTimer().IsRunning());
    EXPECT_TRUE(splash->CloseTimer().IsOneShot());
    EXPECT_EQ(splash->CloseTimer().GetInterval(), 2000);
    splash->ShowCentred(wxSize(1280, 1024));
    EXPECT_TRUE(splash->IsShown());
    EXPECT_EQ(splash->GetRect(), wxRect(390, 341, 500, 342));
    ExpectPictureInsideBorder(Painted(*splash), splash->Image());

    // Notify runs the close handler without waiting two seconds; destruction is deferred, so idle
    // processing and a yield must run before the weak reference becomes null.
    splash->CloseTimer().Notify();
    EXPECT_FALSE(splash->CloseTimer().IsRunning());
    wxTheApp->ProcessIdle();
    qvtest::Yield();
    EXPECT_FALSE(alive);
}

// On a palette display the deeper picture is reduced onto the halftone table at the first paint
// and drawn as reduced; later paints reduce nothing more.
TEST(SplashWindowGui, PaletteDisplayReducesAtTheFirstPaint) {
    auto* splash = new qv::CSplashWnd(8, TrueColorPicture);
    splash->ShowCentred(wxSize(1280, 1024));
    EXPECT_EQ(splash->Image().Bpp(), 24u);
    const wxImage first = Painted(*splash);
    // ASSERT, because the palette compared next only exists once the picture is 8-bit.
    ASSERT_EQ(splash->Image().Bpp(), 8u);
    const auto table = qv::HalftonePalette();
    EXPECT_EQ(std::memcmp(splash->Image().PaletteData(), table.data(), sizeof table), 0);
    ExpectPictureInsideBorder(first, splash->Image());
    const std::vector<uint8_t> reduced(splash->Image().GetDib(),
                                       splash->Image().GetDib() + splash->Image().GetDibSize());
    const wxImage second = Painted(*splash);
    EXPECT_EQ(std::vector<uint8_t>(splash->Image().GetDib(),
                                   splash->Image().GetDib() + splash->Image().GetDibSize()),
              reduced);
    EXPECT_EQ(
        std::memcmp(first.GetData(), second.GetData(), size_t(first.GetWidth()) * first.GetHeight() * 3), 0);
    splash->Destroy();
    qvtest::Yield();
}

// Without a picture the window is empty, draws nothing and still closes.
TEST(SplashWindowGui, NoPictureStillCloses) {
    // A maker that returns false leaves the picture empty and the image rect zero-sized, yet the
    // close timer is still started.
    auto* splash = new qv::CSplashWnd(24, [](CxImage&) { return false; });
    wxWeakRef<wxWindow> alive(splash);
    EXPECT_EQ(splash->GetImageRect(), wxRect(0, 0, 0, 0));
    EXPECT_FALSE(splash->Image().HasPixels());
    EXPECT_TRUE(splash->CloseTimer().IsRunning());
    splash->CloseTimer().Notify();
    wxTheApp->ProcessIdle();
    qvtest::Yield();
    EXPECT_FALSE(alive);
}

} // namespace
