/*
 * Decodes a Windows or OS/2 bitmap, held whole in memory, into a CxImage. ReadBmp reads the stream
 * into a byte vector and has ParseHeader fill a BmpHeader from the info header. It then checks
 * depth, compression, palette and data length before creating the image. Pixel data takes one of
 * three paths: uncompressed rows of 1 to 8 or 24 bits are copied row by row, RLE4 and RLE8 go
 * through DecodeRle, and 16- and 32-bit pixels are split into channels by DecodeMasked with
 * Channel. Row 0 of the image is the bottom row, so files stored top first are flipped on the way
 * in.
 */
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "decode_budget.h"
#include "failure.h"
#include "imaging/codecs.h"
#include "stream_bytes.h"

namespace {

// Compression codes of the info header; codes 4 and 5 have no name here and fall to ReadBmp's
// compression check, which refuses them.
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3, kAlphaBitfields = 6;

// One colour channel of a 16- or 32-bit pixel, given by its mask.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int width = 0;

    // Finds shift and width from the mask; a zero mask leaves both 0 and makes Take return 0.
    // Example: 0x03E0 gives shift 5 and width 5. A mask with gaps counts the gap bits in width.
    explicit Channel(uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!((m >> shift) & 1))
            ++shift;
        for (uint32_t v = m >> shift; v; v >>= 1)
            ++width;
    }
    // Moves the channel's bits down to bit 0 and maps them to 0..255: channels of 8 bits or more
    // keep their top 8 bits, narrower ones are scaled so the largest value becomes 255. Example:
    // width 5, value 16 gives 16 * 255 / 31 = 131; width 10, value 1023 gives 1023 >> 2 = 255.
    uint8_t Take(uint32_t pixel) const {
        if (!mask) return 0;
        const uint32_t v = (pixel & mask) >> shift;
        if (width >= 8) return uint8_t(v >> (width - 8));
        return uint8_t(v * 255u / ((1u << width) - 1));
    }
};

// Fields of the info header that the decoder uses, 0 for any the header is too short to hold;
// paletteOffset is where the colour table starts in the file, after any separate mask words.
struct BmpHeader {
    uint32_t headerSize = 0;
    int64_t width = 0;
    int64_t height = 0; // negative: rows stored top first
    uint32_t bits = 0;
    uint32_t compression = 0;
    // Pixels per metre as stored; ReadBmp turns them into dots per inch.
    int32_t xPpm = 0, yPpm = 0;
    uint32_t colorsUsed = 0;
    // Red, green, blue and alpha masks in that order, meaningful only when haveMasks is set.
    uint32_t masks[4] = {};
    bool haveMasks = false;
    size_t paletteOffset = 0;
    // Bytes per palette entry: 3 for the 12-byte OS/2 header, 4 otherwise.
    size_t paletteEntrySize = 4;
};

