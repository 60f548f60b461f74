/*
 * Expands part of one stored image row into packed R, G, B bytes. A 24-bit row is stored in B, G,
 * R order and is reversed. Lower depths hold palette indices, which are unpacked through the
 * image's palette.
 */
#include "pixel_rows.h"

namespace qv {

void ExpandRow(const CxImage& image, const uint8_t* row, int32_t left, int32_t width, uint8_t* rgb) {
    const uint32_t bits = image.Bpp();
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
    const uint32_t entries = image.ColorsUsed();
    // At 4 bits, two pixels share a byte and the mask is 0xF; at 1 bit, eight pixels share a byte.
    const uint32_t perByte = 8 / bits;
    const uint32_t mask = (1u << bits) - 1;
    for (int32_t x = left; x < left + width; ++x, rgb += 3) {
        // Leftmost pixel in the highest bits.
        const uint32_t shift = (perByte - 1 - uint32_t(x) % perByte) * bits;
        // Example: at 4 bits, x = 3 gives shift (2 - 1 - 1) × 4 = 0, the low nibble of byte 1.
        const uint32_t index = (row[uint32_t(x) / perByte] >> shift) & mask;
        // An index past the palette entries in use comes out black.
        const RGBQUAD color = index < entries ? palette[index] : RGBQUAD{0, 0, 0, 0};
        rgb[0] = color.rgbRed;
        rgb[1] = color.rgbGreen;
        rgb[2] = color.rgbBlue;
    }
}

} // namespace qv
