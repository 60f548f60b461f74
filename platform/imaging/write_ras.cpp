#include <algorithm>
#include <vector>

#include "imaging/codecs.h"

// Standard (uncompressed) Sun raster: 1-bit images as depth 1 and 4- and 8-bit images as depth 8,
// both with their palette as the colour map; 24-bit images as depth 24 in blue-green-red order.
// Rows top first, each padded to 16 bits. A black and white 1-bit image goes without a map (a set
// bit is black), because readers disagree on how a map applies to depth 1 but not on that.

namespace {

bool IsGrey(RGBQUAD c, uint8_t v) {
    return c.rgbRed == v && c.rgbGreen == v && c.rgbBlue == v;
}

void PutBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

} // namespace

bool WriteRas(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    const uint32_t bpp = image.Bpp();
    const uint32_t depth = bpp == 1 ? 1 : bpp <= 8 ? 8 : 24;
    const uint32_t width = uint32_t(image.Width()), height = uint32_t(image.Height());
    const size_t rowBytes = ((size_t(width) * depth + 15) / 16) * 2;
    const RGBQUAD first = image.PaletteColourAt(0), second = image.PaletteColourAt(1);
    const bool blackWhite =
        bpp == 1 && ((IsGrey(first, 0) && IsGrey(second, 255)) || (IsGrey(first, 255) && IsGrey(second, 0)));
    const bool invertBits = blackWhite && IsGrey(first, 0);
    const uint32_t colors = bpp <= 8 && !blackWhite ? image.ColorsUsed() : 0;

    std::vector<uint8_t> head;
    PutBig32(head, 0x59A66A95);
    PutBig32(head, width);
    PutBig32(head, height);
    PutBig32(head, depth);
    PutBig32(head, uint32_t(rowBytes * height));
    PutBig32(head, 1); // standard type
    PutBig32(head, colors ? 1 : 0);
    PutBig32(head, 3 * colors);
    // The colour map: all reds, then all greens, then all blues.
    for (int plane = 0; plane < 3; ++plane)
        for (uint32_t i = 0; i < colors; ++i) {
            const RGBQUAD c = image.PaletteColourAt(i);
            head.push_back(plane == 0 ? c.rgbRed : plane == 1 ? c.rgbGreen : c.rgbBlue);
        }
    bool ok = stream.Write(head.data(), 1, head.size()) == head.size();

    std::vector<uint8_t> row(rowBytes, 0);
    for (int32_t y = int32_t(height) - 1; ok && y >= 0; --y) {
        const uint8_t* in = image.PixelRowAt(y);
        if (bpp == 1 || bpp == 24) {
            std::copy(in, in + (size_t(width) * bpp + 7) / 8, row.begin());
            if (invertBits)
                for (size_t i = 0; i < (size_t(width) + 7) / 8; ++i)
                    row[i] = uint8_t(~row[i]);
            if (bpp == 1 && width % 8) row[(width - 1) / 8] &= uint8_t(0xFF << (8 - width % 8));
        } else {
            for (uint32_t x = 0; x < width; ++x)
                row[x] = image.PixelIndexAt(int32_t(x), y);
        }
        ok = stream.Write(row.data(), 1, rowBytes) == rowBytes;
    }
    if (!ok) image.SetLastError("Sun raster: cannot write the file");
    return ok;
}
