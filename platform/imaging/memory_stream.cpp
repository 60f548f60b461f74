/*
 * Implements a seekable byte stream over memory, either a borrowed read-only buffer or a malloc'd
 * block the stream owns and grows as it is written. Position, logical size and capacity are 32-bit
 * signed counts capped at INT32_MAX. Write and PutC reserve room first, and Reserve zero-fills any
 * gap left by a seek past the end. Release hands the block to the caller and leaves the stream
 * empty.
 */
#include "imaging/memory_stream.h"

#include <climits>
#include <cstdlib>
#include <cstring>

CxMemoryStream::CxMemoryStream() {
    // malloc(0) may return null; an owned stream treats that as an empty growable block.
    m_buffer = static_cast<uint8_t*>(std::malloc(0));
    m_ownsBuffer = true;
}

// The stream does not own a borrowed buffer, so Write and PutC refuse it. A negative size gives an
// empty stream.
CxMemoryStream::CxMemoryStream(const uint8_t* buffer, int32_t size)
    : m_buffer(const_cast<uint8_t*>(buffer)), m_size(size < 0 ? 0 : size), m_ownsBuffer(false),
      m_capacity(size < 0 ? 0 : size) {}

CxMemoryStream::~CxMemoryStream() {
    Close();
}

bool CxMemoryStream::Close() {
    if (m_ownsBuffer) {
        std::free(m_buffer);
        m_buffer = nullptr;
        m_size = 0;
        m_ownsBuffer = false;
    }
    return true;
}

// Capacity grows by the missing bytes rounded up to 4096: from 0, a need of 5000 grows it to 8192.
// A borrowed buffer never grows.
bool CxMemoryStream::Grow(uint32_t needed) {
    if (uint32_t(m_capacity) >= needed) return true;
    if (!m_ownsBuffer) return false;
    const uint64_t missing = uint64_t(needed) - uint32_t(m_capacity);
    const uint64_t grown = uint64_t(uint32_t(m_capacity)) + ((missing + 4095) / 4096) * 4096;
    if (grown > uint64_t(INT32_MAX)) return false;
    auto* block = static_cast<uint8_t*>(std::realloc(m_buffer, size_t(grown)));
    if (!block) return false;
    m_buffer = block;
    m_capacity = int32_t(grown);
    return true;
}

bool CxMemoryStream::Reserve(uint64_t bytes) {
    const uint64_t end = uint64_t(m_position) + bytes;
    if (end > uint64_t(INT32_MAX)) return false;
    if (end > uint64_t(uint32_t(m_capacity)) && !Grow(uint32_t(end))) return false;
    // After a seek past the end, the bytes between the old size and the position become zeros
    // instead of whatever realloc left there.
    if (m_position > m_size) std::memset(m_buffer + m_size, 0, size_t(m_position - m_size));
    return true;
}

size_t CxMemoryStream::Write(const void* buffer, size_t size, size_t count) {
    if (!m_ownsBuffer || !buffer) return 0;
    if (size == 0 || count == 0 || count > SIZE_MAX / size) return 0;
    const uint64_t bytes = uint64_t(size) * count;
    if (!Reserve(bytes)) return 0;
    std::memcpy(m_buffer + m_position, buffer, size_t(bytes));
    m_position += int32_t(bytes);
    if (m_position > m_size) m_size = m_position;
    return count;
}

bool CxMemoryStream::PutC(unsigned char c) {
    if (!m_ownsBuffer || !Reserve(1)) return false;
    m_buffer[m_position++] = c;
    if (m_position > m_size) m_size = m_position;
    return true;
}

size_t CxMemoryStream::Read(void* buffer, size_t size, size_t count) {
    if (!m_buffer || !buffer || m_position > m_size) return 0;
    if (size == 0 || count == 0) return 0;
    // An overflowing request is clamped to what is left, like any other oversized request.
    uint64_t bytes = (count > SIZE_MAX / size) ? UINT64_MAX : uint64_t(size) * count;
    const uint64_t left = uint64_t(m_size - m_position);
    if (bytes > left) bytes = left;
    std::memcpy(buffer, m_buffer + m_position, size_t(bytes));
    m_position += int32_t(bytes);
    // A partial trailing element is still consumed: with 10 bytes left, reading three 4-byte
    // elements copies 10 bytes and returns 2.
    return size_t(bytes / size);
}

int CxMemoryStream::GetC() {
    if (Eof()) return -1;
    return m_buffer[m_position++];
}

bool CxMemoryStream::Seek(long offset, int origin) {
    if (!m_buffer) return false;
    long base;
    switch (origin) {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = m_position;
        break;
    case SEEK_END:
        base = m_size;
        break;
    default:
        return false;
    }
    // A target past the end is allowed. Reads then return nothing until a write fills the gap.
    const long target = base + offset;
    if (target < 0 || target > INT32_MAX) return false;
    m_position = int32_t(target);
    return true;
}

long CxMemoryStream::Tell() {
    return m_buffer ? m_position : -1;
}
long CxMemoryStream::Size() {
    return m_buffer ? m_size : -1;
}
bool CxMemoryStream::Flush() {
    return m_buffer != nullptr;
}
bool CxMemoryStream::Eof() {
    return !m_buffer || m_position >= m_size;
}
int CxMemoryStream::Error() {
    if (!m_buffer) return -1;
    return m_position > m_size ? 1 : 0;
}

// The stream then reports -1 from Tell and Size, and Seek fails. An owned block must be freed by
// the caller with free.
uint8_t* CxMemoryStream::Release() {
    uint8_t* b = m_buffer;
    m_buffer = nullptr;
    m_ownsBuffer = false;
    m_size = m_position = m_capacity = 0;
    return b;
}
