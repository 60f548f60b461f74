/*
 * Reads the rest of a stream into a vector in 64 KiB chunks, growing the vector before each read
 * and trimming it to the bytes that arrived.
 */
#include "stream_bytes.h"

#include <new>

bool ReadRemainingBytes(CxStream& stream, std::vector<uint8_t>& bytes, size_t limit) {
    constexpr size_t kChunk = 64 * 1024;
    bytes.clear();
    try {
        for (;;) {
            const size_t have = bytes.size();
            if (have > limit) return false;
            bytes.resize(have + kChunk);
            const size_t n = stream.Read(bytes.data() + have, 1, kChunk);
            bytes.resize(have + n);
            // A short read marks the end of the stream.
            if (n < kChunk) return bytes.size() <= limit;
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return false;
    }
}
