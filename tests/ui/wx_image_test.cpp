#include <gtest/gtest.h>

#include <string>

#include "imaging/ximage.h"
#include "support/gui/wx_image.h"
#include "ui_test_images.h"

namespace {

using qvtest::Rgba;

struct ConvertCase {
    uint32_t bits;
    int32_t width, height;
    bool alpha;
};

// Every depth, widths that leave row padding and partial index bytes, with and without alpha:
// the wxImage holds the same picture top-down, in RGB, with the alpha plane as its alpha.
TEST(ToWxImage, GivesThePictureTopDownInRgb) {
    const ConvertCase cases[] = {
        {1, 13, 3, false}, {1, 8, 2, true}, {4, 5, 4, false},  {4, 1, 1, true},
        {8, 7, 3, false},  {8, 3, 5, true}, {24, 5, 3, false}, {24, 6, 2, true},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, " + std::to_string(c.width) + "x" +
                     std::to_string(c.height) + (c.alpha ? ", alpha" : ""));
        CxImage image;
        ASSERT_TRUE(qvtest::MakeTestPicture(image, c.width, c.height, c.bits, c.alpha));
        const wxImage out = qvtest::ToWxImage(image);
        ASSERT_TRUE(out.IsOk());
        ASSERT_EQ(out.GetWidth(), c.width);
        ASSERT_EQ(out.GetHeight(), c.height);
        EXPECT_EQ(out.HasAlpha(), c.alpha);
        int wrong = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const Rgba want = qvtest::TestColor(c.bits, x, y);
                wrong +=
                    out.GetRed(x, y) != want.r || out.GetGreen(x, y) != want.g || out.GetBlue(x, y) != want.b;
                if (c.alpha) wrong += out.GetAlpha(x, y) != qvtest::TestAlpha(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ToWxImage, GivesNothingForAnImageWithoutPixels) {
    const CxImage empty;
    EXPECT_FALSE(qvtest::ToWxImage(empty).IsOk());
}

// A part of the picture, at every depth (partial index bytes at both ends), is the same pixels as
// the whole picture shows there; a part reaching outside the picture gives nothing.
TEST(ToWxImage, GivesAPartOfThePicture) {
    for (const uint32_t bits : {1u, 4u, 8u, 24u}) {
        SCOPED_TRACE(std::to_string(bits) + " bits");
        CxImage image;
        ASSERT_TRUE(qvtest::MakeTestPicture(image, 21, 9, bits, true));
        const wxImage out = qvtest::ToWxImage(image, 3, 2, 15, 6);
        ASSERT_TRUE(out.IsOk());
        ASSERT_EQ(out.GetWidth(), 15);
        ASSERT_EQ(out.GetHeight(), 6);
        int wrong = 0;
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 15; ++x) {
                const Rgba want = qvtest::TestColor(bits, x + 3, y + 2);
                wrong += out.GetRed(x, y) != want.r || out.GetGreen(x, y) != want.g ||
                         out.GetBlue(x, y) != want.b || out.GetAlpha(x, y) != qvtest::TestAlpha(x + 3, y + 2);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(qvtest::ToWxImage(image, 7, 0, 15, 9).IsOk());
        EXPECT_FALSE(qvtest::ToWxImage(image, 0, -1, 4, 4).IsOk());
        EXPECT_FALSE(qvtest::ToWxImage(image, 0, 0, 0, 4).IsOk());
    }
}

} // namespace
