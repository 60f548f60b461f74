#include <algorithm>
#include <cstring>
#include <vector>

#include "failure.h"
#include "imaging/codecs.h"
#include "reader_palettes.h"
#include "stream_read_buffer.h"

// Sun raster files: old, standard, byte-encoded (run-length) and RGB-ordered types; depths 1, 8,
// 24 and 32; an optional colour map of equal red, green and blue planes. Every row is padded to
// 16 bits. Depth 1 and 8 load as palette images of that depth, 24 and 32 as 24 bits (32: the
// extra byte goes to the alpha plane when it carries anything).

namespace {

enum : uint32_t {
    kRasMagic = 0x59A66A95,
    kTypeOld = 0,
    kTypeStandard = 1,
    kTypeByteEncoded = 2,
    kTypeRgb = 3,
    kMapNone = 0,
    kMapEqualRgb = 1,
    kMapRaw = 2,
    kRunEscape = 0x80,
};

struct RasHeader {
    uint32_t magic, width, height, depth, length, type, mapType, mapLength;
};

bool ReadHeader(CxStreamReadBuffer& in, RasHeader& h) {
    uint8_t bytes[32];
    if (in.Read(bytes, sizeof bytes) != sizeof bytes) return false;
    uint32_t fields[8];
    for (int i = 0; i < 8; ++i)
        fields[i] = uint32_t(bytes[4 * i]) << 24 | uint32_t(bytes[4 * i + 1]) << 16 |
                    uint32_t(bytes[4 * i + 2]) << 8 | bytes[4 * i + 3];
    h = RasHeader{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6], fields[7]};
    return true;
}

// Hands out the decoded bytes of the pixel data, expanding runs for the byte-encoded type.
class RasDataReader {
public:
    RasDataReader(CxStreamReadBuffer& in, bool runLength) : m_in(in), m_runLength(runLength) {}

    // Fills `count` bytes; false when the data ends first.
    bool Read(uint8_t* out, size_t count) {
        if (!m_runLength) return m_in.Read(out, count) == count;
        for (size_t i = 0; i < count; ++i) {
            if (m_repeat) {
                const size_t n = std::min<size_t>(m_repeat, count - i);
                std::memset(out + i, m_value, n);
                m_repeat -= n;
                i += n - 1;
                continue;
            }
            const int c = m_in.GetByte();
            if (c < 0) return false;
            if (c != kRunEscape) {
                out[i] = uint8_t(c);
                continue;
            }
            const int n = m_in.GetByte();
            if (n < 0) return false;
            if (n == 0) {
                out[i] = kRunEscape; // an escaped single 0x80
                continue;
            }
            const int v = m_in.GetByte();
            if (v < 0) return false;
            out[i] = uint8_t(v);
            m_value = uint8_t(v);
            m_repeat = size_t(n); // n + 1 copies in all
        }
        return true;
    }
    // Copies of a run still owed after the last byte of the image.
    bool RunPastTheEnd() const { return m_repeat != 0; }

private:
    CxStreamReadBuffer& m_in;
    bool m_runLength;
    uint8_t m_value = 0;
    size_t m_repeat = 0;
};

size_t FileRowBytes(uint32_t width, uint32_t depth) {
    const size_t bits = size_t(width) * depth;
    return ((bits + 15) / 16) * 2;
}

bool ReadColorMap(CxStreamReadBuffer& in, CxImage& image, const RasHeader& h, std::vector<RGBQUAD>& map) {
    if (h.mapLength == 0) return true;
    const int64_t available = in.Remaining();
    if (available >= 0 && available < int64_t(h.mapLength))
        return FailWith(image, "Sun raster: truncated file");
    if (h.mapType != kMapEqualRgb || h.depth > 8) {
        // A raw map has no meaning we know, and true-colour pixels need none: skip it.
        if (in.Skip(h.mapLength) != h.mapLength) return FailWith(image, "Sun raster: truncated file");
        return true;
    }
    if (h.mapLength % 3 != 0) return FailWith(image, "Sun raster: bad colour map length");
    // Red, green and blue planes; entries beyond what the depth can index are skipped unread.
    const size_t entries = h.mapLength / 3;
    const size_t kept = std::min<size_t>(entries, size_t(1) << h.depth);
    uint8_t planes[3][256];
    for (auto& plane : planes)
        if (in.Read(plane, kept) != kept || in.Skip(entries - kept) != entries - kept)
            return FailWith(image, "Sun raster: truncated file");
    map.resize(kept);
    for (size_t i = 0; i < kept; ++i)
        map[i] = MakeRgbQuad(planes[0][i], planes[1][i], planes[2][i]);
    return true;
}

