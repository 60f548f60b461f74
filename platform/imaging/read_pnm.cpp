#include <cstring>
#include <vector>

#include "failure.h"
#include "imaging/codecs.h"
#include "reader_palettes.h"
#include "stream_read_buffer.h"
#include "system/prefault.h"

// Portable bitmap, grey map and pixmap (P1 to P6). Bitmaps load as 1-bit black/white images,
// grey maps as 8-bit images with the identity grey palette, pixmaps as 24 bits; samples with a
// maximum other than 255 are scaled to 8 bits.

namespace {

bool IsPnmSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Skips white space and comments (from '#' to the end of the line). Returns the next byte
// without consuming it, or -1.
int SkipSpaceAndComments(CxStreamReadBuffer& in) {
    for (;;) {
        int c = in.PeekByte();
        if (c == '#') {
            do
                c = in.GetByte();
            while (c != -1 && c != '\n' && c != '\r');
        } else if (IsPnmSpace(c)) {
            in.GetByte();
        } else {
            return c;
        }
    }
}

// A decimal number after optional white space and comments. Values above `cap` are read whole
// and reported as cap + 1, so that no number can overflow.
bool ReadNumber(CxStreamReadBuffer& in, uint32_t cap, uint32_t& value) {
    SkipSpaceAndComments(in);
    return ReadDecimal(in, cap, value);
}

struct PnmHeader {
    int kind = 0; // 1 to 6, from the magic number
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t maxValue = 1; // 1 for bitmaps
    bool Plain() const { return kind <= 3; }
    bool Bitmap() const { return kind == 1 || kind == 4; }
    uint32_t Channels() const { return (kind == 3 || kind == 6) ? 3 : 1; }
};

bool ReadHeader(CxStreamReadBuffer& in, CxImage& image, PnmHeader& h) {
    const int p = in.GetByte();
    const int digit = in.GetByte();
    if (p != 'P' || digit < '1' || digit > '6')
        return FailWith(image, "PNM: not a portable bitmap, grey map or pixmap");
    h.kind = digit - '0';
    // One more than the kit's largest side is enough to tell "too large" from a real size.
    const uint32_t sideCap = uint32_t(CxImageLimits::kMaxSide);
    if (!ReadNumber(in, sideCap, h.width) || !ReadNumber(in, sideCap, h.height))
        return FailWith(image, "PNM: bad image size in the header");
    if (!h.Bitmap()) {
        if (!ReadNumber(in, 65535, h.maxValue))
            return FailWith(image, "PNM: bad maximum value in the header");
        if (h.maxValue == 0 || h.maxValue > 65535)
            return FailWith(image, "PNM: maximum value must be 1 to 65535");
    }
    // Exactly one white-space byte separates the header from raw samples; plain samples skip
    // white space and comments by themselves.
    if (!h.Plain() && !IsPnmSpace(in.GetByte())) return FailWith(image, "PNM: bad header");
    return CheckImageLimits(image, h.width, h.height);
}

// The fewest bytes the pixel data can take, to refuse a short file before allocating.
int64_t MinimumDataBytes(const PnmHeader& h) {
    const int64_t samples = int64_t(h.width) * h.height * h.Channels();
    if (h.kind == 4) return int64_t((h.width + 7) / 8) * h.height;
    if (!h.Plain()) return samples * (h.maxValue > 255 ? 2 : 1);
    if (h.kind == 1) return samples; // digits may follow each other without spaces
    return samples * 2 - 1;          // a digit and a separator per sample
}

std::vector<uint8_t> ScaleTable(uint32_t maxValue) {
    std::vector<uint8_t> table(size_t(maxValue) + 1);
    for (uint32_t v = 0; v <= maxValue; ++v)
        table[v] = ScaleSampleTo8(v, maxValue);
    return table;
}

bool ReadRawBitmap(CxStreamReadBuffer& in, CxImage& image, const PnmHeader& h) {
    const size_t bytes = (h.width + 7) / 8;
    const unsigned tailBits = h.width % 8;
    const uint8_t tailMask = tailBits ? uint8_t(0xFF << (8 - tailBits)) : 0xFF;
    for (uint32_t row = 0; row < h.height; ++row) {
        uint8_t* out = image.PixelRowAt(int32_t(h.height - 1 - row));
        if (in.Read(out, bytes) != bytes) return FailWith(image, "PNM: truncated file");
        // A set bit is black, which is palette entry 0.
        for (size_t i = 0; i < bytes; ++i)
            out[i] = uint8_t(~out[i]);
        out[bytes - 1] &= tailMask;
    }
    return true;
}

bool ReadRawSamples(CxStreamReadBuffer& in, CxImage& image, const PnmHeader& h) {
    const uint32_t channels = h.Channels();
    const size_t sampleBytes = h.maxValue > 255 ? 2 : 1;
    const size_t samplesPerRow = size_t(h.width) * channels;
    std::vector<uint8_t> raw(samplesPerRow * sampleBytes);
    const std::vector<uint8_t> table = ScaleTable(h.maxValue);
    const bool identity = h.maxValue == 255;
    for (uint32_t row = 0; row < h.height; ++row) {
        uint8_t* out = image.PixelRowAt(int32_t(h.height - 1 - row));
        // Samples of 0..255 go straight into the bitmap row.
        uint8_t* target = identity ? out : raw.data();
        if (in.Read(target, raw.size()) != raw.size()) return FailWith(image, "PNM: truncated file");
        if (sampleBytes == 1) {
            if (!identity) {
                for (size_t i = 0; i < samplesPerRow; ++i)
                    out[i] = raw[i] <= h.maxValue ? table[raw[i]] : 255;
            }
        } else {
            for (size_t i = 0; i < samplesPerRow; ++i) {
                const uint32_t v = uint32_t(raw[2 * i]) << 8 | raw[2 * i + 1];
                out[i] = v <= h.maxValue ? table[v] : 255;
            }
        }
        if (channels == 3) CxImage::SwapRedBlue(out, samplesPerRow);
    }
    return true;
}

bool ReadPlainBitmap(CxStreamReadBuffer& in, CxImage& image, const PnmHeader& h) {
    for (uint32_t row = 0; row < h.height; ++row) {
        uint8_t* out = image.PixelRowAt(int32_t(h.height - 1 - row));
        for (uint32_t x = 0; x < h.width; ++x) {
            const int c = SkipSpaceAndComments(in);
            if (c == -1) return FailWith(image, "PNM: truncated file");
            if (c != '0' && c != '1') return FailWith(image, "PNM: bad pixel data");
            in.GetByte();
            // '1' is black, palette entry 0; '0' is white, entry 1.
            if (c == '0') out[x >> 3] = uint8_t(out[x >> 3] | (0x80 >> (x & 7)));
        }
    }
    return true;
}

bool ReadPlainSamples(CxStreamReadBuffer& in, CxImage& image, const PnmHeader& h) {
    const uint32_t channels = h.Channels();
    const size_t samplesPerRow = size_t(h.width) * channels;
    const std::vector<uint8_t> table = ScaleTable(h.maxValue);
    for (uint32_t row = 0; row < h.height; ++row) {
        uint8_t* out = image.PixelRowAt(int32_t(h.height - 1 - row));
        for (size_t i = 0; i < samplesPerRow; ++i) {
            uint32_t v = 0;
            if (!ReadNumber(in, 65535, v))
                return FailWith(image, in.PeekByte() == -1 ? "PNM: truncated file" : "PNM: bad pixel data");
            out[i] = v <= h.maxValue ? table[v] : 255;
        }
        if (channels == 3) CxImage::SwapRedBlue(out, samplesPerRow);
    }
    return true;
}

} // namespace

bool ReadPnm(CxStream& stream, CxImage& image) {
    CxStreamReadBuffer in(stream);
    PnmHeader h;
    if (!ReadHeader(in, image, h)) return false;
    const int64_t available = in.Remaining();
    if (available >= 0 && available < MinimumDataBytes(h)) return FailWith(image, "PNM: truncated file");

    const uint32_t bits = h.Bitmap() ? 1 : (h.Channels() == 3 ? 24 : 8);
    if (!image.Create(int32_t(h.width), int32_t(h.height), bits, FORMAT_PNM)) return false;
    if (h.Bitmap())
        SetBlackWhitePalette(image);
    else if (bits == 8)
        SetIdentityGreyPalette(image);

    qv::Prefault prefault;
    if (!h.Plain()) prefault.Start(image.Bits(), size_t(image.RowSize()) * h.height);
    bool ok;
    if (h.kind == 4)
        ok = ReadRawBitmap(in, image, h);
    else if (h.kind == 1)
        ok = ReadPlainBitmap(in, image, h);
    else if (h.Plain())
        ok = ReadPlainSamples(in, image, h);
    else
        ok = ReadRawSamples(in, image, h);
    prefault.Join();
    if (!ok) image.FreeData();
    return ok;
}
