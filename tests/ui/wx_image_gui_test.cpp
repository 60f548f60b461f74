/*
 * Builds an 8-bit, 7 by 5 test picture with an alpha plane and converts it to a wxImage. It shows
 * the result in a frame's static bitmap, then reads that bitmap back and compares every pixel and
 * alpha value to the helpers' pattern.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/statbmp.h>

#include "imaging/ximage.h"
#include "support/gui/event_loop.h"
#include "support/gui/wx_image.h"
#include "ui_test_images.h"

namespace {

using qvtest::Rgba;

// A frame shows a converted picture; the bitmap it shows gives back the same pixels.
TEST(WxImageWindow, FrameShowsTheConvertedPicture) {
    CxImage image;
    // At 8 bits a row of width 7 is padded to 8 bytes, so the conversion has to skip the padding
    // byte.
    ASSERT_TRUE(qvtest::MakeTestPicture(image, 7, 5, 8, true));
    const wxBitmap bitmap(qvtest::ToWxImage(image));
    ASSERT_TRUE(bitmap.IsOk());

    auto* frame = new wxFrame(nullptr, wxID_ANY, "Bild");
    auto* view = new wxStaticBitmap(frame, wxID_ANY, bitmap);
    frame->Show();
    qvtest::Yield();
    EXPECT_TRUE(frame->IsShown());

    // The bitmap comes from the view, not the one passed in, so the round trip through the control
    // is checked.
    const wxImage back = view->GetBitmap().ConvertToImage();
    ASSERT_EQ(back.GetWidth(), 7);
    ASSERT_EQ(back.GetHeight(), 5);
    ASSERT_TRUE(back.HasAlpha());
    int wrong = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const Rgba want = qvtest::TestColor(8, x, y);
            // A pixel counts once however many channels differ; the expected values use top-down
            // coordinates, so a flipped row shows up here.
            wrong += back.GetRed(x, y) != want.r || back.GetGreen(x, y) != want.g ||
                     back.GetBlue(x, y) != want.b || back.GetAlpha(x, y) != qvtest::TestAlpha(x, y);
        }
    EXPECT_EQ(wrong, 0);
    frame->Destroy();
    qvtest::Yield();
}

} // namespace
