#include "wizard/thumbnail.h"

#include "imaging/ximage.h"

namespace qv {

void FitImageSize(int& width, int& height, int boxWidth, int boxHeight) {
    if (width <= 0 || height <= 0) return;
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
    FitImageSize(width, height, cx - 2, cy - 2);
    return ThumbnailPlace{(cx - width - 2) / 2 + 1, (cy - height - 2) / 2 + 1, width, height};
}

ThumbnailCell ComposeThumbnail(CxImage& picture, int cx, int cy, Rgb frame, Rgb window) {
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
    if (!picture.HasPixels()) return cell;

    const ThumbnailPlace place = PlaceThumbnail(picture.Width(), picture.Height(), cx, cy);
    if (place.width <= 0 || place.height <= 0) return cell;
    if ((picture.Width() != place.width || picture.Height() != place.height) &&
        !picture.ResampleTo(place.width, place.height, 1))
        return cell;
    for (int y = 0; y < place.height; ++y) {
        const int32_t memoryRow = picture.Height() - 1 - y; // picture rows are stored bottom-up
        for (int x = 0; x < place.width; ++x) {
            const RGBQUAD c = picture.PixelColourAt(x, memoryRow);
            const unsigned a = picture.HasAlpha() ? picture.AlphaAt(x, memoryRow) : 255;
            auto blend = [a](unsigned over, unsigned under) { return uint8_t((over * a + under * (255 - a) + 127) / 255); };
            put(place.x + x, place.y + y,
                Rgb{blend(c.rgbRed, window.r), blend(c.rgbGreen, window.g), blend(c.rgbBlue, window.b)});
        }
    }
    return cell;
}

} // namespace qv
