#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "system/prefault.h"

namespace {

// Pages are faulted in on another thread while a reader writes: what is already written stays,
// the rest stays zero.
TEST(Prefault, KeepsWrittenBytesAndZeroes) {
    const size_t length = size_t(40) << 20;
    auto* block = static_cast<uint8_t*>(std::calloc(1, length));
    ASSERT_NE(block, nullptr);
    for (size_t i = length / 2; i < length; i += 997)
        block[i] = uint8_t(i % 251 + 1);
    {
        qv::Prefault prefault;
        prefault.Start(block + 3, length - 3); // unaligned on purpose
        for (size_t i = 0; i < length / 2; i += 4096)
            block[i] = 7;
        prefault.Join();
    }
    size_t wrong = 0;
    for (size_t i = 0; i < length; ++i) {
        uint8_t want = 0;
        if (i < length / 2 && i % 4096 == 0) want = 7;
        if (i >= length / 2 && (i - length / 2) % 997 == 0) want = uint8_t(i % 251 + 1);
        wrong += block[i] != want;
    }
    EXPECT_EQ(wrong, 0u);
    std::free(block);
}

} // namespace