// Reads the info header (Windows v3/v4/v5, OS/2 1.x and 2.x) that follows the file header.
bool ParseHeader(const std::vector<uint8_t>& file, BmpHeader& h, CxImage& image) {
    const size_t n = file.size();
    // 14 bytes of file header plus the 4-byte size field that every info header starts with.
    if (n < 18) return FailAndFree(image, "BMP: the file is truncated");
    const uint8_t* p = file.data() + 14;
    h.headerSize = LoadU32(p);
    // The 12-byte header holds unsigned 16-bit width and height, the depth at offset 10 and no
    // compression field, so its rows are always bottom first and its palette entries take 3 bytes.
    if (h.headerSize == 12) {
        if (n < 14 + 12) return FailAndFree(image, "BMP: the file is truncated");
        h.width = LoadU16(p + 4);
        h.height = LoadU16(p + 6);
        h.bits = LoadU16(p + 10);
        h.paletteEntrySize = 3;
        h.paletteOffset = 14 + 12;
        return true;
    }
    const bool windows = h.headerSize == 40 || h.headerSize == 52 || h.headerSize == 56 ||
                         h.headerSize == 108 || h.headerSize == 124;
    // Any other size from 16 to 64 is taken as an OS/2 2.x header.
    const bool os2 = h.headerSize >= 16 && h.headerSize <= 64;
    if (!windows && !os2) return FailAndFree(image, "BMP: unknown header");
    if (n < 14 + size_t(h.headerSize)) return FailAndFree(image, "BMP: the file is truncated");
    // The header is copied into a zeroed buffer of the largest accepted size, so fields a short
    // header lacks read as 0: a 16-byte header gives compression 0 and colorsUsed 0.
    uint8_t header[124] = {};
    std::memcpy(header, p, h.headerSize);
    h.width = LoadS32(header + 4);
    h.height = LoadS32(header + 8);
    h.bits = LoadU16(header + 14);
    h.compression = LoadU32(header + 16);
    h.xPpm = LoadS32(header + 24);
    h.yPpm = LoadS32(header + 28);
    h.colorsUsed = LoadU32(header + 32);
    h.paletteOffset = 14 + h.headerSize;
    // OS/2 2.x reuses the numbers 3 and 4 for Huffman and 24-bit run-length coding.
    if (!windows && h.compression > kRle4) return FailAndFree(image, "BMP: unsupported compression");
    // With a header of 52 bytes or more the masks sit inside it at offset 40, the alpha mask at 52
    // being read even for plain bitfields; with the 40-byte header they follow it as 3 or 4
    // separate words, which moves the palette start past them.
    if (h.compression == kBitfields || h.compression == kAlphaBitfields) {
        const size_t count = h.compression == kAlphaBitfields ? 4 : 3;
        if (h.headerSize >= 52) {
            for (size_t i = 0; i < 4; ++i)
                h.masks[i] = LoadU32(header + 40 + 4 * i);
            if (h.headerSize == 52 && count == 3) h.masks[3] = 0;
        } else {
            if (n < h.paletteOffset + 4 * count) return FailAndFree(image, "BMP: the file is truncated");
            for (size_t i = 0; i < count; ++i)
                h.masks[i] = LoadU32(file.data() + h.paletteOffset + 4 * i);
            h.paletteOffset += 4 * count;
        }
        h.haveMasks = true;
    }
    return true;
}

// Indexes are checked only when the palette is shorter than the image's colour count; the check
// reads every pixel and fails on the first index at or past count.
bool ValidIndexes(const CxImage& image, uint32_t count) {
    if (count >= image.ColorsUsed()) return true;
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            if (image.PixelIndexAt(x, y) >= count) return false;
    return true;
}

// Decodes RLE8 or RLE4 data. Runs that pass the right edge are cut there; data that reaches
// outside the image or ends early fails.
bool DecodeRle(const uint8_t* p, const uint8_t* end, bool four, bool topDown, uint32_t paletteCount,
               CxImage& image) {
    const int32_t width = image.Width(), height = image.Height();
    // x and y count from the start of the data in the file's row order; x may run past the width,
    // where put drops the pixels.
    int64_t x = 0, y = 0;
    // Writes at (x, y) only while x is inside the row, flipping y for top-first data, and always
    // advances x.
    auto put = [&](uint8_t index) {
        if (x < width)
            image.SetPixelIndexAt(int32_t(x), topDown ? height - 1 - int32_t(y) : int32_t(y), index);
        ++x;
    };
    // The loop ends when an end-of-line escape moves past the last row, or earlier at an
    // end-of-bitmap escape.
    while (y < height) {
        if (end - p < 2) {
            if (y == height - 1) return true; // the last row's end marker is missing
            image.SetLastError("BMP: run-length data is truncated");
            return false;
        }
        // A pair is a run (count > 0, value the index) or, with count 0, an escape: 0 ends the
        // line, 1 ends the bitmap, 2 is a delta and 3 to 255 start that many literal indexes.
        const uint8_t count = p[0], value = p[1];
        p += 2;
        if (count > 0) {
            // RLE4 runs alternate high and low nibble: count 5 with value 0x12 gives 1, 2, 1, 2,
            // 1; the low nibble is checked only when the run uses it.
            const uint8_t hi = four ? uint8_t(value >> 4) : value, lo = four ? uint8_t(value & 15) : value;
            if (hi >= paletteCount || (count > 1 && lo >= paletteCount)) {
                image.SetLastError("BMP: palette index out of range");
                return false;
            }
            for (unsigned i = 0; i < count; ++i)
                put((i & 1) ? lo : hi);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            return true;
        } else if (value == 2) {
            if (end - p < 2) {
                image.SetLastError("BMP: run-length data is truncated");
                return false;
            }
            // The delta moves right and on by the next two bytes; x may equal the width, leaving
            // nothing more to write on that row, but y must stay inside the image.
            x += p[0];
            y += p[1];
            p += 2;
            if (x > width || y >= height) {
                image.SetLastError("BMP: run-length data outside the image");
                return false;
            }
        } else {
            // Literal indexes take value bytes, or half that rounded up for RLE4, and the group is
            // padded to an even length: 5 RLE4 indexes use 3 bytes plus 1 pad byte.
            const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
            const size_t padded = (bytes + 1) & ~size_t(1);
            if (size_t(end - p) < bytes) {
                image.SetLastError("BMP: run-length data is truncated");
                return false;
            }
            for (unsigned i = 0; i < value; ++i) {
                const uint8_t index = four ? uint8_t((i & 1) ? p[i / 2] & 15 : p[i / 2] >> 4) : p[i];
                if (index >= paletteCount) {
                    image.SetLastError("BMP: palette index out of range");
                    return false;
                }
                put(index);
            }
            // Padding cut off at the very end of the data is not an error; the next pass of the
            // loop meets the shortage.
            p += std::min(padded, size_t(end - p));
        }
    }
    return true;
}

