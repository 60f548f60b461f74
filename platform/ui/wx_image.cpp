/*
 * Converts a CxImage of 1, 4, 8 or 24 bits per pixel, whole or a rectangle of it, into a wxImage,
 * turning its bottom-up rows the right way up and copying the alpha plane when there is one. Other
 * depths, no pixels or a rectangle outside the image give an invalid wxImage.
 */
#include "ui/wx_image.h"

#include <cstring>

#include "imaging/ximage.h"

namespace qv {

namespace {

// Columns left..left+width-1 of one stored row expanded to RGB; `row` is packed as the image's
// depth says.
void ExpandRow(const CxImage& image, const uint8_t* row, int32_t left, int32_t width, uint8_t* rgb) {
    const uint32_t bits = image.Bpp();
    // 24-bit rows store blue, green, red; the bytes are swapped into RGB.
    if (bits == 24) {
        row += size_t(left) * 3;
        for (int32_t x = 0; x < width; ++x, row += 3, rgb += 3) {
            rgb[0] = row[2];
            rgb[1] = row[1];
            rgb[2] = row[0];
        }
        return;
    }
    const RGBQUAD* palette = image.PaletteData();
    const uint32_t entries = image.ColoursUsed();
    const uint32_t perByte = 8 / bits;
    const uint32_t mask = (1u << bits) - 1;
    for (int32_t x = left; x < left + width; ++x, rgb += 3) {
        // Leftmost pixel in the highest bits.
        const uint32_t shift = (perByte - 1 - uint32_t(x) % perByte) * bits;
        const uint32_t index = (row[uint32_t(x) / perByte] >> shift) & mask;
        // An index past the palette's used entries reads as black.
        const RGBQUAD colour = index < entries ? palette[index] : RGBQUAD{0, 0, 0, 0};
        rgb[0] = colour.rgbRed;
        rgb[1] = colour.rgbGreen;
        rgb[2] = colour.rgbBlue;
    }
}

} // namespace

wxImage ToWxImage(const CxImage& image) {
    return ToWxImage(image, 0, 0, image.Width(), image.Height());
}

wxImage ToWxImage(const CxImage& image, int32_t left, int32_t top, int32_t width, int32_t height) {
    const uint32_t bits = image.Bpp();
    if (!image.HasPixels() || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return wxImage();
    const int32_t fullWidth = image.Width();
    const int32_t fullHeight = image.Height();
    // Written as left > fullWidth - width, so the check cannot overflow as left + width could.
    if (left < 0 || top < 0 || width <= 0 || height <= 0 || left > fullWidth - width ||
        top > fullHeight - height)
        return wxImage();
    // Left uninitialised, since every pixel and, where there is alpha, every alpha byte is written
    // below.
    wxImage out(width, height, false);
    if (!out.IsOk()) return out;
    uint8_t* rgb = out.GetData();
    const size_t rgbRow = size_t(width) * 3;
    // Memory row 0 is the bottom picture row.
    for (int32_t y = 0; y < height; ++y)
        ExpandRow(image, image.PixelRowAt(fullHeight - 1 - (top + y)), left, width, rgb + size_t(y) * rgbRow);
    if (image.HasAlpha()) {
        out.SetAlpha();
        uint8_t* alpha = out.GetAlpha();
        // The alpha plane is bottom-up like the pixels, one byte per pixel and fullWidth bytes a
        // row.
        const uint8_t* plane = image.AlphaPlane();
        for (int32_t y = 0; y < height; ++y)
            std::memcpy(alpha + size_t(y) * width,
                        plane + size_t(fullHeight - 1 - (top + y)) * fullWidth + left, size_t(width));
    }
    return out;
}

} // namespace qv
