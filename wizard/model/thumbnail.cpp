/*
 * Fits a picture's size into a box, keeping its aspect ratio, and centres it inside a framed cell.
 * It then draws the cell as packed RGB: a one-pixel frame, the window colour inside it, and the
 * picture sampled by nearest pixel and blended over the window colour by its alpha.
 */
#include "wizard/thumbnail.h"

#include "imaging/ximage.h"

namespace qv {

namespace {

// The source sample of sample i when n source samples are spread over m: the kit's nearest-pixel
// rule, so that a cell is what resampling the picture to the cell's size would give.
int32_t NearestSource(int32_t i, int32_t m, int32_t n) {
    // Takes the centre of each target sample. Example: m = 2 over n = 4 gives (1*4)/4 = 1 for i =
    // 0 and (3*4)/4 = 3 for i = 1. The 64-bit products keep large sizes from overflowing.
    return int32_t((int64_t(2 * int64_t(i) + 1) * n) / (2 * int64_t(m)));
}

} // namespace

void FitImageSize(int& width, int& height, int boxWidth, int boxHeight) {
    // A zero or negative size is left unchanged.
    if (width <= 0 || height <= 0) return;
    // The height is first scaled to the box width; if that is too tall, the height fills the box
    // instead. Example: 400×200 into 100×100 gives 100×50, while 200×400 gives h2 = 200, so
    // 50×100.
    const int h2 = int(double(height) * (double(boxWidth) / double(width)));
    if (h2 > boxHeight) {
        width = int(double(width) * (double(boxHeight) / double(height)));
        height = boxHeight;
    } else {
        width = boxWidth;
        height = h2;
    }
}

ThumbnailPlace PlaceThumbnail(int width, int height, int cx, int cy) {
    // Two pixels are kept back for the frame, and the offsets centre the picture inside it.
    // Example: a 50×100 picture in a 102×102 cell sits at x = 26, y = 1.
    FitImageSize(width, height, cx - 2, cy - 2);
    return ThumbnailPlace{(cx - width - 2) / 2 + 1, (cy - height - 2) / 2 + 1, width, height};
}

ThumbnailCell ComposeThumbnail(const CxImage& picture, int cx, int cy, Rgb frame, Rgb window) {
    ThumbnailCell cell;
    cell.width = cx;
    cell.height = cy;
    cell.rgb.resize(size_t(cx) * size_t(cy) * 3);
    auto put = [&cell](int x, int y, Rgb c) {
        uint8_t* p = &cell.rgb[(size_t(y) * size_t(cell.width) + size_t(x)) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    };
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            put(x, y, (x == 0 || y == 0 || x == cx - 1 || y == cy - 1) ? frame : window);
    // A picture without pixels leaves just the framed, empty cell.
    if (!picture.HasPixels()) return cell;

    const int32_t sw = picture.Width(), sh = picture.Height();
    const ThumbnailPlace place = PlaceThumbnail(sw, sh, cx, cy);
    // A cell of 2 pixels or less, or a picture so thin that a side rounds to 0, draws nothing.
    if (place.width <= 0 || place.height <= 0) return cell;
    for (int y = 0; y < place.height; ++y) {
        const int32_t memoryRow = sh - 1 - NearestSource(y, place.height, sh); // rows are stored bottom-up
        for (int x = 0; x < place.width; ++x) {
            const int32_t column = NearestSource(x, place.width, sw);
            const RGBQUAD c = picture.PixelColourAt(column, memoryRow);
            const unsigned a = picture.HasAlpha() ? picture.AlphaAt(column, memoryRow) : 255;
            auto blend = [a](unsigned over, unsigned under) {
                // Rounds to nearest. Example: a = 128, over 255 and under 0 gives (32640 + 127) /
                // 255 = 128.
                return uint8_t((over * a + under * (255 - a) + 127) / 255);
            };
            put(place.x + x, place.y + y,
                Rgb{blend(c.rgbRed, window.r), blend(c.rgbGreen, window.g), blend(c.rgbBlue, window.b)});
        }
    }
    return cell;
}

} // namespace qv
