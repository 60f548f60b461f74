#pragma once

#include <zlib.h>

#include <cstdint>
#include <vector>

// Hand-made PNG files for reader tests: chunks written byte by byte, so a test can claim what no
// encoder would write (huge resolutions, bombs in ancillary chunks).
namespace qvtest {

inline void Put32Be(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 3; i >= 0; --i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// Length, type, data and the CRC over type and data.
inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32Be(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32Be(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

inline std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    std::vector<uint8_t> packed(compressBound(uLong(raw.size())));
    uLongf size = uLongf(packed.size());
    compress2(packed.data(), &size, raw.data(), uLong(raw.size()), 9);
    packed.resize(size);
    return packed;
}

// The signature and the header of a 2 x 2 RGB picture of 8 bits a sample.
inline std::vector<uint8_t> PngStartOf2x2Rgb() {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, 2);
    Put32Be(ihdr, 2);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    return out;
}

// The filtered rows of that picture (filter byte 0 and six samples a row).
inline std::vector<uint8_t> Rows2x2Rgb() {
    return {0, 10, 20, 30, 40, 50, 60, 0, 70, 80, 90, 100, 110, 120};
}

} // namespace qvtest
