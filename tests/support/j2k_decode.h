#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qvtest {

// One marker segment of a code stream's main header: the marker and the bytes after its length.
struct J2kSegment {
    uint16_t marker = 0;
    std::vector<uint8_t> body;
};

// The main header from SOC up to the first SOT; empty when the bytes do not start with SOC.
std::vector<J2kSegment> J2kMainHeader(const std::vector<uint8_t>& bytes);
const J2kSegment* FindSegment(const std::vector<J2kSegment>& header, uint16_t marker);
// The big-endian number in `count` bytes at p (at most 8).
uint64_t BigEndianBytes(const uint8_t* p, int count);

// A code stream as OpenJPEG decodes it (never our own reader).
struct J2kDecoded {
    bool ok = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::vector<int32_t>> components; // samples top row first
    int32_t At(size_t component, uint32_t x, uint32_t row) const {
        return components[component][size_t(row) * width + x];
    }
};
J2kDecoded DecodeJ2k(const std::vector<uint8_t>& bytes);

} // namespace qvtest

namespace qvtest {

// The length of the smallest code stream OpenJPEG makes for these samples with the writer's
// coding parameters (one layer at the lowest rate it accepts), comment segment not counted.
int64_t SmallestJ2kLength(uint32_t width, uint32_t height,
                          const std::vector<std::vector<int32_t>>& components);

} // namespace qvtest