bool DecodePaletteRows(RasDataReader& data, CxImage& image, const RasHeader& h,
                       const std::vector<RGBQUAD>& map) {
    const size_t fileRow = FileRowBytes(h.width, h.depth);
    const size_t usedBytes = h.depth == 1 ? (h.width + 7) / 8 : h.width;
    std::vector<uint8_t> row(fileRow);
    for (uint32_t r = 0; r < h.height; ++r) {
        if (!data.Read(row.data(), fileRow)) return FailWith(image, "Sun raster: truncated file");
        uint8_t* out = image.PixelRowAt(int32_t(h.height - 1 - r));
        std::memcpy(out, row.data(), usedBytes);
        if (h.depth == 1) {
            const unsigned tail = h.width % 8;
            if (map.empty()) {
                // Without a map a set bit is black, palette entry 0.
                for (size_t i = 0; i < usedBytes; ++i)
                    out[i] = uint8_t(~out[i]);
            }
            if (tail) out[usedBytes - 1] &= uint8_t(0xFF << (8 - tail));
        }
        if (!map.empty() && map.size() < (size_t(1) << h.depth)) {
            // A short map: every index must name one of its entries.
            bool inside = true;
            if (h.depth == 8) {
                for (size_t x = 0; x < usedBytes; ++x)
                    inside = inside && out[x] < map.size();
            } else {
                for (size_t x = 0; x < usedBytes; ++x)
                    inside = inside && out[x] == 0;
            }
            if (!inside) return FailWith(image, "Sun raster: colour index outside the colour map");
        }
    }
    return true;
}

bool DecodeTrueColorRows(RasDataReader& data, CxImage& image, const RasHeader& h) {
    const size_t fileRow = FileRowBytes(h.width, h.depth);
    const bool rgbOrder = h.type == kTypeRgb;
    const bool extraByte = h.depth == 32;
    std::vector<uint8_t> row(fileRow);
    std::vector<uint8_t> alpha;
    if (extraByte) alpha.resize(size_t(h.width) * h.height);
    for (uint32_t r = 0; r < h.height; ++r) {
        if (!data.Read(row.data(), fileRow)) return FailWith(image, "Sun raster: truncated file");
        const int32_t y = int32_t(h.height - 1 - r);
        uint8_t* out = image.PixelRowAt(y);
        if (!extraByte) {
            // Stored blue-green-red like the bitmap, unless the type says red first.
            std::memcpy(out, row.data(), size_t(h.width) * 3);
            if (rgbOrder) CxImage::SwapRedBlue(out, size_t(h.width) * 3);
            continue;
        }
        const uint8_t* p = row.data();
        uint8_t* a = alpha.data() + size_t(y) * h.width;
        for (uint32_t x = 0; x < h.width; ++x, p += 4, out += 3) {
            a[x] = p[0];
            out[0] = rgbOrder ? p[3] : p[1];
            out[1] = p[2];
            out[2] = rgbOrder ? p[1] : p[3];
        }
    }
    if (extraByte) {
        // Many writers leave the extra byte 0 as padding; only a plane with something in it, or
        // a fully opaque one, is alpha worth keeping.
        bool allZero = true, allOpaque = true;
        for (uint8_t v : alpha) {
            allZero = allZero && v == 0;
            allOpaque = allOpaque && v == 255;
        }
        if (!allZero && !allOpaque) {
            if (!image.MakeAlphaPlane()) return FailWith(image, "Sun raster: cannot allocate memory");
            std::memcpy(image.AlphaPlane(), alpha.data(), alpha.size());
        }
    }
    return true;
}

} // namespace

bool ReadRas(CxStream& stream, CxImage& image) {
    CxStreamReadBuffer in(stream);
    RasHeader h;
    if (!ReadHeader(in, h)) return FailWith(image, "Sun raster: truncated header");
    if (h.magic != kRasMagic) return FailWith(image, "Sun raster: not a Sun raster file");
    if (h.type != kTypeOld && h.type != kTypeStandard && h.type != kTypeByteEncoded && h.type != kTypeRgb)
        return FailWith(image, "Sun raster: unsupported raster type");
    if (h.depth != 1 && h.depth != 8 && h.depth != 24 && h.depth != 32)
        return FailWith(image, "Sun raster: unsupported depth");
    if (h.mapType != kMapNone && h.mapType != kMapEqualRgb && h.mapType != kMapRaw)
        return FailWith(image, "Sun raster: unsupported colour map type");
    if (h.mapType == kMapNone && h.mapLength != 0)
        return FailWith(image, "Sun raster: bad colour map length");
    if (!CheckImageLimits(image, h.width, h.height)) return false;

    std::vector<RGBQUAD> map;
    if (!ReadColorMap(in, image, h, map)) return false;

    // Refuse a file too short for its claimed size before allocating: stored data needs every
    // byte, and a run of the byte-encoded type gives at most 256 bytes for 3.
    const bool runLength = h.type == kTypeByteEncoded;
    const int64_t needed = int64_t(FileRowBytes(h.width, h.depth)) * h.height;
    const int64_t available = in.Remaining();
    if (available >= 0 && (runLength ? available * 256 < needed * 3 - 512 : available < needed))
        return FailWith(image, "Sun raster: truncated file");

    const uint32_t bits = h.depth <= 8 ? h.depth : 24;
    if (!image.Create(int32_t(h.width), int32_t(h.height), bits, FORMAT_RAS)) return false;
    if (!map.empty()) {
        for (size_t i = 0; i < map.size(); ++i)
            image.SetPaletteEntry(uint32_t(i), map[i]);
    } else if (h.depth == 1) {
        SetBlackWhitePalette(image);
    } else if (h.depth == 8) {
        SetIdentityGreyPalette(image);
    }

    RasDataReader data(in, runLength);
    const bool ok =
        h.depth <= 8 ? DecodePaletteRows(data, image, h, map) : DecodeTrueColorRows(data, image, h);
    if (ok && data.RunPastTheEnd())
        return FailAndFree(image, "Sun raster: run goes past the end of the image");
    if (!ok) image.FreeData();
    return ok;
}
