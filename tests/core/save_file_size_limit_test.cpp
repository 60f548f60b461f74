#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/encode.h"
#include "imaging/codec_table.h"
#include "support/test_images.h"

// A disk that fills up while the file is written, or a file-size limit reached: the save fails
// with the system's reason, whatever the writer says of its own, and leaves nothing behind.
namespace {

// Noise, so that no format compresses it below the limit; grey where the format takes no colour.
void MakeNoise(CxImage& image, bool grey) {
    ASSERT_TRUE(image.Create(300, 300, grey ? 8 : 24, FORMAT_BMP));
    if (grey)
        for (uint32_t i = 0; i < 256; ++i)
            image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    uint32_t state = 12345;
    for (int32_t y = 0; y < image.Height(); ++y) {
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < (grey ? 1 : 3) * image.Width(); ++x) {
            state = state * 1103515245u + 12345u;
            row[x] = uint8_t(state >> 24);
        }
    }
}

TEST(SaveToFileDeathTest, AFileSizeLimitIsNamedForEveryFormat) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string folder = qvtest::MakeTempFolder();
    for (int format = FORMAT_BMP; format <= FORMAT_RAS; ++format) {
        const std::string path = folder + "/limited" + std::to_string(format);
        // The child reports the error text on standard error and exits 0 when the save failed
        // without leaving the file.
        EXPECT_EXIT(
            {
                CxImage image;
                MakeNoise(image, format == FORMAT_PGX);
                rlimit limit;
                limit.rlim_cur = limit.rlim_max = 8192;
                setrlimit(RLIMIT_FSIZE, &limit);
                const bool saved = SaveToFile(image, path.c_str(), format);
                std::fprintf(stderr, "[%s]", image.LastError());
                std::_Exit(!saved && !std::filesystem::exists(path) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "\\[File too large\\]")
            << "format " << format;
    }
    qvtest::RemoveTree(folder);
}

} // namespace
