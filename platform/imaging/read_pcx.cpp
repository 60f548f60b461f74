/*
 * Reads a whole PCX file into memory, checks its 128-byte header and picks an output depth from
 * the bits per plane and the plane count. It bounds the decoding work against the bytes present
 * before anything is allocated. Run-length data, when present, is expanded into one buffer, and
 * the image is created. The palette comes from the file's trailing block for 8-bit images or from
 * the header for 4 bits or fewer. Each scan line is then unpacked into its memory row, bottom-up,
 * and the header's DPI is applied.
 */
#include <algorithm>
#include <cstring>
#include <vector>

#include "decode_budget.h"
#include "failure.h"
#include "imaging/codecs.h"
#include "reader_palettes.h"
#include "stream_bytes.h"

namespace {

constexpr size_t kHeaderSize = 128;
// A 0x0C marker byte followed by 256 RGB triples, 769 bytes, which must end the file.
constexpr size_t kTrailingPaletteSize = 1 + 256 * 3;

// Expands the run-length coded scan lines into `total` bytes. Runs may cross line ends; a run
// past the end of the picture is cut there. False when the data ends early.
bool ExpandRle(const uint8_t* p, const uint8_t* end, size_t total, std::vector<uint8_t>& out) {
    out.resize(total);
    size_t done = 0;
    while (done < total) {
        if (p >= end) return false;
        uint8_t value = *p++;
        size_t count = 1;
        // With the top two bits set, the low six bits are a count for the next byte: 0xC3 0x7F
        // gives three 0x7F bytes. A count of zero writes nothing and moves on.
        if ((value & 0xC0) == 0xC0) {
            count = value & 0x3F;
            if (p >= end) return false;
            value = *p++;
        }
        count = std::min(count, total - done);
        std::memset(out.data() + done, value, count);
        done += count;
    }
    return true;
}

// The 16-entry palette of the header; an all-black one (older files) gives way to a default.
void TakeHeaderPalette(const uint8_t* header, uint32_t bits, CxImage& image) {
    // `bits` is the output depth, so 2-bit files, widened to 4, also take 16 entries.
    const uint32_t entries = bits == 1 ? 2 : 16;
    bool blank = true;
    for (size_t i = 0; i < entries * 3; ++i)
        blank &= header[16 + i] == 0;
    if (blank) {
        if (bits == 1) {
            image.SetPaletteColourAt(0, 0, 0, 0);
            image.SetPaletteColourAt(1, 255, 255, 255);
        } else {
            image.ApplyStockPalette();
        }
        return;
    }
    for (uint32_t i = 0; i < entries; ++i) {
        const uint8_t* c = header + 16 + 3 * i;
        image.SetPaletteColourAt(i, c[0], c[1], c[2]);
    }
}

} // namespace

