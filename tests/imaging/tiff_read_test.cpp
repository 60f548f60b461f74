/*
 * Decodes each TIFF fixture from memory and checks that the detected format, size, depth, palette,
 * alpha and every pixel match the pictures that fixture's functions describe. Expected gives the
 * colour a picture should hold at a picture coordinate, and the parameterised test compares the
 * decoded pixels against it one by one. Lossless files must match exactly, while lossy ones are
 * judged by their mean absolute difference per channel. A separate test decodes from a stream
 * whose position is past some leading bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/test_images.h"
#include "tiff_j2k_pictures.h"

// TIFF files written by ImageMagick and libtiff's tiffcp (tests/data/tiff/make-fixtures.sh).

namespace {

enum class Picture { Color, Grey, GreyInverted, Grey4, Palette2, Palette16, Palette256, Bilevel, ColorAlpha };

struct TiffCase {
    const char* file;
    Picture picture;
    uint32_t bpp;  // depth the kit image must keep
    int tolerance; // lossless: 0; lossy: the largest mean difference per channel
    bool flipped;  // stored bottom row first
};

std::ostream& operator<<(std::ostream& os, const TiffCase& c) {
    return os << c.file;
}

// Maps a picture kind and a picture coordinate to the colour the decoded pixel must have. Alpha is
// 255 except in ColorAlpha, where it comes from fixture::Alpha.
RGBQUAD Expected(Picture picture, int x, int y) {
    using namespace fixture;
    auto quad = [](Rgb c, int a = 255) {
        return MakeRgbQuad(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(a));
    };
    switch (picture) {
    case Picture::Color:
        return quad(Color(x, y));
    case Picture::ColorAlpha:
        return quad(Color(x, y), Alpha(x, y));
    case Picture::Grey:
        return quad({Grey(x, y), Grey(x, y), Grey(x, y)});
    case Picture::GreyInverted:
        return quad({255 - Grey(x, y), 255 - Grey(x, y), 255 - Grey(x, y)});
    // Rounds the 8-bit grey to the nearest of 16 levels and spreads it back by 17. For example,
    // Grey 70 gives (1050 + 127) / 255 = 4, which is shown as 68.
    case Picture::Grey4: {
        // ImageMagick's own rounding to 16 levels may land one level off ours; the tolerance
        // of the case allows for that.
        const int v = (Grey(x, y) * 15 + 127) / 255 * 17;
        return quad({v, v, v});
    }
    case Picture::Palette2:
        return quad(PaletteColor(PaletteIndex(x, y, 2)));
    case Picture::Palette16:
        return quad(PaletteColor(PaletteIndex(x, y, 16)));
    case Picture::Palette256:
        return quad(PaletteColor(PaletteIndex(x, y, 256)));
    case Picture::Bilevel:
        return quad({Bilevel(x, y), Bilevel(x, y), Bilevel(x, y)});
    }
    return {};
}

class TiffReader : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffReader, DecodesDepthPaletteAndPixels) {
    const TiffCase& c = GetParam();
    const std::vector<uint8_t> bytes =
        qvtest::ReadWholeFile(fixture::DataPath(std::string("tiff/") + c.file));
    ASSERT_FALSE(bytes.empty());
    CxImage image;
    // FORMAT_UNKNOWN makes the reader detect the format from the bytes, and the next check
    // confirms that it chose TIFF.
    ASSERT_TRUE(DecodeFromMemory(image, bytes.data(), int32_t(bytes.size()), FORMAT_UNKNOWN))
        << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_TIFF);
    ASSERT_EQ(image.Width(), fixture::kWidth);
    ASSERT_EQ(image.Height(), fixture::kHeight);
    EXPECT_EQ(image.Bpp(), c.bpp);
    // Images of 8 bits or fewer must carry a full palette of 2^bpp entries. For example, the 4-bit
    // file must report 16 colours.
    if (c.bpp <= 8) {
        EXPECT_EQ(image.ColorsUsed(), 1u << c.bpp);
    }
    // Grey pictures, including the inverted and 4-level ones, must come back with a grey palette.
    const bool grey =
        c.picture == Picture::Grey || c.picture == Picture::GreyInverted || c.picture == Picture::Grey4;
    if (grey) {
        EXPECT_TRUE(image.HasGreyPalette());
    }
    EXPECT_EQ(image.HasAlpha(), c.picture == Picture::ColorAlpha);
    // None of these cases stores opacity in its palette.
    EXPECT_FALSE(image.PaletteHasAlpha());

    int worst = 0;
    double sum = 0;
    for (int y = 0; y < fixture::kHeight; ++y) {
        for (int x = 0; x < fixture::kWidth; ++x) {
            // For a flipped file, decoded row y holds fixture row kHeight - 1 - y, so picture row
            // 0 is compared with fixture row 22.
            const RGBQUAD want = Expected(c.picture, x, c.flipped ? fixture::kHeight - 1 - y : y);
            const RGBQUAD got = fixture::PictureColor(image, x, y);
            for (int d :
                 {want.rgbRed - got.rgbRed, want.rgbGreen - got.rgbGreen, want.rgbBlue - got.rgbBlue}) {
                worst = std::max(worst, std::abs(d));
                sum += std::abs(d);
            }
            // Alpha is compared exactly, with no tolerance, and only when the decoder produced an
            // alpha plane.
            if (image.HasAlpha()) {
                ASSERT_EQ(got.rgbReserved, want.rgbReserved) << x << "," << y;
            }
        }
    }
    // The mean is the summed difference over all three channels of the 37 × 23 pixels, divided by
    // their count. Grey4's tolerance of 17 allows every sample to be off by one level, and the
    // worst difference is printed on failure.
    if (c.tolerance == 0)
        EXPECT_EQ(worst, 0);
    else
        EXPECT_LE(sum / (3.0 * fixture::kWidth * fixture::kHeight), c.tolerance) << "worst " << worst;
}

// The 16-bit files are expected at 24 and 8 bpp, so the reader reduces their samples to 8 bits.
const TiffCase kCases[] = {
    {"rgb_none.tif", Picture::Color, 24, 0, false},
    {"rgb_lzw.tif", Picture::Color, 24, 0, false},
    {"rgb_zip.tif", Picture::Color, 24, 0, false},
    {"rgb_packbits.tif", Picture::Color, 24, 0, false},
    {"rgb_jpeg.tif", Picture::Color, 24, 4, false},
    {"rgb_jpeg_ycbcr.tif", Picture::Color, 24, 12, false},
    {"rgb_tiled.tif", Picture::Color, 24, 0, false},
    {"rgb_planar.tif", Picture::Color, 24, 0, false},
    {"rgb_botleft.tif", Picture::Color, 24, 0, true},
    {"rgb16_zip.tif", Picture::Color, 24, 0, false},
    {"rgba_lzw.tif", Picture::ColorAlpha, 24, 0, false},
    {"grey_lzw.tif", Picture::Grey, 8, 0, false},
    {"grey_miniswhite.tif", Picture::GreyInverted, 8, 0, false},
    {"grey16_zip.tif", Picture::Grey, 8, 0, false},
    {"grey4_none.tif", Picture::Grey4, 8, 17, false},
    {"pal1_lzw.tif", Picture::Palette2, 1, 0, false},
    {"pal4_packbits.tif", Picture::Palette16, 4, 0, false},
    {"pal8_lzw.tif", Picture::Palette256, 8, 0, false},
    {"bilevel_g3.tif", Picture::Bilevel, 1, 0, false},
    {"bilevel_g4.tif", Picture::Bilevel, 1, 0, false},
    {"bilevel_none.tif", Picture::Bilevel, 1, 0, false},
};

INSTANTIATE_TEST_SUITE_P(Fixtures, TiffReader, ::testing::ValuesIn(kCases));

// Five filler bytes come before the file and the stream is seeked past them. The reader must
// therefore start at the stream's current position rather than at offset 0. It must also take the
// 150 dpi stored in the fixture.
TEST(TiffReaderStream, DecodesFromTheStreamPositionAndTakesTheResolution) {
    std::vector<uint8_t> bytes(5, 0xEE);
    const std::vector<uint8_t> file = qvtest::ReadWholeFile(fixture::DataPath("tiff/rgb_lzw.tif"));
    bytes.insert(bytes.end(), file.begin(), file.end());
    CxMemoryStream stream(bytes.data(), int32_t(bytes.size()));
    ASSERT_TRUE(stream.Seek(5, SEEK_SET));
    CxImage image;
    ASSERT_TRUE(image.DecodeFromStream(stream, FORMAT_TIFF)) << image.LastError();
    EXPECT_EQ(image.Width(), fixture::kWidth);
    EXPECT_EQ(image.Info().xDpi, 150);
    EXPECT_EQ(image.Info().yDpi, 150);
}

} // namespace
