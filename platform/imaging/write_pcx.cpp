#include <algorithm>
#include <vector>

#include "imaging/codecs.h"
#include "stream_bytes.h"

namespace {

// Run-length codes one plane's scan line: runs of up to 63 equal bytes as a count byte
// (0xC0 | n) and the value; a single byte below 0xC0 stands for itself.
void EncodeLine(const uint8_t* line, size_t length, std::vector<uint8_t>& out) {
    for (size_t i = 0; i < length;) {
        size_t n = 1;
        while (i + n < length && n < 63 && line[i + n] == line[i])
            ++n;
        if (n > 1 || (line[i] & 0xC0) == 0xC0) out.push_back(uint8_t(0xC0 | n));
        out.push_back(line[i]);
        i += n;
    }
}

} // namespace

// PCX version 5 with run-length coding: 1-bit images as one plane, 4-bit as four planes of one
// bit (palette in the header), 8-bit as one plane with the 256-colour palette after the
// pixels, 24-bit as three planes of red, green and blue.
bool WritePcx(CxImage& image, CxStream& stream) {
    if (image.CheckEncodable(&stream)) return false;
    const int32_t width = image.Width(), height = image.Height();
    if (width > 65535 || height > 65535) {
        image.SetLastError("PCX: the image is too large for the format");
        return false;
    }
    const uint32_t bpp = image.Bpp();
    const unsigned planes = bpp == 24 ? 3 : bpp == 4 ? 4 : 1;
    const unsigned bits = bpp == 8 || bpp == 24 ? 8 : 1;
    size_t lineBytes = (size_t(width) * bits + 7) / 8;
    lineBytes += lineBytes & 1; // scan lines hold an even number of bytes

    uint8_t header[128] = {};
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = uint8_t(bits);
    StoreU16(header + 8, uint32_t(width - 1));
    StoreU16(header + 10, uint32_t(height - 1));
    StoreU16(header + 12, uint32_t(std::clamp(image.Info().xDpi, 0, 65535)));
    StoreU16(header + 14, uint32_t(std::clamp(image.Info().yDpi, 0, 65535)));
    if (bpp <= 4)
        for (uint32_t i = 0; i < image.ColorsUsed(); ++i) {
            const RGBQUAD c = image.PaletteColourAt(i);
            header[16 + 3 * i] = c.rgbRed;
            header[17 + 3 * i] = c.rgbGreen;
            header[18 + 3 * i] = c.rgbBlue;
        }
    header[65] = uint8_t(planes);
    StoreU16(header + 66, uint32_t(lineBytes));
    header[68] = image.HasGreyPalette() ? 2 : 1;
    bool ok = WriteAll(stream, header, sizeof(header));

    std::vector<uint8_t> plane(lineBytes), coded;
    for (int32_t row = 0; ok && row < height; ++row) {
        const int32_t y = height - 1 - row; // the file's first line is the top one
        const uint8_t* src = image.PixelRowAt(y);
        coded.clear();
        for (unsigned p = 0; p < planes; ++p) {
            std::fill(plane.begin(), plane.end(), 0);
            if (bpp == 24) {
                for (int32_t x = 0; x < width; ++x)
                    plane[x] = src[3 * x + 2 - p];
            } else if (bpp == 4) {
                for (int32_t x = 0; x < width; ++x)
                    if ((image.PixelIndexAt(x, y) >> p) & 1) plane[x / 8] |= uint8_t(0x80 >> (x % 8));
            } else {
                std::copy(src, src + (size_t(width) * bits + 7) / 8, plane.begin());
            }
            EncodeLine(plane.data(), lineBytes, coded);
        }
        ok = WriteAll(stream, coded.data(), coded.size());
    }

    if (ok && bpp == 8) {
        std::vector<uint8_t> palette(1 + 768, 0);
        palette[0] = 0x0C;
        for (uint32_t i = 0; i < 256; ++i) {
            const RGBQUAD c = image.PaletteColourAt(i);
            palette[1 + 3 * i] = c.rgbRed;
            palette[2 + 3 * i] = c.rgbGreen;
            palette[3 + 3 * i] = c.rgbBlue;
        }
        ok = WriteAll(stream, palette.data(), palette.size());
    }
    if (!ok) image.SetLastError("PCX: cannot write the file");
    return ok;
}
