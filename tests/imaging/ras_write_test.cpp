/*
 * Writes each named source image as a Sun raster and checks the header words and file size against
 * the expected depth and map length. Next, netpbm's rasttopnm and ImageMagick's convert read the
 * file, and their picture must match the source. Finally the project's own reader loads it again,
 * checking the bpp, the picture and, when the map matches, the palette.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "imaging/codec_table.h"
#include "raster_tool_fixture.h"
#include "raster_write_sources.h"
#include "support/test_images.h"

namespace {

// Reads a big-endian 32-bit word at byte offset `at`; the callers first make sure the file holds
// at least 32 bytes.
uint32_t Big32(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t(f[at]) << 24 | uint32_t(f[at + 1]) << 16 | uint32_t(f[at + 2]) << 8 | f[at + 3];
}

struct RasWriteCase {
    const char* source;
    uint32_t depth;     // file depth
    uint32_t mapLength; // colour map bytes
    uint32_t bpp;       // depth when our own reader loads the file again
};

class RasWriteTest : public qvtest::RasterToolTest, public ::testing::WithParamInterface<RasWriteCase> {};

TEST_P(RasWriteTest, ConvertReadsThePicture) {
    const RasWriteCase& c = GetParam();
    CxImage image;
    qvtest::MakeWriterSource(c.source, image);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(qvtest::WriteKitBytes(image, buffer, size, FORMAT_RAS)) << image.LastError();
    const std::vector<uint8_t> file(buffer, buffer + size);
    // The writer's buffer is released with free once it has been copied into `file`.
    std::free(buffer);
    ASSERT_GE(file.size(), 32u);
    EXPECT_EQ(Big32(file, 0), 0x59A66A95u);
    EXPECT_EQ(Big32(file, 12), c.depth);
    EXPECT_EQ(Big32(file, 20), 1u) << "standard type";
    EXPECT_EQ(Big32(file, 24), c.mapLength ? 1u : 0u);
    EXPECT_EQ(Big32(file, 28), c.mapLength);
    // Rows are padded to 16-bit words: at depth 1 (13 + 15) / 16 = 1 word, or 2 bytes; at depth 8
    // it is 7 words, or 14 bytes; at depth 24 it is 20 words, or 40 bytes. Every source has 7
    // rows.
    const size_t rowBytes = ((13 * c.depth + 15) / 16) * 2;
    EXPECT_EQ(Big32(file, 16), rowBytes * 7);
    EXPECT_EQ(file.size(), 32 + c.mapLength + rowBytes * 7);

    // netpbm reads every case; ImageMagick takes a depth-1 map the other way round, so it checks
    // all but that one.
    const std::string rasttopnm = qvtest::FindProgram("rasttopnm");
    ASSERT_FALSE(rasttopnm.empty()) << "netpbm's rasttopnm is needed for this test";
    ASSERT_TRUE(qvtest::WriteWholeFile(Path("written.ras"), file));
    ASSERT_TRUE(qvtest::RunProgram(rasttopnm, {Path("written.ras")}, Path("written.pnm")));
    EXPECT_EQ(DecodeWithConvert(qvtest::ReadWholeFile(Path("written.pnm")), "pnm:"),
              qvtest::PictureRgb(image));
    if (!(c.depth == 1 && c.mapLength)) {
        EXPECT_EQ(DecodeWithConvert(file, "sun:"), qvtest::PictureRgb(image));
    }

    CxImage again;
    ASSERT_TRUE(qvtest::DecodeBytes(file, again)) << again.LastError();
    EXPECT_EQ(again.Bpp(), c.bpp);
    EXPECT_EQ(qvtest::PictureRgb(again), qvtest::PictureRgb(image));
    // The palette is compared only when the map holds exactly the source's entries and the depth
    // is kept: colour1 qualifies, while colour4 comes back at 8 bits and is skipped.
    if (image.ColorsUsed() && c.mapLength == 3 * image.ColorsUsed() && c.bpp == image.Bpp()) {
        EXPECT_EQ(std::memcmp(again.PaletteData(), image.PaletteData(), 4 * image.ColorsUsed()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, RasWriteTest,
    ::testing::Values(RasWriteCase{"rgb24", 24, 0, 24}, RasWriteCase{"grey8", 8, 768, 8},
                      RasWriteCase{"blackwhite1", 1, 0, 1}, RasWriteCase{"whiteblack1", 1, 0, 1},
                      RasWriteCase{"colour1", 1, 6, 1}, RasWriteCase{"colour4", 8, 48, 8},
                      RasWriteCase{"colour8", 8, 768, 8}),
    [](const ::testing::TestParamInfo<RasWriteCase>& info) { return std::string(info.param.source); });

} // namespace
