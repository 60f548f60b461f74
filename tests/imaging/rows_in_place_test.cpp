#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "support/raster_fixtures.h"

using namespace qvtest;

namespace {

struct RowCase {
    const char* name;
    int32_t width, height;
    bool grey;
};

uint8_t SampleAt(int32_t x, int32_t y, int channel) {
    return uint8_t(x * 31 + y * 17 + channel * 101 + (x * y) % 7);
}

// A non-interlaced 8-bit grey or RGB file written by libpng.
std::vector<uint8_t> WriteFile(const RowCase& c) {
    png_image png;
    std::memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(c.width);
    png.height = png_uint_32(c.height);
    png.format = c.grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    const int channels = c.grey ? 1 : 3;
    std::vector<uint8_t> pixels;
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            for (int ch = 0; ch < channels; ++ch)
                pixels.push_back(SampleAt(x, y, ch));
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, pixels.data(), 0, nullptr)) return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, pixels.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// The bitmap the straightforward row loop stores: bottom row first, blue-green-red, padding zero.
std::vector<uint8_t> ReferenceRows(const RowCase& c) {
    const uint32_t rowSize = CxImage::RowSizeFor(c.width, c.grey ? 8 : 24);
    std::vector<uint8_t> rows(size_t(rowSize) * size_t(c.height), 0);
    for (int32_t y = 0; y < c.height; ++y) {
        uint8_t* row = &rows[size_t(c.height - 1 - y) * rowSize];
        for (int32_t x = 0; x < c.width; ++x) {
            if (c.grey) {
                row[x] = SampleAt(x, y, 0);
            } else {
                row[3 * x] = SampleAt(x, y, 2);
                row[3 * x + 1] = SampleAt(x, y, 1);
                row[3 * x + 2] = SampleAt(x, y, 0);
            }
        }
    }
    return rows;
}

class PngRowsInPlace : public ::testing::TestWithParam<RowCase> {};

// Rows go straight from libpng into the bitmap: every stored byte, padding included, must be what
// the copying loop gave.
TEST_P(PngRowsInPlace, BitmapMatchesTheRowLoop) {
    const RowCase c = GetParam();
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WriteFile(c), image)) << image.LastError();
    ASSERT_EQ(image.Width(), c.width);
    ASSERT_EQ(image.Height(), c.height);
    const std::vector<uint8_t> want = ReferenceRows(c);
    ASSERT_EQ(size_t(image.RowSize()) * size_t(image.Height()), want.size());
    EXPECT_EQ(std::memcmp(image.Bits(), want.data(), want.size()), 0);
}

// A file cut inside its image data fails after the bitmap was made and rows were written into it.
TEST_P(PngRowsInPlace, TruncatedDataFailsWithoutPixels) {
    const RowCase c = GetParam();
    std::vector<uint8_t> bytes = WriteFile(c);
    ASSERT_GT(bytes.size(), 64u);
    bytes.resize(bytes.size() * 3 / 4);
    CxImage image;
    EXPECT_FALSE(DecodeBytes(bytes, image));
    EXPECT_FALSE(image.HasPixels());
}

INSTANTIATE_TEST_SUITE_P(Shapes, PngRowsInPlace,
                         ::testing::Values(RowCase{"RgbOddWidth", 333, 97, false},
                                           RowCase{"RgbOneColumn", 1, 400, false},
                                           RowCase{"GreyOddWidth", 1001, 61, true},
                                           RowCase{"RgbWide", 4099, 9, false}),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

// Large blocks get huge-page advice; they must still come zero-filled and hold their rows apart.
TEST(LargePixelBlock, StartsZeroedAndKeepsEveryRow) {
    CxImage image;
    ASSERT_TRUE(image.Create(4001, 2003, 24, FORMAT_BMP));
    const size_t bytes = size_t(image.RowSize()) * size_t(image.Height());
    const uint8_t* bits = image.Bits();
    size_t nonZero = 0;
    for (size_t i = 0; i < bytes; ++i)
        nonZero += bits[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    for (int32_t y = 0; y < image.Height(); ++y)
        std::memset(image.PixelRowAt(y), uint8_t(y), image.RowSize());
    for (int32_t y = 0; y < image.Height(); y += 499) {
        EXPECT_EQ(image.PixelRowAt(y)[0], uint8_t(y));
        EXPECT_EQ(image.PixelRowAt(y)[image.RowSize() - 1], uint8_t(y));
    }
}

} // namespace

namespace {

// Large pictures decode with the pages faulted in on another thread; every byte must match.
TEST(PngRowsInPlace, LargePictureMatchesTheRowLoop) {
    const RowCase c{"Large", 2411, 2403, false};
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WriteFile(c), image)) << image.LastError();
    const std::vector<uint8_t> want = ReferenceRows(c);
    ASSERT_EQ(size_t(image.RowSize()) * size_t(image.Height()), want.size());
    EXPECT_EQ(std::memcmp(image.Bits(), want.data(), want.size()), 0);

    std::vector<uint8_t> cut = WriteFile(c);
    cut.resize(cut.size() / 2);
    CxImage truncated;
    EXPECT_FALSE(DecodeBytes(cut, truncated));
    EXPECT_FALSE(truncated.HasPixels());
}

} // namespace

namespace {

std::vector<uint8_t> LargePixmap(int32_t width, int32_t height) {
    const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    std::vector<uint8_t> bytes(header.begin(), header.end());
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            for (int ch = 0; ch < 3; ++ch)
                bytes.push_back(SampleAt(x, y, ch));
    return bytes;
}

// A large raw pixmap is read with its pages faulted in on another thread; every byte must match,
// and a cut file fails without pixels.
TEST(PnmRowsInPlace, LargePixmapMatchesTheRowLoop) {
    const RowCase c{"Pixmap", 2417, 2399, false};
    std::vector<uint8_t> bytes = LargePixmap(c.width, c.height);
    CxImage image;
    ASSERT_TRUE(DecodeBytes(bytes, image)) << image.LastError();
    const std::vector<uint8_t> want = ReferenceRows(c);
    ASSERT_EQ(size_t(image.RowSize()) * size_t(image.Height()), want.size());
    EXPECT_EQ(std::memcmp(image.Bits(), want.data(), want.size()), 0);

    CxImage truncated;
    bytes.resize(bytes.size() - 5);
    EXPECT_FALSE(DecodeBytes(bytes, truncated));
    EXPECT_FALSE(truncated.HasPixels());
}

} // namespace
