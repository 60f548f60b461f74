/*
 * Writes an image as binary PNM. WritePnm picks the variant once from the pixel depth and palette,
 * and writes the text header. It then fills one reused row buffer per image row, through
 * MakeBitmapRow, a plain copy of the grey indexes or MakePixmapRow. Rows go from the image's last
 * row down to row 0, and writing stops at the first short write.
 */
#include <cstdio>
#include <vector>

#include "imaging/codecs.h"

// Portable bitmap for 1-bit black/white images (P4), grey map for 8-bit images with the identity
// grey palette (P5), pixmap (P6) for everything else. Raw samples, maximum 255, top row first.

namespace {

bool IsColor(RGBQUAD c, uint8_t v) {
    return c.rgbRed == v && c.rgbGreen == v && c.rgbBlue == v;
}

// Entry 0 and 1 are black and white, in either order.
bool IsBlackWhite(const CxImage& image) {
    if (image.Bpp() != 1) return false;
    const RGBQUAD a = image.PaletteColourAt(0), b = image.PaletteColourAt(1);
    return (IsColor(a, 0) && IsColor(b, 255)) || (IsColor(a, 255) && IsColor(b, 0));
}

// Copies the packed row and flips every bit when invert is set. It then zeroes the padding bits
// after the last pixel: for a width of 10 the tail is 2 and the last byte is masked with 0xC0.
void MakeBitmapRow(const CxImage& image, int32_t y, bool invert, std::vector<uint8_t>& row) {
    const uint8_t* in = image.PixelRowAt(y);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = invert ? uint8_t(~in[i]) : in[i];
    const unsigned tail = unsigned(image.Width()) % 8;
    if (tail) row.back() &= uint8_t(0xFF << (8 - tail));
}

// 24-bit rows are stored blue-green-red and are swapped per pixel into the file's red-green-blue
// order; 1-, 4- and 8-bit images are looked up in the palette pixel by pixel.
void MakePixmapRow(const CxImage& image, int32_t y, std::vector<uint8_t>& row) {
    if (image.Bpp() == 24) {
        const uint8_t* in = image.PixelRowAt(y);
        for (size_t i = 0; i < row.size(); i += 3) {
            row[i] = in[i + 2];
            row[i + 1] = in[i + 1];
            row[i + 2] = in[i];
        }
        return;
    }
    for (int32_t x = 0; x < image.Width(); ++x) {
        const RGBQUAD c = image.PaletteColourAt(image.PixelIndexAt(x, y));
        row[3 * size_t(x)] = c.rgbRed;
        row[3 * size_t(x) + 1] = c.rgbGreen;
        row[3 * size_t(x) + 2] = c.rgbBlue;
    }
}

} // namespace

bool WritePnm(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    const size_t width = size_t(image.Width());
    const bool bitmap = IsBlackWhite(image);
    const bool grey = !bitmap && image.Bpp() == 8 && image.HasGreyPalette();
    // A set bit in the file is black.
    const bool invert = bitmap && IsColor(image.PaletteColourAt(0), 0);

    char header[64];
    int n;
    if (bitmap)
        n = std::snprintf(header, sizeof header, "P4\n%d %d\n", image.Width(), image.Height());
    else
        n = std::snprintf(header, sizeof header, "P%c\n%d %d\n255\n", grey ? '5' : '6', image.Width(),
                          image.Height());
    bool ok = stream.Write(header, 1, size_t(n)) == size_t(n);

    // Bitmap rows take one bit per pixel rounded up to whole bytes, grey rows one byte and pixmap
    // rows three, so a width of 10 gives 2, 10 or 30 bytes.
    std::vector<uint8_t> row(bitmap ? (width + 7) / 8 : grey ? width : 3 * width);
    for (int32_t y = image.Height() - 1; ok && y >= 0; --y) {
        if (bitmap)
            MakeBitmapRow(image, y, invert, row);
        else if (grey)
            row.assign(image.PixelRowAt(y), image.PixelRowAt(y) + width);
        else
            MakePixmapRow(image, y, row);
        ok = stream.Write(row.data(), 1, row.size()) == row.size();
    }
    if (!ok) image.SetLastError("PNM: cannot write the file");
    return ok;
}
