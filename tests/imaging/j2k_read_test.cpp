#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/memory_stream.h"
#include "imaging/opj_threads.h"
#include "imaging/ximage.h"
#include "support/test_images.h"
#include "support/thread_count.h"
#include "system/thread_pool.h"
#include "tiff_j2k_pictures.h"

// JPEG 2000 code streams and JP2 files written by OpenJPEG's opj_compress
// (tests/data/j2k/make-fixtures.sh).

namespace {

enum class Picture { Color, ColorAlpha, OpacityOnly, Grey, Ycc420, Color2x2, ColorMixed };

struct J2kCase {
    const char* file;
    int format; // what detection reports
    Picture picture;
    double meanTolerance; // 0: lossless
};

std::ostream& operator<<(std::ostream& os, const J2kCase& c) {
    return os << c.file;
}

uint8_t Clamp(double v) {
    return uint8_t(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
}

RGBQUAD Expected(Picture picture, int x, int y) {
    using namespace fixture;
    switch (picture) {
    case Picture::Color:
    case Picture::ColorAlpha: {
        const Rgb c = Color(x, y);
        return MakeRgbQuad(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b),
                           uint8_t(picture == Picture::ColorAlpha ? Alpha(x, y) : 255));
    }
    case Picture::OpacityOnly:
        return MakeRgbQuad(0, 0, 0, uint8_t(Alpha(x, y)));
    case Picture::Grey:
        return MakeRgbQuad(uint8_t(Grey(x, y)), uint8_t(Grey(x, y)), uint8_t(Grey(x, y)), 255);
    case Picture::Ycc420: {
        // Chroma planes hold every second sample of the full-size chroma picture.
        const double luma = Luma(x, y), cb = ChromaBlue(x & ~1, y & ~1) - 128.0,
                     cr = ChromaRed(x & ~1, y & ~1) - 128.0;
        return MakeRgbQuad(Clamp(luma + 1.402 * cr), Clamp(luma - 0.344136 * cb - 0.714136 * cr),
                           Clamp(luma + 1.772 * cb), 255);
    }
    // Every component at every second column and row.
    case Picture::Color2x2: {
        const Rgb c = Color(x & ~1, y & ~1);
        return MakeRgbQuad(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255);
    }
    // Red at full size, green at every second column, blue at every second row.
    case Picture::ColorMixed:
        return MakeRgbQuad(uint8_t(Color(x, y).r), uint8_t(Color(x & ~1, y).g), uint8_t(Color(x, y & ~1).b),
                           255);
    }
    return {};
}

class J2kReader : public ::testing::TestWithParam<J2kCase> {};

TEST_P(J2kReader, DecodesComponentsToKitImage) {
    const J2kCase& c = GetParam();
    const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(fixture::DataPath(std::string("j2k/") + c.file));
    ASSERT_FALSE(bytes.empty());
    CxImage image;
    ASSERT_TRUE(DecodeFromMemory(image, bytes.data(), int32_t(bytes.size()), FORMAT_UNKNOWN))
        << image.LastError();
    EXPECT_EQ(image.ImageType(), c.format);
    const bool subsampled =
        c.picture == Picture::Ycc420 || c.picture == Picture::Color2x2 || c.picture == Picture::ColorMixed;
    const int width = subsampled ? fixture::kYccWidth : fixture::kWidth,
              height = subsampled ? fixture::kYccHeight : fixture::kHeight;
    ASSERT_EQ(image.Width(), width);
    ASSERT_EQ(image.Height(), height);
    const bool grey = c.picture == Picture::Grey;
    EXPECT_EQ(image.Bpp(), grey ? 8u : 24u);
    if (grey) {
        EXPECT_TRUE(image.HasGreyPalette());
    }
    EXPECT_EQ(image.HasAlpha(), c.picture == Picture::ColorAlpha || c.picture == Picture::OpacityOnly);

    int worst = 0;
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const RGBQUAD want = Expected(c.picture, x, y), got = fixture::PictureColor(image, x, y);
            if (c.picture == Picture::OpacityOnly) {
                ASSERT_EQ(got.rgbReserved, want.rgbReserved) << x << "," << y;
                continue;
            }
            for (int d :
                 {want.rgbRed - got.rgbRed, want.rgbGreen - got.rgbGreen, want.rgbBlue - got.rgbBlue}) {
                worst = std::max(worst, std::abs(d));
                sum += std::abs(d);
            }
            if (image.HasAlpha()) {
                ASSERT_EQ(got.rgbReserved, want.rgbReserved) << x << "," << y;
            }
        }
    }
    if (c.meanTolerance == 0)
        EXPECT_EQ(worst, 0);
    else
        EXPECT_LE(sum / (3.0 * width * height), c.meanTolerance) << "worst " << worst;
}

const J2kCase kCases[] = {
    {"grey.j2k", FORMAT_J2K, Picture::Grey, 0},
    {"grey16.j2k", FORMAT_J2K, Picture::Grey, 0},
    {"rgb.j2k", FORMAT_J2K, Picture::Color, 0},
    {"rgb_tiled.j2k", FORMAT_J2K, Picture::Color, 0},
    {"rgb.jp2", FORMAT_JP2, Picture::Color, 0},
    {"rgb_lossy.jp2", FORMAT_JP2, Picture::Color, 6},
    {"rgba.j2k", FORMAT_J2K, Picture::ColorAlpha, 0},
    // opj_compress changes the colours of translucent PNG pixels; only the opacity is known.
    {"rgba.jp2", FORMAT_JP2, Picture::OpacityOnly, 0},
    // Rounding of the colour conversion may differ by one from the formula above.
    {"ycc420.j2k", FORMAT_J2K, Picture::Ycc420, 0.6},
    // Components subsampled alike, or each its own way, are RGB as they stand: only chroma
    // coarser than luma makes a bare code stream YCbCr.
    {"rgb_sub2x2.j2k", FORMAT_J2K, Picture::Color2x2, 0},
    {"rgb_mixed.j2k", FORMAT_J2K, Picture::ColorMixed, 0},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, J2kReader, ::testing::ValuesIn(kCases));

