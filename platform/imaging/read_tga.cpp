/*
 * Decodes a Targa file held wholly in memory. ReadTga reads the rest of the stream, ParseHeader
 * checks the 18-byte header, and the colour map and pixel data are found after the ID field.
 * Run-length data is first expanded by ExpandRle into a flat buffer, so the placement loop reads
 * raw and packed files the same way. Mapped and grey files become 8-bit palette images and true
 * colour becomes 24 bits, with rows and columns flipped per the descriptor bits and an alpha plane
 * kept only when it carries something.
 */
#include <algorithm>
#include <vector>

#include "decode_budget.h"
#include "failure.h"
#include "imaging/codecs.h"
#include "reader_palettes.h"
#include "stream_bytes.h"

namespace {

// These are the uncompressed base types; their run-length forms are these values plus 8, which
// ParseHeader folds back into baseType.
enum TgaType { kColorMapped = 1, kTrueColor = 2, kGrey = 3 };

struct TgaHeader {
    unsigned idLength, mapType, type;
    unsigned mapFirst, mapLength, mapDepth;
    unsigned width, height, depth, descriptor;
    bool rle;
    unsigned baseType;
    // The low four descriptor bits count attribute (alpha) bits per pixel, bit 4 mirrors the
    // columns, and bit 5 stores the top row first.
    unsigned alphaBits() const { return descriptor & 0x0F; }
    bool rightToLeft() const { return (descriptor & 0x10) != 0; }
    bool topFirst() const { return (descriptor & 0x20) != 0; }
};

// A 15/16-bit (arrrrrgg gggbbbbb), 24-bit or 32-bit little-endian colour.
RGBQUAD TakeColor(const uint8_t* p, unsigned bytes) {
    if (bytes == 2) {
        const unsigned v = LoadU16(p);
        // This scales a 5-bit value to 8 bits by repeating its top bits: 31 gives 248 | 7 = 255,
        // and 16 gives 128 | 4 = 132.
        auto five = [](unsigned c) { return uint8_t((c << 3) | (c >> 2)); };
        return RGBQUAD{five(v & 31), five((v >> 5) & 31), five((v >> 10) & 31),
                       uint8_t((v & 0x8000) ? 255 : 0)};
    }
    // A 24-bit colour has no attribute byte, so it is fully opaque.
    return RGBQUAD{p[0], p[1], p[2], uint8_t(bytes == 4 ? p[3] : 255)};
}

// Expands run-length packets into `count` pixels of `size` bytes. Packets may cross rows; one that
// runs past the end of the picture is cut there.
bool ExpandRle(const uint8_t* p, const uint8_t* end, size_t size, size_t count, std::vector<uint8_t>& out) {
    out.resize(count * size);
    size_t done = 0;
    while (done < count) {
        if (p >= end) return false;
        const unsigned header = *p++;
        // The packet counts its low seven bits plus one, so 0x85 gives 6 pixels. The count is cut
        // to the pixels still owed, so a packet never writes past `out`.
        const size_t n = std::min<size_t>((header & 0x7F) + 1, count - done);
        if (header & 0x80) {
            if (size_t(end - p) < size) return false;
            for (size_t i = 0; i < n; ++i)
                std::copy(p, p + size, out.begin() + (done + i) * size);
            // A run packet stores one pixel however many times it repeats.
            p += size;
        } else {
            const size_t bytes = ((header & 0x7F) + 1) * size;
            if (size_t(end - p) < bytes) return false;
            std::copy(p, p + n * size, out.begin() + done * size);
            // A raw packet skips its whole stored length even when only n of its pixels are kept.
            p += bytes;
        }
        done += n;
    }
    return true;
}

bool ParseHeader(const std::vector<uint8_t>& f, TgaHeader& h, CxImage& image) {
    if (f.size() < 18) return FailAndFree(image, "TGA: the file is truncated");
    h.idLength = f[0];
    h.mapType = f[1];
    h.type = f[2];
    h.mapFirst = LoadU16(&f[3]);
    h.mapLength = LoadU16(&f[5]);
    h.mapDepth = f[7];
    h.width = LoadU16(&f[12]);
    h.height = LoadU16(&f[14]);
    h.depth = f[16];
    h.descriptor = f[17];
    // Types 9 and above are run-length, so type 10 gives base 2, true colour. Types 4 to 8 and 0
    // fall outside 1 to 3 and are refused below.
    h.rle = h.type >= 9;
    h.baseType = h.rle ? h.type - 8 : h.type;
    if (h.mapType > 1 || h.baseType < kColorMapped || h.baseType > kGrey)
        return FailAndFree(image, "TGA: unsupported image type");
    if (h.baseType == kColorMapped) {
        if (h.mapType != 1 || h.depth != 8) return FailAndFree(image, "TGA: unsupported colour-mapped image");
        // The check keeps every entry inside an 8-bit palette. For example, first 200 with length
        // 56 fits, but length 57 would reach index 256.
        if (h.mapLength == 0 || h.mapFirst + h.mapLength > 256)
            return FailAndFree(image, "TGA: the colour map does not fit 8-bit indexes");
        if (h.mapDepth != 15 && h.mapDepth != 16 && h.mapDepth != 24 && h.mapDepth != 32)
            return FailAndFree(image, "TGA: unsupported colour map depth");
    } else if (h.baseType == kTrueColor) {
        if (h.depth != 15 && h.depth != 16 && h.depth != 24 && h.depth != 32)
            return FailAndFree(image, "TGA: unsupported pixel depth");
    } else if (h.depth != 8 && h.depth != 16) {
        return FailAndFree(image, "TGA: unsupported grey depth");
    }
    return CheckImageLimits(image, h.width, h.height);
}

} // namespace

