#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/xstream.h"

// Helpers of the kit's own readers and writers (BMP, Targa, PCX). The readers take the rest of
// the stream into memory once and then parse it with every access checked against its end.

// Reads from the stream's position to its end. False when the stream holds more than
// `limit` bytes (nothing sensible is that large) or memory runs out.
bool ReadRemainingBytes(CxStream& stream, std::vector<uint8_t>& bytes, size_t limit = size_t(1) << 31);

inline uint16_t LoadU16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}
inline uint32_t LoadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline int32_t LoadS32(const uint8_t* p) {
    return int32_t(LoadU32(p));
}

inline void StoreU16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void StoreU32(uint8_t* p, uint32_t v) {
    StoreU16(p, v);
    StoreU16(p + 2, v >> 16);
}

// Writes all the bytes; false on a short write.
inline bool WriteAll(CxStream& stream, const void* data, size_t length) {
    return length == 0 || stream.Write(data, 1, length) == length;
}