bool ReadPcx(CxStream& stream, CxImage& image) {
    std::vector<uint8_t> f;
    if (!ReadRemainingBytes(stream, f)) return FailAndFree(image, "PCX: cannot read the file");
    if (f.size() < kHeaderSize || f[0] != 0x0A) return FailAndFree(image, "PCX: not a PCX file");
    const uint8_t* h = f.data();
    const unsigned encoding = h[2], bits = h[3], planes = h[65];
    // Inclusive bounds: xmin 0 and xmax 639 give a width of 640.
    const int64_t width = int64_t(LoadU16(h + 8)) - LoadU16(h + 4) + 1;
    const int64_t height = int64_t(LoadU16(h + 10)) - LoadU16(h + 6) + 1;
    const size_t lineBytes = LoadU16(h + 66);
    if (encoding > 1) return FailAndFree(image, "PCX: unknown encoding");
    if (!CheckImageLimits(image, width, height)) return false;

    uint32_t outBits = 0;
    // A 2-bit index is widened to 4 bits. One-bit planes combine into a 4-bit index. Three or four
    // 8-bit planes give 24 bits, with the fourth plane becoming alpha.
    if (planes == 1 && (bits == 1 || bits == 2 || bits == 4 || bits == 8))
        outBits = bits == 2 ? 4 : bits;
    else if (bits == 1 && planes >= 2 && planes <= 4)
        outBits = 4;
    else if (bits == 8 && (planes == 3 || planes == 4))
        outBits = 24;
    else
        return FailAndFree(image, "PCX: unsupported bits and planes");
    // Each plane's line must hold the width's bits: width 641 at 1 bit needs at least 81 bytes.
    if (lineBytes < (size_t(width) * bits + 7) / 8)
        return FailAndFree(image, "PCX: scan lines too short for the width");

    // A row is `planes` plane lines of `lineBytes` each, one after another.
    const size_t total = size_t(height) * planes * lineBytes;
    const size_t available = f.size() - kHeaderSize;
    // Checked before any allocation: raw data must be all there, and run-length data can give
    // no more than its runs can.
    if (!encoding && available < total) return FailAndFree(image, "PCX: the pixel data is truncated");
    if (encoding && !decodebudget::RunsCanGive(total, available, decodebudget::kPcxBytesPerRun,
                                               decodebudget::kPcxRunBytes))
        return FailAndFree(image, "PCX: more decoding work than the file's data can need");

    std::vector<uint8_t> scan;
    const uint8_t* data = f.data() + kHeaderSize;
    if (encoding) {
        if (!ExpandRle(data, data + available, total, scan))
            return FailAndFree(image, "PCX: the pixel data is truncated");
        data = scan.data();
    }

    if (!image.Create(int32_t(width), int32_t(height), outBits, FORMAT_PCX)) return false;
    if (outBits == 24 && planes == 4 && !image.MakeAlphaPlane())
        return FailAndFree(image, "PCX: cannot allocate memory");
    if (outBits == 8) {
        // Computed before the size test but read only once that test has passed.
        const size_t at = f.size() - kTrailingPaletteSize;
        if (f.size() >= kHeaderSize + kTrailingPaletteSize && f[at] == 0x0C) {
            for (uint32_t i = 0; i < 256; ++i) {
                const uint8_t* c = &f[at + 1 + 3 * i];
                image.SetPaletteColourAt(i, c[0], c[1], c[2]);
            }
        } else {
            SetIdentityGreyPalette(image);
        }
    } else if (outBits <= 4) {
        TakeHeaderPalette(h, outBits, image);
    }

    const int32_t w = int32_t(width);
    for (int32_t row = 0; row < int32_t(height); ++row) {
        const uint8_t* line = data + size_t(row) * planes * lineBytes;
        // Memory rows run bottom-up, so file row 0 lands in memory row height - 1.
        const int32_t y = int32_t(height) - 1 - row;
        uint8_t* dst = image.PixelRowAt(y);
        if (planes == 1 && bits != 2) {
            // For 1, 4 and 8 bits the file's packing already matches the image row.
            std::memcpy(dst, line, (size_t(w) * bits + 7) / 8);
        } else if (planes == 1) {
            for (int32_t x = 0; x < w; ++x)
                image.SetPixelIndexAt(x, y, uint8_t((line[x / 4] >> (6 - 2 * (x % 4))) & 3));
        } else if (bits == 1) {
            for (int32_t x = 0; x < w; ++x) {
                uint8_t index = 0;
                for (unsigned p = 0; p < planes; ++p)
                    index |= uint8_t(((line[p * lineBytes + x / 8] >> (7 - x % 8)) & 1) << p);
                image.SetPixelIndexAt(x, y, index);
            }
        } else {
            for (int32_t x = 0; x < w; ++x) {
                // Red, green and blue plane lines are stored blue first.
                dst[3 * x] = line[2 * lineBytes + x];
                dst[3 * x + 1] = line[lineBytes + x];
                dst[3 * x + 2] = line[x];
                if (planes == 4) image.SetAlphaAt(x, y, line[3 * lineBytes + x]);
            }
        }
    }

    const unsigned xDpi = LoadU16(h + 12), yDpi = LoadU16(h + 14);
    // Applied only when both values are nonzero, so a zero leaves the image's resolution as it
    // was.
    if (xDpi > 0 && yDpi > 0) image.SetResolution(int32_t(xDpi), int32_t(yDpi));
    return true;
}
