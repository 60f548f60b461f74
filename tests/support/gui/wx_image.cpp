/*
 * Converts a kit image, or a rectangle of it, into a top-down wxImage. Each bottom-up memory row
 * is expanded to RGB, and the matching alpha rows are copied. The whole-image form is the
 * rectangle at (0, 0) with the full size.
 */
#include "support/gui/wx_image.h"

#include <cstring>

#include "imaging/ximage.h"
#include "ui/pixel_rows.h"

namespace qvtest {

wxImage ToWxImage(const CxImage& image) {
    return ToWxImage(image, 0, 0, image.Width(), image.Height());
}

wxImage ToWxImage(const CxImage& image, int32_t left, int32_t top, int32_t width, int32_t height) {
    const uint32_t bits = image.Bpp();
    if (!image.HasPixels() || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return wxImage();
    const int32_t fullWidth = image.Width();
    const int32_t fullHeight = image.Height();
    // The bounds are tested as left > fullWidth - width rather than as a sum, so no addition can
    // overflow; e.g. with a picture 10 wide, left 3 and part width 8 fails since 3 > 2.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left > fullWidth - width ||
        top > fullHeight - height)
        return wxImage();
    wxImage out(width, height, false);
    if (!out.IsOk()) return out;
    uint8_t* rgb = out.GetData();
    const size_t rgbRow = size_t(width) * 3;
    // Memory row 0 is the bottom picture row.
    for (int32_t y = 0; y < height; ++y)
        qv::ExpandRow(image, image.PixelRowAt(fullHeight - 1 - (top + y)), left, width,
                      rgb + size_t(y) * rgbRow);
    if (image.HasAlpha()) {
        out.SetAlpha();
        uint8_t* alpha = out.GetAlpha();
        const uint8_t* plane = image.AlphaPlane();
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(alpha + size_t(y) * width,
                        plane + size_t(fullHeight - 1 - (top + y)) * fullWidth + left, size_t(width));
    }
    return out;
}

} // namespace qvtest
