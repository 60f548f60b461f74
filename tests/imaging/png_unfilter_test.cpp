#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "imaging/png_unfilter.h"

namespace {

// The row filters reversed byte by byte as the format defines them: the oracle for the faster
// loops.
void ReferenceUnfilter(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t bytes, unsigned bpp) {
    for (size_t i = 0; i < bytes; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous[i];
        const int c = i >= bpp ? previous[i - bpp] : 0;
        int predictor = 0;
        switch (filter) {
        case 1:
            predictor = a;
            break;
        case 2:
            predictor = b;
            break;
        case 3:
            predictor = (a + b) / 2;
            break;
        case 4: {
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
        }
        default:
            break;
        }
        row[i] = uint8_t(row[i] + predictor);
    }
}

std::vector<uint8_t> Noise(size_t bytes, uint32_t& seed) {
    std::vector<uint8_t> v(bytes);
    for (uint8_t& b : v) {
        seed = seed * 1103515245u + 12345u;
        // Runs of equal bytes as well as noise, so that the predictor's ties are reached.
        b = (seed >> 29) == 0 ? 0 : uint8_t(seed >> 16);
    }
    return v;
}

struct RowsCase {
    unsigned bpp;
    size_t bytes;
};

class PngUnfilterRows : public ::testing::TestWithParam<RowsCase> {};

// Every pair of filter types over rows of the given width: the same bytes as the format's
// definition, one row after the other.
TEST_P(PngUnfilterRows, GiveTheDefinitionsBytes) {
    const RowsCase c = GetParam();
    uint32_t seed = 99 + unsigned(c.bytes) * 7 + c.bpp;
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        for (uint8_t nextFilter = 0; nextFilter <= 4; ++nextFilter) {
            const std::vector<uint8_t> previous = Noise(c.bytes, seed);
            const std::vector<uint8_t> row = Noise(c.bytes, seed), next = Noise(c.bytes, seed);
            std::vector<uint8_t> wantRow = row, wantNext = next;
            ReferenceUnfilter(filter, wantRow.data(), previous.data(), c.bytes, c.bpp);
            ReferenceUnfilter(nextFilter, wantNext.data(), wantRow.data(), c.bytes, c.bpp);

            std::vector<uint8_t> gotRow = row, gotNext = next;
            ASSERT_TRUE(qv::UnfilterPngRows(filter, gotRow.data(), nextFilter, gotNext.data(),
                                            previous.data(), c.bytes, c.bpp));
            EXPECT_EQ(gotRow, wantRow) << int(filter) << " then " << int(nextFilter);
            EXPECT_EQ(gotNext, wantNext) << int(filter) << " then " << int(nextFilter);

            std::vector<uint8_t> single = row;
            ASSERT_TRUE(qv::UnfilterPngRow(filter, single.data(), previous.data(), c.bytes, c.bpp));
            EXPECT_EQ(single, wantRow) << int(filter);
        }
    }
}

// Four rows of one type reversed together, as four rows one after the other; every type.
TEST_P(PngUnfilterRows, FourOfOneTypeGiveTheDefinitionsBytes) {
    const RowsCase c = GetParam();
    uint32_t seed = 7 + unsigned(c.bytes) * 3 + c.bpp;
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        const std::vector<uint8_t> previous = Noise(c.bytes, seed);
        std::vector<std::vector<uint8_t>> want(4), got(4);
        for (int k = 0; k < 4; ++k)
            want[k] = got[k] = Noise(c.bytes, seed);
        for (int k = 0; k < 4; ++k)
            ReferenceUnfilter(filter, want[k].data(), k == 0 ? previous.data() : want[k - 1].data(), c.bytes,
                              c.bpp);
        uint8_t* rows[4] = {got[0].data(), got[1].data(), got[2].data(), got[3].data()};
        ASSERT_TRUE(qv::UnfilterPngQuad(filter, rows, previous.data(), c.bytes, c.bpp));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got[k], want[k]) << "type " << int(filter) << ", row " << k;
    }
    uint8_t* rows[4] = {};
    std::vector<uint8_t> row(c.bytes);
    for (uint8_t*& r : rows)
        r = row.data();
    EXPECT_FALSE(qv::UnfilterPngQuad(5, rows, row.data(), c.bytes, c.bpp));
}

INSTANTIATE_TEST_SUITE_P(Widths, PngUnfilterRows,
                         ::testing::Values(RowsCase{1, 1}, RowsCase{1, 2}, RowsCase{1, 5}, RowsCase{1, 97},
                                           RowsCase{2, 2}, RowsCase{2, 4}, RowsCase{2, 130}, RowsCase{3, 3},
                                           RowsCase{3, 6}, RowsCase{3, 9}, RowsCase{3, 183}, RowsCase{4, 4},
                                           RowsCase{4, 8}, RowsCase{4, 16}, RowsCase{4, 244}),
                         [](const auto& info) {
                             return std::to_string(info.param.bpp) + "Bytes" +
                                    std::to_string(info.param.bytes);
                         });

// An invalid type stops where the rows would stop one after the other: nothing of a row with a
// bad type changes, a valid first row is reversed.
TEST(PngUnfilterRows, InvalidTypeLeavesItsRowAsItWas) {
    uint32_t seed = 5;
    const std::vector<uint8_t> previous = Noise(30, seed), row = Noise(30, seed), next = Noise(30, seed);
    std::vector<uint8_t> gotRow = row, gotNext = next;
    EXPECT_FALSE(qv::UnfilterPngRows(5, gotRow.data(), 4, gotNext.data(), previous.data(), 30, 3));
    EXPECT_EQ(gotRow, row);
    EXPECT_EQ(gotNext, next);

    std::vector<uint8_t> wantRow = row;
    ReferenceUnfilter(4, wantRow.data(), previous.data(), 30, 3);
    EXPECT_FALSE(qv::UnfilterPngRows(4, gotRow.data(), 7, gotNext.data(), previous.data(), 30, 3));
    EXPECT_EQ(gotRow, wantRow);
    EXPECT_EQ(gotNext, next);
}

} // namespace
