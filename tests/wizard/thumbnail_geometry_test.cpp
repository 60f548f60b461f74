/*
 * Checks PlaceThumbnail and FitImageSize, which decide where a picture lands inside a square cell,
 * and ComposeThumbnail, which fills every pixel of that cell with frame, window or picture color.
 */
#include <gtest/gtest.h>

#include "imaging/ximage.h"
#include "wizard/thumbnail.h"

// Thumbnail sizes and places, and the pixels of a composed cell.
namespace {

struct PlaceCase {
    int width, height, cell;
    qv::ThumbnailPlace expected;
};

TEST(ThumbnailGeometry, FitsAndCentresInEachCell) {
    // A 1-pixel frame leaves 94 of 96 pixels for the picture. A 200 x 100 picture fits to 94 x 47
    // and is centred at y = 1 + (94 - 47) / 2 = 24, and even a 1 x 1 picture is enlarged to 94 x
    // 94.
    const PlaceCase cases[] = {
        {1, 1, 96, {1, 1, 94, 94}},      {1, 1, 48, {1, 1, 46, 46}},        {1, 1, 16, {1, 1, 14, 14}},
        {200, 100, 96, {1, 24, 94, 47}}, {200, 100, 48, {1, 12, 46, 23}},   {200, 100, 16, {1, 4, 14, 7}},
        {100, 200, 96, {24, 1, 47, 94}}, {6000, 4000, 96, {1, 17, 94, 62}},
    };
    for (const PlaceCase& c : cases)
        EXPECT_EQ(qv::PlaceThumbnail(c.width, c.height, c.cell, c.cell), c.expected)
            << c.width << " x " << c.height << " in " << c.cell;
}

TEST(ThumbnailGeometry, FitTruncatesEachStep) {
    int w = 3, h = 2; // 2 * (94 / 3) = 62.67
    qv::FitImageSize(w, h, 94, 94);
    EXPECT_EQ(w, 94);
    EXPECT_EQ(h, 62);
    w = 2, h = 3; // too high for the full width: 2 * (94 / 3)
    qv::FitImageSize(w, h, 94, 94);
    EXPECT_EQ(w, 62);
    EXPECT_EQ(h, 94);
}

TEST(ThumbnailGeometry, CellHasFrameWindowAndPicture) {
    CxImage picture;
    ASSERT_TRUE(picture.Create(200, 100, 24, FORMAT_BMP));
    for (int32_t y = 0; y < 100; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            uint8_t* p = picture.PixelRowAt(y) + x * 3;
            p[0] = 10, p[1] = 20, p[2] = 30; // blue, green, red
        }
    const qv::Rgb frame{1, 2, 3}, window{250, 251, 252};
    const qv::ThumbnailCell cell = qv::ComposeThumbnail(picture, 96, 96, frame, window);
    ASSERT_EQ(cell.width, 96);
    ASSERT_EQ(cell.rgb.size(), 96u * 96 * 3);
    auto same = [](qv::Rgb a, qv::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; };
    EXPECT_TRUE(same(cell.At(0, 0), frame));
    EXPECT_TRUE(same(cell.At(95, 50), frame));
    EXPECT_TRUE(same(cell.At(50, 1), window)); // above the picture, rows 1 to 23
    EXPECT_TRUE(same(cell.At(50, 23), window));
    // The picture stores blue, green and red in that order, so the cell's Rgb must read 30, 20, 10
    // from the top-left to the bottom-right of the picture area.
    EXPECT_TRUE(same(cell.At(1, 24), (qv::Rgb{30, 20, 10})));
    EXPECT_TRUE(same(cell.At(94, 70), (qv::Rgb{30, 20, 10})));
    EXPECT_TRUE(same(cell.At(50, 71), window)); // below: 24 + 47
}

} // namespace
