#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/ximage.h"

namespace qv {

// The code bytes of one GIF image block, packed by a coder into a plain buffer and written out as
// data sub-blocks of a fixed size. The coder keeps its bit buffer and write position in locals
// (stores into a member array could alias every member, which would make the compiler reload
// each after every byte) and hands the position back only when the buffer is nearly full.
class GifCodeBytes {
public:
    // Bytes a coder may store after the position reached Full() was last false.
    static constexpr size_t kSlack = 16;

    GifCodeBytes(CxStream& stream, size_t blockBytes)
        : m_stream(stream), m_blockBytes(blockBytes), m_flushAt(blockBytes * kBlocksAtOnce),
          m_raw(m_flushAt + kSlack), m_blocks(kBlocksAtOnce * (blockBytes + 1)) {}

    uint8_t* Data() { return m_raw.data(); }
    bool Full(size_t position) const { return position >= m_flushAt; }

    // Writes the whole sub-blocks of the first `position` bytes, keeps the rest at the start and
    // returns its length.
    size_t Drain(size_t position) {
        const size_t whole = position / m_blockBytes;
        WriteBlocks(m_raw.data(), whole, m_blockBytes);
        const size_t rest = position - whole * m_blockBytes;
        std::memmove(m_raw.data(), m_raw.data() + whole * m_blockBytes, rest);
        return rest;
    }

    // Writes the first `position` bytes, the last sub-block as long as they leave it.
    void Finish(size_t position) {
        position = Drain(position);
        if (position > 0) WriteBlocks(m_raw.data(), 1, position);
    }

    // True when a write to the stream came up short.
    bool Failed() const { return m_failed; }

private:
    static constexpr size_t kBlocksAtOnce = 256;

    void WriteBlocks(const uint8_t* data, size_t count, size_t length) {
        uint8_t* out = m_blocks.data();
        for (size_t i = 0; i < count; ++i, data += length) {
            *out++ = uint8_t(length);
            std::memcpy(out, data, length);
            out += length;
        }
        const size_t bytes = size_t(out - m_blocks.data());
        if (bytes > 0 && m_stream.Write(m_blocks.data(), 1, bytes) != bytes) m_failed = true;
    }

    CxStream& m_stream;
    const size_t m_blockBytes;
    const size_t m_flushAt;
    std::vector<uint8_t> m_raw;
    std::vector<uint8_t> m_blocks;
    bool m_failed = false;
};

// On a coder's lambdas: each step is inlined into the one loop, so that the locals it captures by
// reference stay in registers.
#define QV_GIF_INLINE __attribute__((always_inline))

// Appends the low 32 bits of `bits` at data + position, least significant byte first (the
// compiler makes one store of the four).
inline void StoreGifCodeWord(uint8_t* data, size_t position, uint64_t bits) {
    data[position] = uint8_t(bits);
    data[position + 1] = uint8_t(bits >> 8);
    data[position + 2] = uint8_t(bits >> 16);
    data[position + 3] = uint8_t(bits >> 24);
}

} // namespace qv