// Splits each 16- or 32-bit pixel by the header's masks, or without masks by 5-5-5 for 16 bits and
// 8-8-8 with no alpha for 32 bits, and writes blue, green, red into the 24-bit image; an alpha
// mask adds an alpha plane filled pixel by pixel.
void DecodeMasked(const uint8_t* data, size_t stride, const BmpHeader& h, bool topDown, CxImage& image) {
    uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    if (!h.haveMasks) {
        if (h.bits == 16) {
            masks[0] = 0x7C00;
            masks[1] = 0x03E0;
            masks[2] = 0x001F;
        } else {
            masks[0] = 0xFF0000;
            masks[1] = 0x00FF00;
            masks[2] = 0x0000FF;
        }
        masks[3] = 0;
    }
    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    if (alpha.mask) image.MakeAlphaPlane();
    const int32_t width = image.Width(), height = image.Height();
    bool anyAlpha = false;
    for (int32_t row = 0; row < height; ++row) {
        // Source rows follow the file's padded stride; top-first files are flipped as in the raw
        // copy.
        const uint8_t* src = data + stride * size_t(row);
        const int32_t y = topDown ? height - 1 - row : row;
        uint8_t* dst = image.PixelRowAt(y);
        for (int32_t x = 0; x < width; ++x) {
            // Each pixel is one 2-byte word at 16 bits, one 4-byte word otherwise.
            const uint32_t pixel = h.bits == 16 ? LoadU16(src + 2 * x) : LoadU32(src + 4 * x);
            dst[3 * x] = blue.Take(pixel);
            dst[3 * x + 1] = green.Take(pixel);
            dst[3 * x + 2] = red.Take(pixel);
            if (alpha.mask) {
                const uint8_t a = alpha.Take(pixel);
                anyAlpha |= a != 0;
                image.SetAlphaAt(x, y, a);
            }
        }
    }
    // An alpha channel that is zero everywhere is an unused one, not an invisible picture.
    if (!anyAlpha) image.DropAlphaPlane();
}

} // namespace

