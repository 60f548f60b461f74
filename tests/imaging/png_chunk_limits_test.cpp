/*
 * Checks LimitPngChunkWork against a 2 x 2 RGB PNG padded with compressed text and a compressed
 * profile that each inflate to a megabyte. One test drives libpng directly through an in-memory
 * read callback and looks at which chunks survive png_read_info. The other decodes through the
 * reader and checks that resolution, transparent colour and pixels still come through.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "imaging/png_limits.h"
#include "imaging/ximage.h"
#include "support/png_chunks.h"
#include "support/test_images.h"

// Ancillary chunks whose work does not show in the picture: compressed text and profiles.
namespace {

using qvtest::Deflate;
using qvtest::Put32Be;
using qvtest::PutChunk;

// A 2 x 2 RGB picture with a transparent colour and 300 dpi, behind `bombs` compressed text
// chunks and one compressed profile that each inflate to a megabyte.
std::vector<uint8_t> PngWithInflatingChunks(int bombs) {
    std::vector<uint8_t> out = qvtest::PngStartOf2x2Rgb();
    // A megabyte of one repeated byte deflates to a small fraction of that, so each chunk is cheap
    // to store but costly to inflate.
    const std::vector<uint8_t> megabyte = Deflate(std::vector<uint8_t>(1 << 20, 'a'));
    // A chunk's fields before its compressed megabyte.
    auto behind = [&](std::initializer_list<uint8_t> fields) {
        std::vector<uint8_t> data(fields.size() + megabyte.size());
        std::copy(fields.begin(), fields.end(), data.begin());
        std::copy(megabyte.begin(), megabyte.end(), data.begin() + long(fields.size()));
        return data;
    };
    // iCCP fields: profile name p, its terminating zero, compression method 0.
    PutChunk(out, "iCCP", behind({'p', 0, 0}));
    // zTXt fields: keyword Comment, its zero, compression method 0.
    const std::vector<uint8_t> ztxt = behind({'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 0});
    for (int i = 0; i < bombs; ++i)
        PutChunk(out, "zTXt", ztxt);
    PutChunk(out, "tEXt", {'T', 'i', 't', 'l', 'e', 0, 'x'});
    std::vector<uint8_t> phys;
    // 11811 pixels per metre with unit 1 (metre) is 299.99 dpi, which the reader is expected to
    // report as 300.
    Put32Be(phys, 11811);
    Put32Be(phys, 11811);
    phys.push_back(1);
    PutChunk(out, "pHYs", phys);
    // For an RGB picture, tRNS holds one colour as three 16-bit samples: 10, 20, 30.
    PutChunk(out, "tRNS", {0, 10, 0, 20, 0, 30});
    PutChunk(out, "IDAT", Deflate(qvtest::Rows2x2Rgb()));
    PutChunk(out, "IEND", {});
    return out;
}

struct Source {
    const std::vector<uint8_t>* bytes;
    size_t at;
};

void ReadFromSource(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    // png_error does not return: it jumps back to the setjmp in the test, which fails it.
    if (source->at + length > source->bytes->size()) png_error(png, "short");
    std::memcpy(data, source->bytes->data() + source->at, length);
    source->at += length;
}

// What libpng keeps of the header chunks when set up the reader's way.
TEST(PngChunkLimits, TextAndProfilesAreSkippedUninflated) {
    const std::vector<uint8_t> file = PngWithInflatingChunks(3);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        FAIL() << "libpng refused the file";
    }
    Source source{&file, 0};
    png_set_read_fn(png, &source, ReadFromSource);
    // Set before png_read_info so the limits apply while the chunks before IDAT are read.
    LimitPngChunkWork(png);
    png_read_info(png, info);
    png_textp text = nullptr;
    // Even the plain tEXt chunk is not kept.
    EXPECT_EQ(png_get_text(png, info, &text, nullptr), 0);
    EXPECT_FALSE(png_get_valid(png, info, PNG_INFO_iCCP));
    EXPECT_TRUE(png_get_valid(png, info, PNG_INFO_pHYs));
    EXPECT_TRUE(png_get_valid(png, info, PNG_INFO_tRNS));
    png_destroy_read_struct(&png, &info, nullptr);
}

TEST(PngChunkLimits, ReaderStillTakesPictureResolutionAndTransparency) {
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(PngWithInflatingChunks(50), image)) << image.LastError();
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.Info().xDpi, 300);
    EXPECT_EQ(image.Info().transparentIndex, 0);
    EXPECT_EQ(image.Info().transparentColor.rgbRed, 10);
    EXPECT_EQ(image.Info().transparentColor.rgbBlue, 30);
    const RGBQUAD topLeft = image.PixelColourAt(0, 1);
    EXPECT_EQ(topLeft.rgbRed, 10);
    EXPECT_EQ(topLeft.rgbGreen, 20);
    EXPECT_EQ(topLeft.rgbBlue, 30);
}

} // namespace
