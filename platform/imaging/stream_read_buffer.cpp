/*
 * Implements the block buffer: bytes are served from m_block between m_next and m_end, refilled
 * from the stream when used up, and Release seeks back by the unread count so the stream position
 * matches what was consumed. ReadDecimal parses digits through it.
 */
#include "stream_read_buffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

CxStreamReadBuffer::CxStreamReadBuffer(CxStream& stream, size_t blockSize)
    : m_stream(stream), m_block(blockSize ? blockSize : 1) {}

bool CxStreamReadBuffer::Refill() {
    m_next = 0;
    m_end = m_stream.Read(m_block.data(), 1, m_block.size());
    return m_end > 0;
}

size_t CxStreamReadBuffer::Read(uint8_t* destination, size_t count) {
    size_t done = 0;
    while (done < count) {
        if (m_next == m_end) {
            // Large requests go straight to the stream instead of through the block.
            if (count - done >= m_block.size()) {
                // After a direct read the block stays empty (m_next == m_end), so Release has
                // nothing to give back.
                const size_t got = m_stream.Read(destination + done, 1, count - done);
                done += got;
                break;
            }
            if (!Refill()) break;
        }
        const size_t take = std::min(count - done, m_end - m_next);
        std::memcpy(destination + done, m_block.data() + m_next, take);
        m_next += take;
        done += take;
    }
    return done;
}

size_t CxStreamReadBuffer::Skip(size_t count) {
    size_t done = 0;
    while (done < count) {
        if (m_next == m_end && !Refill()) break;
        const size_t take = std::min(count - done, m_end - m_next);
        m_next += take;
        done += take;
    }
    return done;
}

int64_t CxStreamReadBuffer::Remaining() {
    const long size = m_stream.Size();
    const long position = m_stream.Tell();
    if (size < 0 || position < 0) return -1;
    const int64_t ahead = int64_t(m_end - m_next);
    const int64_t rest = int64_t(size) - int64_t(position);
    // The stream's position lies past the buffered bytes, so those are added back; size 100,
    // position 64 and 10 unread give 46.
    return rest > 0 ? rest + ahead : ahead;
}

void CxStreamReadBuffer::Release() {
    if (m_next < m_end) m_stream.Seek(-long(m_end - m_next), SEEK_CUR);
    m_next = m_end = 0;
}

bool ReadDecimal(CxStreamReadBuffer& in, uint32_t cap, uint32_t& value) {
    int c = in.PeekByte();
    if (c < '0' || c > '9') return false;
    uint64_t v = 0;
    while (c >= '0' && c <= '9') {
        in.GetByte();
        // Past cap, digits are consumed but not added, so v stays below (cap + 1) * 10; cap 255
        // with input 1000 gives 256.
        if (v <= cap) v = v * 10 + uint64_t(c - '0');
        c = in.PeekByte();
    }
    value = v > cap ? cap + 1 : uint32_t(v);
    return true;
}
