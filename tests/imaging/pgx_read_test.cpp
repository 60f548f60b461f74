/*
 * Checks the PGX reader against files built in memory. PgxFile writes a header and its samples in
 * a chosen byte order, and each case states the width and the 8-bit grey levels expected, with
 * deeper or signed samples scaled through Scaled. A fixture test also decodes a 16-bit file that
 * ImageMagick's convert writes from known raw samples.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "raster_tool_fixture.h"

namespace {

// A PGX file: its header line and the samples in the stated byte order.
std::vector<uint8_t> PgxFile(const std::string& header, const std::vector<uint32_t>& samples,
                             int bytesPerSample, bool bigEndian) {
    std::vector<uint8_t> f(header.begin(), header.end());
    for (uint32_t v : samples) {
        if (bytesPerSample == 1) {
            f.push_back(uint8_t(v));
        } else if (bigEndian) {
            // Two-byte samples keep only their low 16 bits, high byte first here and low byte
            // first below.
            f.insert(f.end(), {uint8_t(v >> 8), uint8_t(v)});
        } else {
            f.insert(f.end(), {uint8_t(v), uint8_t(v >> 8)});
        }
    }
    return f;
}

// Rounds a sample onto 0..255: 0x1234 of 65535 gives 4660 * 255 / 65535 = 18.13, so 18; 2048 of
// 4095 gives 127.53, so 128.
uint8_t Scaled(double v, double maxValue) {
    return uint8_t(std::lround(v * 255.0 / maxValue));
}

struct PgxCase {
    const char* name;
    std::vector<uint8_t> file;
    int width;
    std::vector<uint8_t> grey; // expected levels, top row first
};

// Read together, the signed cases expect the lowest value to map to 0 and the highest to 255:
// 8-bit 0x80 (-128) gives 0, 0x00 gives Scaled(128, 255) = 128, and 0x7F gives 255.
TEST(PgxRead, SampleDepthsSignsAndByteOrders) {
    const std::vector<PgxCase> cases = {
        {"8 bit unsigned",
         PgxFile("PG ML + 8 3 2\n", {0, 1, 2, 100, 200, 255}, 1, true),
         3,
         {0, 1, 2, 100, 200, 255}},
        {"no sign, tab separators", PgxFile("PG\tML\t8\t2\t1\n", {7, 9}, 1, true), 2, {7, 9}},
        {"16 bit big-endian",
         PgxFile("PG ML + 16 3 1\n", {0, 0x1234, 65535}, 2, true),
         3,
         {0, Scaled(0x1234, 65535), 255}},
        {"16 bit little-endian",
         PgxFile("PG LM + 16 3 1\n", {0, 0x1234, 65535}, 2, false),
         3,
         {0, Scaled(0x1234, 65535), 255}},
        {"12 bit in two bytes",
         PgxFile("PG ML + 12 2 1\n", {2048, 4095}, 2, true),
         2,
         {Scaled(2048, 4095), 255}},
        {"4 bit", PgxFile("PG ML + 4 2 1\n", {5, 15}, 1, true), 2, {Scaled(5, 15), 255}},
        // Signed: the smallest value becomes black, zero mid-grey.
        {"8 bit signed",
         PgxFile("PG ML - 8 3 1\n", {0x80, 0x00, 0x7F}, 1, true),
         3,
         {0, Scaled(128, 255), 255}},
        {"16 bit signed little-endian", PgxFile("PG LM -16 2 1\n", {0x8000, 0x7FFF}, 2, false), 2, {0, 255}},
        {"header ends in CR LF", PgxFile("PG ML + 8 1 1\r\n", {10}, 1, true), 1, {10}},
        {"a sample that looks like white space follows the line end",
         PgxFile("PG ML + 8 2 1\n", {'\n', ' '}, 1, true),
         2,
         {'\n', ' '}},
    };
    for (const PgxCase& c : cases) {
        CxImage image;
        ASSERT_TRUE(qvtest::DecodeBytes(c.file, image)) << c.name << ": " << image.LastError();
        EXPECT_EQ(image.ImageType(), FORMAT_PGX) << c.name;
        EXPECT_EQ(image.Bpp(), 8u) << c.name;
        EXPECT_TRUE(image.HasGreyPalette()) << c.name;
        EXPECT_EQ(image.Width(), c.width) << c.name;
        // The expected height follows from the level count, e.g. 6 levels over width 3 give 2
        // rows.
        EXPECT_EQ(image.Height(), int32_t(c.grey.size()) / c.width) << c.name;
        EXPECT_EQ(qvtest::PictureRgb(image), qvtest::GreyToRgb(c.grey)) << c.name;
    }
}

using PgxConvertTest = qvtest::RasterToolTest;

// ImageMagick writes 16-bit PGX files correctly (its 8-bit ones carry stray bytes), so those are
// the independent check of the reader.
TEST_F(PgxConvertTest, LoadsSixteenBitFilesFromConvert) {
    std::vector<uint8_t> raw, expected;
    for (uint32_t i = 0; i < 13 * 7; ++i) {
        // A spread of 16-bit values (i = 1 gives 1744), stored high byte first as the ML header
        // checked below expects.
        const uint32_t v = (i * 1733 + 11) % 65536;
        raw.insert(raw.end(), {uint8_t(v >> 8), uint8_t(v)});
        expected.push_back(Scaled(v, 65535));
    }
    const std::vector<uint8_t> file = Convert(raw, "gray", 13, 7, 16, {"-depth", "16"}, "pgx:");
    // At least 11 bytes, so the 11-byte header comparison stays inside the buffer.
    ASSERT_GT(file.size(), 10u);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 11), "PG ML + 16 ");
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(file, image)) << image.LastError();
    EXPECT_EQ(image.Width(), 13);
    EXPECT_EQ(image.Height(), 7);
    EXPECT_EQ(qvtest::PictureRgb(image), qvtest::GreyToRgb(expected));
}

} // namespace
