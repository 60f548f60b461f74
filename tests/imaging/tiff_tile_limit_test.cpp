#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/address_space.h"
#include "support/sanitizers.h"
#include "support/test_images.h"
#include "support/tiff_encode.h"
#include "tiff_j2k_pictures.h"

// Tiles far larger than their picture, written by libtiff with the data of only the rows the
// picture uses. A reader that decodes the whole tile needs all of its rows (and their memory: an
// 8192 × 4096 RGB tile takes 96 MiB) and fails on the missing ones; one that decodes what the
// picture uses reads the file. What the tiles' rows would decode beyond what the data can give
// is refused before decoding.
namespace {

struct BigTile {
    uint32_t width, height; // the picture's
    uint32_t tileWidth, tileLength;
    uint16_t photometric, samples, bits;
    uint32_t rowsPresent; // of the tile, in the file
};

qvtest::LibtiffFile Write(const BigTile& t) {
    qvtest::LibtiffFile f;
    f.width = t.width, f.height = t.height;
    f.tileWidth = t.tileWidth, f.tileLength = t.tileLength;
    f.photometric = t.photometric, f.samplesPerPixel = t.samples, f.bitsPerSample = t.bits;
    const size_t tileRow = qvtest::PackedRowBytes(t.tileWidth, t.samples, t.bits);
    f.rawTile.assign(tileRow * t.rowsPresent, 0);
    const unsigned bytes = t.bits / 8;
    for (uint32_t r = 0; r < t.rowsPresent; ++r)
        for (uint32_t c = 0; c < t.tileWidth; ++c)
            for (unsigned s = 0; s < t.samples; ++s)
                qvtest::PutSample(f.rawTile, r * tileRow, size_t(c) * t.samples + s, t.bits,
                                  unsigned(fixture::Grey(int(c), int(r + s))) * (bytes == 2 ? 257u : 1u));
    return f;
}

struct ReadCase {
    const char* name;
    BigTile tile;
};

std::ostream& operator<<(std::ostream& os, const ReadCase& c) {
    return os << c.name;
}

class TiffBigTile : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TiffBigTile, DecodesOnlyTheRowsThePictureUses) {
    const BigTile& t = GetParam().tile;
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(qvtest::WriteWithLibtiff(Write(t)), image, FORMAT_TIFF))
        << image.LastError();
    ASSERT_EQ(image.Width(), int32_t(t.width));
    ASSERT_EQ(image.Height(), int32_t(t.height));
    for (int y = 0; y < int(t.height); ++y)
        for (int x = 0; x < int(t.width); ++x) {
            const RGBQUAD got = fixture::PictureColor(image, x, y);
            ASSERT_EQ(got.rgbRed, fixture::Grey(x, y)) << x << "," << y;
            ASSERT_EQ(got.rgbGreen, fixture::Grey(x, y + (t.samples > 1))) << x << "," << y;
            ASSERT_EQ(got.rgbBlue, fixture::Grey(x, y + 2 * (t.samples > 1))) << x << "," << y;
        }
}

const ReadCase kReadCases[] = {
    {"rgb8", {16, 16, 8192, 4096, PHOTOMETRIC_RGB, 3, 8, 16}},
    {"rgb16", {16, 16, 8192, 4096, PHOTOMETRIC_RGB, 3, 16, 16}},
    {"grey8", {16, 16, 4096, 8192, PHOTOMETRIC_MINISBLACK, 1, 8, 16}},
};

INSTANTIATE_TEST_SUITE_P(Roads, TiffBigTile, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The 8192 × 4096 RGB tile whole would take 96 MiB; the picture's rows of it take 384 KB. With
// 48 MiB of address space to spare the file still reads.
TEST(TiffTileMemoryDeathTest, ABigTileCostsWhatThePictureUses) {
#ifdef QV_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator reserves its own address space";
#else
    GTEST_FLAG_SET(death_test_style, "fast");
    const std::vector<uint8_t> file = qvtest::WriteWithLibtiff(Write(kReadCases[0].tile));
    ASSERT_FALSE(file.empty());
    EXPECT_EXIT(
        {
            qvtest::CapAddressSpaceAbove(size_t(48) << 20);
            CxImage image;
            std::_Exit(qvtest::DecodeBytes(file, image, FORMAT_TIFF) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
#endif
}

struct RefusedCase {
    const char* name;
    BigTile tile;
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) {
    return os << c.name;
}

class TiffBigTileRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TiffBigTileRefused, BeforeDecoding) {
    const RefusedCase& c = GetParam();
    CxImage image;
    EXPECT_FALSE(qvtest::DecodeBytes(qvtest::WriteWithLibtiff(Write(c.tile)), image, FORMAT_TIFF));
    EXPECT_EQ(std::string(image.LastError()), c.error);
    EXPECT_FALSE(image.HasPixels());
}

const RefusedCase kRefusedCases[] = {
    // 8192 rows of 8192 pixels for a picture 16 wide: 192 MiB of rows from 384 KB of uncompressed
    // data, which holds the picture's own 8192 rows of 16 pixels.
    {"rows_wider_than_the_data_can_give",
     {16, 8192, 8192, 8192, PHOTOMETRIC_RGB, 3, 8, 16},
     "TIFF: more decoding work than the file's data can need"},
    // libtiff's own conversion (CMYK) decodes every tile whole.
    {"whole_tile_for_libtiffs_conversion",
     {16, 16, 8192, 4096, PHOTOMETRIC_SEPARATED, 4, 8, 16},
     "TIFF: tiles far larger than the picture are not read"},
};

INSTANTIATE_TEST_SUITE_P(Limits, TiffBigTileRefused, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