TEST(J2kReaderFormats, BareCodeStreamLoadsAsJpcAndFromTheStreamPosition) {
    std::vector<uint8_t> bytes(7, 0x11);
    const std::vector<uint8_t> file = qvtest::ReadWholeFile(fixture::DataPath("j2k/rgb.j2k"));
    bytes.insert(bytes.end(), file.begin(), file.end());
    for (int format : {FORMAT_J2K, FORMAT_JPC}) {
        CxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
        ASSERT_TRUE(stream.Seek(7, SEEK_SET));
        CxImage image;
        ASSERT_TRUE(image.DecodeFromStream(stream, format)) << image.LastError();
        EXPECT_EQ(image.ImageType(), format);
        const fixture::Rgb want = fixture::Color(5, 3);
        const RGBQUAD got = fixture::PictureColor(image, 5, 3);
        EXPECT_EQ(got.rgbRed, want.r);
        EXPECT_EQ(got.rgbBlue, want.b);
    }
}

TEST(J2kReaderFormats, WrongDecoderFailsWithText) {
    const std::vector<uint8_t> j2k = qvtest::ReadWholeFile(fixture::DataPath("j2k/rgb.j2k"));
    CxImage image;
    EXPECT_FALSE(DecodeFromMemory(image, j2k.data(), int32_t(j2k.size()), FORMAT_JP2));
    EXPECT_STRNE(image.LastError(), "");
    EXPECT_FALSE(image.HasPixels());
}

// The decoder's (and the kit writer's) OpenJPEG pool starts no more workers than the shared budget
// has threads, and none for a budget of one; the shared pool's workers wait beside them.
TEST(J2kReaderThreads, DecoderStaysWithinTheThreadBudget) {
    CxImage picture;
    qvtest::MakeGradient24(picture, 1024, 768);
    for (unsigned budget : {1u, 3u}) {
        qv::SetThreadBudget(budget);
        const int limit = budget == 1 ? 1 : 2 * int(budget);
        uint8_t* bytes = nullptr;
        int32_t size = 0;
        bool written = false;
        EXPECT_LE(qvtest::ThreadsAddedWhile(
                      [&] { written = qvtest::WriteKitBytes(picture, bytes, size, FORMAT_JPC); }),
                  limit)
            << "writing, budget " << budget;
        ASSERT_TRUE(written);
        const std::vector<uint8_t> file(bytes, bytes + size);
        free(bytes);
        CxImage image;
        bool decoded = false;
        EXPECT_LE(qvtest::ThreadsAddedWhile([&] { decoded = qvtest::DecodeBytes(file, image); }), limit)
            << "reading, budget " << budget;
        qv::SetThreadBudget(0);
        EXPECT_TRUE(decoded) << image.LastError();
        EXPECT_EQ(image.Width(), 1024);
    }
}

// OpenJPEG decodes one tile at a time over its threads: a tile gets one thread for each
// quarter megasample, up to the budget.
TEST(J2kReaderThreads, DecoderGetsTheThreadsItsTilesCanUse) {
    struct Case {
        uint64_t tileSamples;
        unsigned budget, threads;
    };
    const Case cases[] = {
        {128 * 128, 8, 1},          {128 * 128 * 3, 8, 1},  {256 * 256 * 3, 8, 1},   {512 * 512, 8, 1},
        {512 * 512 * 3, 8, 3},      {1024 * 1024, 8, 4},    {1024 * 1024 * 3, 8, 8}, {1024 * 1024 * 3, 2, 2},
        {8192ull * 8192 * 3, 1, 1}, {8192ull * 8192, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OpjDecoderThreads(c.tileSamples, c.budget), c.threads)
            << c.tileSamples << ", budget " << c.budget;
}

// A code stream of 64 tiles of 128 x 128 decodes on the calling thread alone, the same picture in
// one tile on the budget's threads (the work's own thread counts as one).
TEST(J2kReaderThreads, SmallTilesStartNoDecoderThreads) {
    qv::SetMachineForTesting(8, [] { return 0u; }); // every processor free
    qv::SetThreadBudget(4);
    for (const char* file : {"j2k/tiles128.j2k", "j2k/one_tile.j2k"}) {
        const std::vector<uint8_t> bytes = qvtest::ReadWholeFile(fixture::DataPath(file));
        CxImage image;
        bool decoded = false;
        const int added = qvtest::ThreadsAddedWhile([&] { decoded = qvtest::DecodeBytes(bytes, image); });
        EXPECT_TRUE(decoded) << file << ": " << image.LastError();
        EXPECT_EQ(image.Width(), 1024) << file;
        if (std::string(file) == "j2k/tiles128.j2k")
            EXPECT_EQ(added, 1) << file;
        else
            EXPECT_GE(added, 4) << file;
    }
    qv::SetThreadBudget(0);
    qv::SetMachineForTesting(0, nullptr);
}

} // namespace
