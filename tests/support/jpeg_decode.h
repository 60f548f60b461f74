#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvtest {

// What libjpeg itself reads from a JPEG file: an oracle independent of our kit's reader.
struct DecodedJpeg {
    bool ok = false;
    std::string error;
    int width = 0;
    int height = 0;
    int components = 0;
    int colorSpace = 0; // J_COLOR_SPACE of the file
    bool progressive = false;
    int densityUnit = 0;
    int xDensity = 0;
    int yDensity = 0;
    int firstLumaQuant = 0;      // first entry of quantisation table 0
    std::vector<uint8_t> pixels; // rows top first, components interleaved
};

DecodedJpeg DecodeJpeg(const uint8_t* data, size_t size);

} // namespace qvtest
