#include <vector>

#include "imaging/codecs.h"
#include "stream_bytes.h"

// Uncompressed Targa: palette images as type 1 (8-bit indexes into a 24-bit colour map), true
// colour as type 2 with 24 bits, or 32 when the image has an alpha plane. Rows go bottom row
// first, which is the format's default origin and the image's own row order.
bool WriteTga(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    const int32_t width = image.Width(), height = image.Height();
    if (width > 65535 || height > 65535) {
        image.SetLastError("TGA: the image is too large for the format");
        return false;
    }
    const uint32_t colors = image.ColorsUsed();
    const bool mapped = colors != 0;
    const bool alpha = !mapped && image.HasAlpha();
    const unsigned pixelBytes = mapped ? 1 : alpha ? 4 : 3;

    uint8_t header[18] = {};
    header[1] = mapped ? 1 : 0;
    header[2] = mapped ? 1 : 2;
    StoreU16(header + 5, colors);
    header[7] = mapped ? 24 : 0;
    StoreU16(header + 12, uint32_t(width));
    StoreU16(header + 14, uint32_t(height));
    header[16] = uint8_t(pixelBytes * 8);
    header[17] = alpha ? 8 : 0;
    bool ok = WriteAll(stream, header, sizeof(header));

    if (ok && mapped) {
        std::vector<uint8_t> map(size_t(colors) * 3);
        for (uint32_t i = 0; i < colors; ++i) {
            const RGBQUAD c = image.PaletteColourAt(i);
            map[3 * i] = c.rgbBlue;
            map[3 * i + 1] = c.rgbGreen;
            map[3 * i + 2] = c.rgbRed;
        }
        ok = WriteAll(stream, map.data(), map.size());
    }

    std::vector<uint8_t> row(size_t(width) * pixelBytes);
    for (int32_t y = 0; ok && y < height; ++y) {
        const uint8_t* src = image.PixelRowAt(y);
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* dst = &row[size_t(x) * pixelBytes];
            if (mapped) {
                dst[0] = image.PixelIndexAt(x, y);
            } else {
                dst[0] = src[3 * x];
                dst[1] = src[3 * x + 1];
                dst[2] = src[3 * x + 2];
                if (alpha) dst[3] = image.AlphaAt(x, y);
            }
        }
        ok = WriteAll(stream, row.data(), row.size());
    }
    if (!ok) image.SetLastError("TGA: cannot write the file");
    return ok;
}
