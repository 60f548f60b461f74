#include <gtest/gtest.h>

#include <cstdlib>

#include "imaging/codec_table.h"
#include "imaging/codecs.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"

using namespace qvtest;

namespace {

struct LoadCase {
    const char* name;
    const char* output; // ImageMagick output, or null: the kit's own writer
    int format;
};

std::vector<uint8_t> ValidFile(const LoadCase& c) {
    // Stripped of text chunks, so that the picture data runs up to the last few bytes.
    if (c.output) return ConvertPicture(MakeSmoothPicture(40, 30), {"-strip"}, c.output);
    CxImage image;
    MakeGradient24(image, 40, 30);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!qvtest::WriteKitBytes(image, buffer, size, c.format)) return {};
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

class LoadDamagedFiles : public ::testing::TestWithParam<LoadCase> {};

// A file cut anywhere, or garbage behind the right signature, fails to load with an error text
// and leaves the image that was loaded before as it was.
TEST_P(LoadDamagedFiles, FailAndKeepThePreviousImage) {
    const LoadCase& c = GetParam();
    if (c.output && ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick convert is not installed";
    const std::vector<uint8_t> valid = ValidFile(c);
    ASSERT_FALSE(valid.empty());
    const std::string folder = MakeTempFolder();
    const std::string path = folder + "/damaged";

    CxImage image;
    ASSERT_TRUE(WriteWholeFile(path, valid));
    ASSERT_TRUE(image.LoadFile(path.c_str())) << image.LastError();
    EXPECT_EQ(image.ImageType(), c.format);

    CxImage before;
    MakeGreyRamp8(before, 5, 3);
    for (double part : {0.05, 0.3, 0.6, 0.9}) {
        image.CopyFrom(before);
        std::vector<uint8_t> cut(valid.begin(), valid.begin() + size_t(valid.size() * part));
        ASSERT_TRUE(WriteWholeFile(path, cut));
        EXPECT_FALSE(image.LoadFile(path.c_str())) << part;
        EXPECT_STRNE(image.LastError(), "") << part;
        EXPECT_EQ(image.Width(), 5) << part;
        EXPECT_EQ(image.Bpp(), 8u) << part;
    }
    std::vector<uint8_t> garbage(valid.begin(), valid.begin() + 4);
    for (int i = 0; i < 300; ++i)
        garbage.push_back(uint8_t(i * 97 + 13));
    ASSERT_TRUE(WriteWholeFile(path, garbage));
    EXPECT_FALSE(image.LoadFile(path.c_str(), c.format));
    EXPECT_STRNE(image.LastError(), "");
    RemoveTree(folder);
}

INSTANTIATE_TEST_SUITE_P(
    Kit, LoadDamagedFiles,
    ::testing::Values(LoadCase{"Jpeg", "JPEG:a.jpg", FORMAT_JPEG}, LoadCase{"Png", "PNG:a.png", FORMAT_PNG},
                      LoadCase{"Gif", "GIF:a.gif", FORMAT_GIF}, LoadCase{"Bmp", nullptr, FORMAT_BMP},
                      LoadCase{"Tga", nullptr, FORMAT_TGA}, LoadCase{"Pcx", nullptr, FORMAT_PCX}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