// On failure the image is released with its last error set, either here or by the helper that
// failed; on success it holds pixels, palette and any resolution the header gives.
bool ReadBmp(CxStream& stream, CxImage& image) {
    std::vector<uint8_t> file;
    // The whole rest of the stream is read first, since the header's offsets can point anywhere in
    // the file.
    if (!ReadRemainingBytes(stream, file)) return FailAndFree(image, "BMP: cannot read the file");
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M')
        return FailAndFree(image, "BMP: not a bitmap file");
    BmpHeader h;
    if (!ParseHeader(file, h, image)) return false;

    // A negative height marks rows stored top first; its magnitude is the real height.
    const bool topDown = h.height < 0;
    const int64_t width = h.width, height = topDown ? -h.height : h.height;
    if (!CheckImageLimits(image, width, height)) return false;
    const uint32_t bits = h.bits;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return FailAndFree(image, "BMP: unsupported bit depth");
    const bool rle = h.compression == kRle8 || h.compression == kRle4;
    // RLE8 needs 8-bit pixels, RLE4 4-bit, masks 16 or 32 bits, and any code other than plain RGB,
    // RLE and bitfields is refused.
    if ((h.compression == kRle8 && bits != 8) || (h.compression == kRle4 && bits != 4) ||
        (h.haveMasks && bits != 16 && bits != 32) || (h.compression != kRgb && !rle && !h.haveMasks))
        return FailAndFree(image, "BMP: unsupported compression");

    uint32_t paletteCount = 0;
    // Offset of the pixel data, from the file header at byte 10.
    const size_t fileOffset = LoadU32(file.data() + 10);
    if (bits <= 8) {
        // Palette length starts at the depth's full count and shrinks to colorsUsed when smaller.
        // Example: 8 bits with 4-byte entries at 54 and pixel data at 118 leaves room for 16
        // entries, so 16 are read.
        paletteCount = 1u << bits;
        if (h.colorsUsed && h.colorsUsed < paletteCount) paletteCount = h.colorsUsed;
        // A pixel offset that leaves room for fewer entries tells the real palette length.
        if (fileOffset > h.paletteOffset && fileOffset < h.paletteOffset + paletteCount * h.paletteEntrySize)
            paletteCount = uint32_t((fileOffset - h.paletteOffset) / h.paletteEntrySize);
        // Fails when the offset leaves room for no whole entry or the file ends inside the
        // palette.
        if (paletteCount == 0 || file.size() < h.paletteOffset + paletteCount * h.paletteEntrySize)
            return FailAndFree(image, "BMP: the palette is missing or truncated");
    }
    const size_t paletteEnd = h.paletteOffset + paletteCount * h.paletteEntrySize;
    // Pixels start at the stated offset when it lies past the palette and inside the file,
    // otherwise right after the palette.
    const size_t dataOffset =
        (fileOffset >= paletteEnd && fileOffset < file.size()) ? fileOffset : paletteEnd;
    const uint8_t* data = file.data() + dataOffset;
    // Zero when the pixel data would start at or past the end of the file.
    const size_t available = file.size() - std::min(dataOffset, file.size());

    // Rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes and a stride of
    // 12.
    const size_t stride = ((size_t(width) * bits + 31) / 32) * 4;
    if (!rle) {
        const size_t lastRow = (size_t(width) * bits + 7) / 8;
        // The last row need not carry its padding.
        if (available < stride * size_t(height - 1) + lastRow)
            return FailAndFree(image, "BMP: the pixel data is truncated");
    } else if (available < 2) {
        return FailAndFree(image, "BMP: the pixel data is truncated");
    } else if (!decodebudget::Covered(uint64_t(width) * uint64_t(height) * decodebudget::kBmpRunLengthPixel,
                                      int64_t(available))) {
        // Runs give at most 255 pixels for two bytes, but the end-of-line, delta and end markers
        // leave any stretch blank: a few bytes can claim any picture.
        return FailAndFree(image, "BMP: more decoding work than the file's data can need");
    }

    // 16- and 32-bit files become 24-bit images; alpha, if any, goes to a separate plane.
    if (!image.Create(int32_t(width), int32_t(height), bits <= 8 ? bits : 24, FORMAT_BMP)) return false;
    for (uint32_t i = 0; i < paletteCount; ++i) {
        const uint8_t* e = file.data() + h.paletteOffset + i * h.paletteEntrySize;
        image.SetPaletteColourAt(i, e[2], e[1], e[0]); // the fourth byte is reserved: kept 0
    }

    if (rle) {
        if (!DecodeRle(data, data + available, h.compression == kRle4, topDown, paletteCount, image)) {
            // The message is copied so the text passed to FailAndFree does not point into the
            // image it releases.
            const std::string text = image.LastError();
            return FailAndFree(image, text.c_str());
        }
    } else if (bits <= 8 || bits == 24) {
        // File rows already hold packed indexes or blue-green-red bytes in the image's order, so
        // each row is copied as it is, without its padding.
        const size_t rowBytes = (size_t(width) * bits + 7) / 8;
        for (int64_t row = 0; row < height; ++row) {
            const int32_t y = int32_t(topDown ? height - 1 - row : row);
            std::memcpy(image.PixelRowAt(y), data + stride * size_t(row), rowBytes);
        }
        if (bits <= 8 && !ValidIndexes(image, paletteCount))
            return FailAndFree(image, "BMP: palette index out of range");
    } else {
        DecodeMasked(data, stride, h, topDown, image);
    }

    // Pixels per metre to dots per inch, rounded: 2835 gives 72.
    if (h.xPpm > 0 && h.yPpm > 0)
        image.SetResolution(int32_t(h.xPpm * 0.0254 + 0.5), int32_t(h.yPpm * 0.0254 + 0.5));
    return true;
}
