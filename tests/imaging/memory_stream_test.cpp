/*
 * Tests CxMemoryStream, a file-like stream over bytes in memory. The stream either owns a buffer
 * it grows in 4096-byte pages or reads a caller's buffer without writing it. The cases pin down
 * capacity growth, reads counted in whole elements, seek bounds with their error and end flags,
 * zero-filled gaps, and failure or -1 from every call once the stream has no buffer.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "imaging/memory_stream.h"

namespace {

// n bytes counting up from start and wrapping past 255.
std::vector<uint8_t> Bytes(size_t n, uint8_t start = 0) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(start + i);
    return v;
}

TEST(MemoryStream, CapacityGrowsInWholePages) {
    struct Case {
        std::vector<size_t> writes;
        int32_t capacity;
        int32_t size;
    };
    // In the last case, 100 + 3996 fills exactly one page, and the next 4096 bytes fill exactly a
    // second, giving 8192.
    const Case cases[] = {
        {{1}, 4096, 1},          {{4096}, 4096, 4096}, // ending exactly at the capacity does not grow it
        {{4096, 1}, 8192, 4097},                       // one byte more grows by a page
        {{5000}, 8192, 5000},    {{100, 3996, 4096}, 8192, 8192},
    };
    for (const Case& c : cases) {
        CxMemoryStream s;
        size_t total = 0;
        for (size_t n : c.writes) {
            auto data = Bytes(n);
            EXPECT_EQ(s.Write(data.data(), 1, n), n);
            total += n;
        }
        EXPECT_EQ(s.Capacity(), c.capacity);
        EXPECT_EQ(s.Size(), c.size);
        // The position after the writes is the total written.
        EXPECT_EQ(size_t(s.Tell()), total);
    }
}

TEST(MemoryStream, ReadCountsWholeElementsOnly) {
    auto data = Bytes(9, 1);
    CxMemoryStream s(data.data(), int32_t(data.size()));
    uint32_t out[10] = {};
    // Nine bytes hold two whole 4-byte elements. The position still ends at 9, so the trailing
    // partial element's byte is used up too.
    EXPECT_EQ(s.Read(out, 4, 10), 2u);
    EXPECT_EQ(s.Tell(), 9);
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.GetC(), -1);
    EXPECT_EQ(s.Read(out, 1, 1), 0u);
}

TEST(MemoryStream, SeekRules) {
    auto data = Bytes(10, 20);
    CxMemoryStream s(data.data(), 10);
    // One byte before the end is position 9, and that byte is 20 + 9 = 29.
    EXPECT_TRUE(s.Seek(-1, SEEK_END));
    EXPECT_EQ(s.Tell(), 9);
    EXPECT_EQ(s.GetC(), 29);
    // A target before the start fails and leaves the position where GetC left it, at 10.
    EXPECT_FALSE(s.Seek(-11, SEEK_END));
    EXPECT_EQ(s.Tell(), 10);
    // Whence 3 is none of SEEK_SET, SEEK_CUR or SEEK_END, so the seek fails.
    EXPECT_FALSE(s.Seek(0, 3));
    EXPECT_TRUE(s.Seek(15, SEEK_SET)); // no upper bound
    // A position past the end sets Error to 1 and makes Eof true. Seeking back inside the data
    // clears the error.
    EXPECT_EQ(s.Error(), 1);
    EXPECT_TRUE(s.Eof());
    EXPECT_TRUE(s.Seek(-15, SEEK_CUR));
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_EQ(s.Error(), 0);
}

TEST(MemoryStream, WriteAfterSeekPastEndZeroFillsTheGap) {
    CxMemoryStream s;
    const uint8_t a = 0xAA, b = 0xBB;
    ASSERT_EQ(s.Write(&a, 1, 1), 1u);
    ASSERT_TRUE(s.Seek(5, SEEK_SET));
    ASSERT_TRUE(s.PutC(b));
    // Writing at 5 after one byte extends the size to 6, and bytes 1 to 4 are zero.
    ASSERT_EQ(s.Size(), 6);
    const uint8_t expected[] = {0xAA, 0, 0, 0, 0, 0xBB};
    EXPECT_EQ(std::memcmp(s.Buffer(), expected, 6), 0);
}

TEST(MemoryStream, StreamOverCallerBufferNeverWritesIt) {
    auto data = Bytes(8, 1);
    const auto copy = data;
    {
        CxMemoryStream s(data.data(), 8);
        const uint8_t x = 0xEE;
        EXPECT_EQ(s.Write(&x, 1, 1), 0u);
        EXPECT_FALSE(s.PutC(x));
        // Close succeeds on a borrowed buffer, and the caller's bytes stay as they were.
        EXPECT_TRUE(s.Close());
    }
    EXPECT_EQ(data, copy);
}

TEST(MemoryStream, NullBufferFailsEveryOperation) {
    CxMemoryStream s;
    ASSERT_TRUE(s.Close());
    uint8_t b = 0;
    EXPECT_EQ(s.Write(&b, 1, 1), 0u);
    EXPECT_EQ(s.Read(&b, 1, 1), 0u);
    EXPECT_FALSE(s.Seek(0, SEEK_SET));
    EXPECT_FALSE(s.Flush());
    EXPECT_FALSE(s.PutC(1));
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_EQ(s.Size(), -1);
    EXPECT_EQ(s.Error(), -1);
    EXPECT_TRUE(s.Eof());
    EXPECT_EQ(s.GetC(), -1);
}

// A null source, a zero element size or a zero count writes nothing and allocates nothing, so the
// capacity stays 0.
TEST(MemoryStream, EmptyWritesAndNullSourcesWriteNothing) {
    CxMemoryStream s;
    uint8_t b = 1;
    EXPECT_EQ(s.Write(nullptr, 1, 4), 0u);
    EXPECT_EQ(s.Write(&b, 0, 4), 0u);
    EXPECT_EQ(s.Write(&b, 1, 0), 0u);
    EXPECT_EQ(s.Size(), 0);
    EXPECT_EQ(s.Capacity(), 0);
}

} // namespace
