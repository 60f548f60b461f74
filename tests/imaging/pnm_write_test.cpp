/*
 * Builds a named source image, writes it as PNM into a buffer that the caller frees with
 * std::free, and checks the magic digit. An external convert must decode the file to the same RGB
 * pixels. The file is then read back with the project's own reader, which must report the expected
 * depth and identical pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/codec_table.h"
#include "raster_tool_fixture.h"
#include "raster_write_sources.h"
#include "support/test_images.h"

namespace {

struct PnmWriteCase {
    const char* source;
    char magic;   // the digit after 'P'
    uint32_t bpp; // depth when our own reader loads the file again
};

class PnmWriteTest : public qvtest::RasterToolTest, public ::testing::WithParamInterface<PnmWriteCase> {};

TEST_P(PnmWriteTest, ConvertReadsThePicture) {
    const PnmWriteCase& c = GetParam();
    CxImage image;
    qvtest::MakeWriterSource(c.source, image);
    // WriteKitBytes hands over a malloc'd buffer, copied into file and freed right away.
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(qvtest::WriteKitBytes(image, buffer, size, FORMAT_PNM)) << image.LastError();
    const std::vector<uint8_t> file(buffer, buffer + size);
    std::free(buffer);
    ASSERT_GT(file.size(), 2u);
    EXPECT_EQ(file[0], 'P');
    EXPECT_EQ(file[1], c.magic);

    EXPECT_EQ(DecodeWithConvert(file, "pnm:"), qvtest::PictureRgb(image));

    CxImage again;
    ASSERT_TRUE(qvtest::DecodeBytes(file, again)) << again.LastError();
    EXPECT_EQ(again.Bpp(), c.bpp);
    EXPECT_EQ(qvtest::PictureRgb(again), qvtest::PictureRgb(image));
}

// Black-and-white one-bit sources become P4 bitmaps, while coloured palettes of any depth are
// written as P6 and read back at 24 bpp.
INSTANTIATE_TEST_SUITE_P(Sources, PnmWriteTest,
                         ::testing::Values(PnmWriteCase{"rgb24", '6', 24}, PnmWriteCase{"grey8", '5', 8},
                                           PnmWriteCase{"blackwhite1", '4', 1},
                                           PnmWriteCase{"whiteblack1", '4', 1},
                                           PnmWriteCase{"colour1", '6', 24}, PnmWriteCase{"colour4", '6', 24},
                                           PnmWriteCase{"colour8", '6', 24}),
                         [](const ::testing::TestParamInfo<PnmWriteCase>& info) {
                             return std::string(info.param.source);
                         });

} // namespace
