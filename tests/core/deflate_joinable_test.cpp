#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <memory>
#include <vector>

#include "core/deflate_joinable.h"

namespace {

// Flat runs, a few symbols and noise, so that pieces end at every bit of a byte and hold one block
// or several.
std::vector<uint8_t> Piece(size_t size, uint32_t seed) {
    std::vector<uint8_t> v(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        const unsigned kind = (i / 4096 + seed % 7) % 3;
        v[i] = kind == 0 ? 0 : kind == 1 ? uint8_t((seed >> 27) & 3) : uint8_t(seed >> 16);
    }
    return v;
}

// zlib inflates the joined pieces as one raw stream to their concatenation, ending exactly at the
// last piece's end.
TEST(DeflateJoinable, PiecesJoinIntoOneStream) {
    std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> compressor(
        libdeflate_alloc_compressor(7), libdeflate_free_compressor);
    ASSERT_TRUE(compressor);
    const size_t sizes[] = {0, 1, 2, 3, 5, 17, 100, 1000, 4097, 30000, 70001, 300000};
    for (size_t first = 0; first < sizeof(sizes) / sizeof(sizes[0]); ++first) {
        std::vector<uint8_t> joined, want;
        for (size_t k = 0; k < 8; ++k) {
            const std::vector<uint8_t> piece = Piece(sizes[(first + 5 * k) % 12], uint32_t(first * 31 + k));
            want.insert(want.end(), piece.begin(), piece.end());
            ASSERT_TRUE(qv::CompressJoinable(compressor.get(), piece.data(), piece.size(), k == 7, joined));
        }
        z_stream z{};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        std::vector<uint8_t> got(want.size() + 16);
        z.next_in = joined.data();
        z.avail_in = uInt(joined.size());
        z.next_out = got.data();
        z.avail_out = uInt(got.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END) << first;
        EXPECT_EQ(z.avail_in, 0u) << first;
        got.resize(z.total_out);
        inflateEnd(&z);
        EXPECT_TRUE(got == want) << first;
    }
}

} // namespace