bool ReadTga(CxStream& stream, CxImage& image) {
    std::vector<uint8_t> f;
    if (!ReadRemainingBytes(stream, f)) return FailAndFree(image, "TGA: cannot read the file");
    TgaHeader h{};
    if (!ParseHeader(f, h, image)) return false;

    size_t at = 18 + h.idLength;
    // Entry bytes round the map depth up: 15 and 16 give 2, 24 gives 3, 32 gives 4. A file without
    // a map takes no map bytes, whatever length it declares.
    const unsigned mapEntry = h.mapType == 1 ? (h.mapDepth + 7) / 8 : 0;
    const size_t mapBytes = size_t(h.mapLength) * mapEntry;
    if (f.size() < at + mapBytes) return FailAndFree(image, "TGA: the colour map is truncated");
    const uint8_t* map = f.data() + at;
    at += mapBytes;

    const unsigned pixelBytes = (h.depth + 7) / 8;
    const size_t count = size_t(h.width) * h.height;
    // The check above keeps `at` within the file, so this subtraction cannot wrap.
    const size_t available = f.size() - at;
    // Checked before any allocation: raw data must be all there, and run-length data can give
    // no more than its packets can.
    if (!h.rle && available < count * pixelBytes)
        return FailAndFree(image, "TGA: the pixel data is truncated");
    if (h.rle &&
        !decodebudget::RunsCanGive(count, available, decodebudget::kTgaPixelsPerPacket, 1 + pixelBytes))
        return FailAndFree(image, "TGA: more decoding work than the file's data can need");

    std::vector<uint8_t> expanded;
    const uint8_t* pixels = f.data() + at;
    if (h.rle) {
        if (!ExpandRle(pixels, pixels + available, pixelBytes, count, expanded))
            return FailAndFree(image, "TGA: the run-length data is truncated");
        pixels = expanded.data();
    }

    const bool mapped = h.baseType == kColorMapped;
    const bool grey = h.baseType == kGrey;
    // Only 16 and 32-bit true colour with attribute bits, or 16-bit grey (level then attribute
    // byte), get an alpha plane.
    const bool alpha = (h.baseType == kTrueColor && (h.depth == 32 || h.depth == 16) && h.alphaBits() > 0) ||
                       (grey && h.depth == 16);
    if (!image.Create(int32_t(h.width), int32_t(h.height), mapped || grey ? 8 : 24, FORMAT_TGA)) return false;
    if (alpha && !image.MakeAlphaPlane()) return FailAndFree(image, "TGA: cannot allocate memory");

    if (mapped) {
        // Opacities of a 32-bit (or 16-bit with an attribute bit) map are kept only when they vary.
        std::vector<RGBQUAD> colors(h.mapLength);
        bool varied = false;
        for (unsigned i = 0; i < h.mapLength; ++i) {
            colors[i] = TakeColor(map + size_t(i) * mapEntry, mapEntry);
            // Opacities count as varied when any entry differs from entry 0.
            varied |= colors[i].rgbReserved != colors[0].rgbReserved;
        }
        const bool keepAlpha = varied && h.alphaBits() > 0;
        for (unsigned i = 0; i < h.mapLength; ++i) {
            // Without kept alpha the reserved bytes are cleared, so an unvarying opacity does not
            // reach the palette.
            if (!keepAlpha) colors[i].rgbReserved = 0;
            image.SetPaletteEntry(h.mapFirst + i, colors[i]);
        }
        image.Info().alphaPalette = keepAlpha;
    } else if (grey) {
        SetIdentityGreyPalette(image);
    }

    const int32_t width = int32_t(h.width), height = int32_t(h.height);
    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row) {
        // Without bit 5 the file stores the bottom row first, and file row 0 goes to image row 0.
        const int32_t y = h.topFirst() ? height - 1 - row : row;
        uint8_t* dst = image.PixelRowAt(y);
        const uint8_t* src = pixels + size_t(row) * width * pixelBytes;
        for (int32_t col = 0; col < width; ++col, src += pixelBytes) {
            const int32_t x = h.rightToLeft() ? width - 1 - col : col;
            if (mapped) {
                // An index must name an entry the map filled, from mapFirst up to mapFirst +
                // mapLength - 1.
                if (src[0] < h.mapFirst || src[0] >= h.mapFirst + h.mapLength)
                    return FailAndFree(image, "TGA: colour index out of range");
                dst[x] = src[0];
            } else if (grey) {
                dst[x] = src[0];
                if (alpha) {
                    image.SetAlphaAt(x, y, src[1]);
                    anyAlpha |= src[1] != 0;
                }
            } else {
                const RGBQUAD c = TakeColor(src, pixelBytes);
                // The 24-bit bitmap row holds blue, green and red in that order.
                dst[3 * x] = c.rgbBlue;
                dst[3 * x + 1] = c.rgbGreen;
                dst[3 * x + 2] = c.rgbRed;
                if (alpha) {
                    image.SetAlphaAt(x, y, c.rgbReserved);
                    anyAlpha |= c.rgbReserved != 0;
                }
            }
        }
    }
    // An attribute channel that is zero everywhere carries no opacity.
    if (alpha && !anyAlpha) image.DropAlphaPlane();
    return true;
}
