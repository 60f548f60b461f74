#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

// Pixels of three bytes copied with the first and third byte of each exchanged (RGB to BGR and
// back). dst may be src itself; otherwise the two must not overlap.
void CopyReversingTriples(uint8_t* dst, const uint8_t* src, size_t pixels);

// Pixels of four bytes (RGBA) split into three reversed bytes (BGR) and the fourth (alpha).
void SplitReversingQuads(uint8_t* dst, uint8_t* alpha, const uint8_t* src, size_t pixels);

} // namespace qv
