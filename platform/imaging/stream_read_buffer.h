#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "imaging/xstream.h"

// Reads a stream through a block buffer so that byte-wise parsers do not pay a virtual call per
// byte. Give back the bytes read ahead with Release, so that the stream ends up right after the
// last byte the parser consumed.
class CxStreamReadBuffer {
public:
    explicit CxStreamReadBuffer(CxStream& stream, size_t blockSize = 1 << 16);
    ~CxStreamReadBuffer() { Release(); }
    CxStreamReadBuffer(const CxStreamReadBuffer&) = delete;
    CxStreamReadBuffer& operator=(const CxStreamReadBuffer&) = delete;

    // The next byte, or -1 at the end of the data.
    int GetByte() {
        if (m_next == m_end && !Refill()) return -1;
        return m_block[m_next++];
    }
    // The next byte without consuming it, or -1.
    int PeekByte() {
        if (m_next == m_end && !Refill()) return -1;
        return m_block[m_next];
    }
    // Copies up to `count` bytes; returns how many there were.
    size_t Read(uint8_t* destination, size_t count);
    // Skips up to `count` bytes; returns how many were skipped.
    size_t Skip(size_t count);
    // Bytes left after the current position when the stream can tell its size; -1 otherwise.
    int64_t Remaining();
    // Seeks the stream back to the first unconsumed byte (done by the destructor too).
    void Release();

private:
    bool Refill();

    CxStream& m_stream;
    std::vector<uint8_t> m_block;
    size_t m_next = 0;
    size_t m_end = 0;
};

// Reads the decimal digits at the current position. Values above `cap` are read whole and
// reported as cap + 1, so that no number can overflow. False when no digit is there.
bool ReadDecimal(CxStreamReadBuffer& in, uint32_t cap, uint32_t& value);
