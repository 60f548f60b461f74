#pragma once

#include <cstddef>
#include <vector>

#include "imaging/memory_stream.h"

namespace qvtest {

// A writable memory stream that records the size of every write and can be told to accept only
// part of the bytes from a given write on, to stand in for a full disk.
class RecordingStream : public CxMemoryStream {
public:
    // Writes after the first `goodWrites` take only `shortBy` bytes less than asked (at least 0).
    void FailAfter(size_t goodWrites, size_t shortBy) {
        m_goodWrites = goodWrites;
        m_shortBy = shortBy;
        m_failing = true;
    }
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t bytes = size * count;
        m_writes.push_back(bytes);
        if (m_failing && m_writes.size() > m_goodWrites) {
            const size_t take = bytes > m_shortBy ? bytes - m_shortBy : 0;
            if (take) CxMemoryStream::Write(buffer, 1, take);
            return size ? take / size : 0;
        }
        return CxMemoryStream::Write(buffer, size, count);
    }
    bool PutC(unsigned char c) override { return Write(&c, 1, 1) == 1; }
    const std::vector<size_t>& Writes() const { return m_writes; }

private:
    std::vector<size_t> m_writes;
    size_t m_goodWrites = 0;
    size_t m_shortBy = 0;
    bool m_failing = false;
};

} // namespace qvtest
