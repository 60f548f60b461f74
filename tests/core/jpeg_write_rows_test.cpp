#include <gtest/gtest.h>

#include <vector>

#include "core/encode.h"
#include "core/writer_oracles_testing.h"
#include "imaging/memory_stream.h"
#include "support/jpeg_decode.h"
#include "writer_oracle_pictures.h"

namespace {

std::vector<uint8_t> Encode(CxImage& image, bool copyRows) {
    SetJpegRowCopyForTesting(copyRows);
    CxMemoryStream stream;
    const bool ok = EncodeToStream(image, stream, FORMAT_JPEG);
    SetJpegRowCopyForTesting(false);
    if (!ok) return {};
    return {stream.Buffer(), stream.Buffer() + stream.Size()};
}

struct RowCase {
    int32_t width, height;
    uint32_t bits;
};

class JpegRows : public ::testing::TestWithParam<RowCase> {};

// The bitmap's own rows in blue-green-red order give the file that copied and swapped rows gave.
TEST_P(JpegRows, FileIsTheOneOfTheRowCopy) {
    const RowCase c = GetParam();
    CxImage image;
    qvtest::MakeOraclePicture(image, c.width, c.height, c.bits);
    for (uint8_t quality : {uint8_t(10), uint8_t(60), uint8_t(90), uint8_t(100)}) {
        image.SetQuality(quality);
        const std::vector<uint8_t> copied = Encode(image, true);
        ASSERT_FALSE(copied.empty()) << image.LastError();
        const std::vector<uint8_t> direct = Encode(image, false);
        EXPECT_EQ(direct, copied) << int(quality);

        const qvtest::DecodedJpeg d = qvtest::DecodeJpeg(direct.data(), direct.size());
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.components, c.bits == 24 ? 3 : 1);
    }
}

// Widths whose rows carry padding, widths below one block, heights that end inside a band of
// rows handed over together, and every grey depth, packed rows far wider than their stored bytes
// among them (a 1- or 4-bit row widens to a byte a pixel).
INSTANTIATE_TEST_SUITE_P(Pictures, JpegRows,
                         ::testing::Values(RowCase{640, 480, 24}, RowCase{517, 389, 24}, RowCase{1, 1, 24},
                                           RowCase{7, 33, 24}, RowCase{301, 17, 8}, RowCase{99, 40, 4},
                                           RowCase{45, 21, 1}));

} // namespace
