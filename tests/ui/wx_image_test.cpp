#include <gtest/gtest.h>

#include <string>

#include "imaging/ximage.h"
#include "ui/wx_image.h"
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
        const wxImage out = qv::ToWxImage(image);
        ASSERT_TRUE(out.IsOk());
        ASSERT_EQ(out.GetWidth(), c.width);
        ASSERT_EQ(out.GetHeight(), c.height);
        EXPECT_EQ(out.HasAlpha(), c.alpha);
        int wrong = 0;
        for (int32_t y = 0; y < c.height; ++y)
            for (int32_t x = 0; x < c.width; ++x) {
                const Rgba want = qvtest::TestColour(c.bits, x, y);
                wrong +=
                    out.GetRed(x, y) != want.r || out.GetGreen(x, y) != want.g || out.GetBlue(x, y) != want.b;
                if (c.alpha) wrong += out.GetAlpha(x, y) != qvtest::TestAlpha(x, y);
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(ToWxImage, GivesNothingForAnImageWithoutPixels) {
    const CxImage empty;
    EXPECT_FALSE(qv::ToWxImage(empty).IsOk());
}

} // namespace
