/*
 * Checks the PGX writer. An 8-bit grey picture must come out as a header plus one byte per pixel,
 * which both ImageMagick and the kit's reader decode to the same pixels. Any other kind of picture
 * must be refused with a set message and nothing written.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"
#include "raster_tool_fixture.h"
#include "raster_write_sources.h"
#include "support/test_images.h"

namespace {

using PgxWriteTest = qvtest::RasterToolTest;

TEST_F(PgxWriteTest, GreyImageIsReadByConvert) {
    CxImage image;
    qvtest::MakeWriterSource("grey8", image);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(qvtest::WriteKitBytes(image, buffer, size, FORMAT_PGX)) << image.LastError();
    const std::vector<uint8_t> file(buffer, buffer + size);
    // Freed with std::free, so it is copied into file first.
    std::free(buffer);
    const std::string header = "PG ML + 8 13 7\n";
    // 15 header bytes plus 13 x 7 = 91 samples with no row padding: 106 bytes.
    ASSERT_EQ(file.size(), header.size() + 13 * 7);
    EXPECT_EQ(std::string(file.begin(), file.begin() + long(header.size())), header);

    EXPECT_EQ(DecodeWithConvert(file, "pgx:"), qvtest::PictureRgb(image));
    CxImage again;
    ASSERT_TRUE(qvtest::DecodeBytes(file, again)) << again.LastError();
    EXPECT_EQ(qvtest::PictureRgb(again), qvtest::PictureRgb(image));
}

TEST(PgxWrite, OnlyGreyImagesAreWritten) {
    for (const char* source : {"rgb24", "blackwhite1", "colour4", "colour8"}) {
        CxImage image;
        qvtest::MakeWriterSource(source, image);
        CxMemoryStream stream;
        EXPECT_FALSE(qv::WriteKitFormat(image, stream, FORMAT_PGX)) << source;
        EXPECT_STREQ(image.LastError(), "PGX: only 8-bit grey images can be written") << source;
        EXPECT_EQ(stream.Size(), 0) << source;
    }
}

} // namespace
