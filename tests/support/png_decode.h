#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

struct PngChunk {
    std::string type;
    std::vector<uint8_t> data;
};

// A PNG file as libpng reads it, plus its chunk list straight from the bytes.
struct PngDecoded {
    bool ok = false;
    std::string error;
    std::vector<PngChunk> chunks; // in file order
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    // Samples as stored, one byte per sample (palette indices unpacked), top row first.
    std::vector<uint8_t> samples;
    int channels = 0;
    // Every pixel as red, green, blue, alpha, top row first: palette and tRNS applied.
    std::vector<uint8_t> rgba;

    const PngChunk* Find(const std::string& type) const;
    std::vector<std::string> ChunkTypes() const;
    // Red, green, blue, alpha of picture pixel (x, row counted from the top).
    const uint8_t* Rgba(uint32_t x, uint32_t row) const { return &rgba[(size_t(row) * width + x) * 4]; }
    uint8_t Sample(uint32_t x, uint32_t row, int channel = 0) const {
        return samples[(size_t(row) * width + x) * size_t(channels) + size_t(channel)];
    }
};

// Decodes with libpng (never with our own reader).
PngDecoded DecodePng(const std::vector<uint8_t>& bytes);

uint32_t BigEndian32(const uint8_t* p);
uint16_t BigEndian16(const uint8_t* p);

} // namespace qvtest
