#include <vector>

#include "failure.h"
#include "imaging/codecs.h"
#include "reader_palettes.h"
#include "stream_read_buffer.h"

// PGX: one grey component as the JPEG 2000 tools write it. The header is one text line,
// "PG <ML|LM> [+|-] depth width height", followed by the samples in one or two bytes each (big-
// endian for ML, little-endian for LM). Samples of 1 to 16 bits, signed or unsigned, load as an
// 8-bit image with the identity grey palette.

namespace {

bool IsBlank(int c) {
    return c == ' ' || c == '\t';
}

void SkipBlanks(CxStreamReadBuffer& in) {
    while (IsBlank(in.PeekByte()))
        in.GetByte();
}

// Digits after optional blanks; values above `cap` come back as cap + 1.
bool ReadNumber(CxStreamReadBuffer& in, uint32_t cap, uint32_t& value) {
    SkipBlanks(in);
    return ReadDecimal(in, cap, value);
}

struct PgxHeader {
    bool bigEndian = true;
    bool isSigned = false;
    uint32_t depth = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

bool ReadHeader(CxStreamReadBuffer& in, CxImage& image, PgxHeader& h) {
    if (in.GetByte() != 'P' || in.GetByte() != 'G' || !IsBlank(in.PeekByte()))
        return FailWith(image, "PGX: not a PGX file");
    SkipBlanks(in);
    const int a = in.GetByte(), b = in.GetByte();
    if (a == 'M' && b == 'L')
        h.bigEndian = true;
    else if (a == 'L' && b == 'M')
        h.bigEndian = false;
    else
        return FailWith(image, "PGX: bad byte order in the header");
    // Blanks and an optional sign come before the depth.
    for (int c = in.PeekByte(); IsBlank(c) || c == '+' || c == '-'; c = in.PeekByte()) {
        if (c == '-') h.isSigned = true;
        if (c == '+') h.isSigned = false;
        in.GetByte();
    }
    const uint32_t sideCap = uint32_t(CxImageLimits::kMaxSide);
    if (!ReadNumber(in, 32, h.depth) || !ReadNumber(in, sideCap, h.width) ||
        !ReadNumber(in, sideCap, h.height))
        return FailWith(image, "PGX: bad header");
    SkipBlanks(in);
    if (in.PeekByte() == '\r') in.GetByte();
    if (in.GetByte() != '\n') return FailWith(image, "PGX: bad header");
    if (h.depth < 1 || h.depth > 16) return FailWith(image, "PGX: sample depth must be 1 to 16 bits");
    return CheckImageLimits(image, h.width, h.height);
}

// Output grey level for every stored bit pattern of a sample (8 or 16 bits wide).
std::vector<uint8_t> LevelTable(const PgxHeader& h, size_t sampleBytes) {
    const uint32_t patterns = sampleBytes == 1 ? 256u : 65536u;
    const int64_t maxValue = (int64_t(1) << h.depth) - 1;
    std::vector<uint8_t> table(patterns);
    for (uint32_t p = 0; p < patterns; ++p) {
        int64_t v = p;
        if (h.isSigned) {
            // Two's complement in the stored width, shifted so that the smallest value is 0.
            if (p >= patterns / 2) v -= int64_t(patterns);
            v += int64_t(1) << (h.depth - 1);
        }
        if (v < 0) v = 0;
        table[p] = ScaleSampleTo8(uint32_t(v > maxValue ? maxValue : v), uint32_t(maxValue));
    }
    return table;
}

} // namespace

bool ReadPgx(CxStream& stream, CxImage& image) {
    CxStreamReadBuffer in(stream);
    PgxHeader h;
    if (!ReadHeader(in, image, h)) return false;
    const size_t sampleBytes = h.depth <= 8 ? 1 : 2;
    const size_t rowBytes = size_t(h.width) * sampleBytes;
    const int64_t available = in.Remaining();
    if (available >= 0 && available < int64_t(rowBytes) * h.height)
        return FailWith(image, "PGX: truncated file");

    if (!image.Create(int32_t(h.width), int32_t(h.height), 8, FORMAT_PGX)) return false;
    SetIdentityGreyPalette(image);
    const std::vector<uint8_t> table = LevelTable(h, sampleBytes);
    std::vector<uint8_t> raw(rowBytes);
    for (uint32_t r = 0; r < h.height; ++r) {
        if (in.Read(raw.data(), rowBytes) != rowBytes) return FailAndFree(image, "PGX: truncated file");
        uint8_t* out = image.PixelRowAt(int32_t(h.height - 1 - r));
        if (sampleBytes == 1) {
            for (uint32_t x = 0; x < h.width; ++x)
                out[x] = table[raw[x]];
        } else {
            const size_t hi = h.bigEndian ? 0 : 1;
            for (uint32_t x = 0; x < h.width; ++x)
                out[x] = table[uint32_t(raw[2 * x + hi]) << 8 | raw[2 * x + 1 - hi]];
        }
    }
    return true;
}
