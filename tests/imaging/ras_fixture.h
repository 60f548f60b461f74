#pragma once

#include <cstdint>
#include <vector>

namespace qvtest {

// A Sun raster file assembled by hand: the 32-byte big-endian header, the colour map and the
// pixel data exactly as given. `length` 0xFFFFFFFF stands for "the size of `data`".
inline std::vector<uint8_t> RasFile(uint32_t width, uint32_t height, uint32_t depth, uint32_t type,
                                    uint32_t mapType, const std::vector<uint8_t>& map,
                                    const std::vector<uint8_t>& data, uint32_t length = 0xFFFFFFFF,
                                    uint32_t mapLength = 0xFFFFFFFF) {
    std::vector<uint8_t> f;
    auto put = [&f](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            f.push_back(uint8_t(v >> s));
    };
    put(0x59A66A95);
    put(width);
    put(height);
    put(depth);
    put(length == 0xFFFFFFFF ? uint32_t(data.size()) : length);
    put(type);
    put(mapType);
    put(mapLength == 0xFFFFFFFF ? uint32_t(map.size()) : mapLength);
    f.insert(f.end(), map.begin(), map.end());
    f.insert(f.end(), data.begin(), data.end());
    return f;
}

} // namespace qvtest
