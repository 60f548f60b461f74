#pragma once

#include <cstdint>

#include "imaging/xstream.h"

// A growable memory stream. A stream made over a caller's buffer only reads: it never writes
// into, reallocates or frees memory it does not own.
class CxMemoryStream : public CxStream {
public:
    // An empty, writable stream owning a zero-length heap block.
    CxMemoryStream();
    // A read-only stream over the caller's bytes.
    CxMemoryStream(const uint8_t* buffer, int32_t size);
    ~CxMemoryStream() override;
    CxMemoryStream(const CxMemoryStream&) = delete;
    CxMemoryStream& operator=(const CxMemoryStream&) = delete;

    bool Close() override;
    size_t Read(void* buffer, size_t size, size_t count) override;
    size_t Write(const void* buffer, size_t size, size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    int Error() override;
    bool PutC(unsigned char c) override;
    int GetC() override;

    // Makes room for `needed` bytes; false when the heap cannot give it or it would pass 2 GiB.
    bool Grow(uint32_t needed);
    // Hands the buffer to the caller (who frees it with free) and forgets it.
    uint8_t* Release();

    const uint8_t* Buffer() const { return m_buffer; }
    int32_t Capacity() const { return m_capacity; }

private:
    // Makes [position, position + bytes) writable; zero-fills any gap left by a seek past the end.
    bool Reserve(uint64_t bytes);

    uint8_t* m_buffer = nullptr;
    int32_t m_size = 0;
    bool m_ownsBuffer = false;
    int32_t m_position = 0;
    int32_t m_capacity = 0;
};
