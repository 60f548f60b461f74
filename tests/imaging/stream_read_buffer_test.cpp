/*
 * Checks that a buffered reader over a seekable stream hands out bytes in stream order through
 * single-byte, bulk and skip calls and counts what remains. On destruction it seeks the stream
 * back to just after the last byte consumed, so a second reader continues where the first stopped.
 */
#include <gtest/gtest.h>

#include <vector>

#include "imaging/memory_stream.h"
#include "imaging/stream_read_buffer.h"

namespace {

TEST(StreamReadBuffer, HandsOutBytesInOrderAndGivesBackWhatItReadAhead) {
    std::vector<uint8_t> bytes(100);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(i);
    CxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    ASSERT_TRUE(stream.Seek(10, SEEK_SET));
    {
        CxStreamReadBuffer in(stream, 8);
        EXPECT_EQ(in.Remaining(), 90);
        EXPECT_EQ(in.PeekByte(), 10);
        EXPECT_EQ(in.GetByte(), 10);
        EXPECT_EQ(in.Remaining(), 89);
        uint8_t big[40];
        ASSERT_EQ(in.Read(big, sizeof big), sizeof big); // more than a block: read past the buffer
        for (size_t i = 0; i < sizeof big; ++i)
            EXPECT_EQ(big[i], 11 + i);
        EXPECT_EQ(in.Skip(5), 5u);
        EXPECT_EQ(in.GetByte(), 56);
        // Remaining bytes: of the 90 after offset 10, one GetByte, 40 read, 5 skipped and one more
        // GetByte leave 90 − 47 = 43.
        EXPECT_EQ(in.Remaining(), 43);
    } // the destructor puts the stream right after byte 56
    EXPECT_EQ(stream.Tell(), 57);
    CxStreamReadBuffer rest(stream, 8);
    uint8_t tail[100];
    EXPECT_EQ(rest.Read(tail, sizeof tail), 43u);
    EXPECT_EQ(rest.GetByte(), -1);
    EXPECT_EQ(rest.PeekByte(), -1);
    EXPECT_EQ(rest.Skip(3), 0u);
}

} // namespace
