/*
 * Writes kit images of several layouts through the kit's TIFF writer and reads each file with
 * libtiff to check its tags and stored samples. It then decodes the same bytes with the kit's own
 * reader to check depth, palette, alpha, resolution and pixels. Each WriterCase pairs a builder
 * function with the photometric interpretation, bits per sample and samples per pixel that libtiff
 * must find. Two further tests cover a stream that cannot be written and an image with no pixels.
 */
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/test_images.h"

// The kit's TIFF writer, checked by reading its files with libtiff directly.

namespace {

// Each case fills an image with make and names the layout that libtiff must report for the written
// file.
struct WriterCase {
    const char* name;
    std::function<void(CxImage&)> make;
    uint16_t photometric, bitsPerSample, samplesPerPixel;
    bool keepsDepth = true; // our reader gives back the same depth and palette
};

std::ostream& operator<<(std::ostream& os, const WriterCase& c) {
    return os << c.name;
}

void Gradient(CxImage& image) {
    qvtest::MakeGradient24(image, 37, 23);
}
// Opacity varies per pixel and wraps through uint8_t. For example, (36, 22) gives 468 + 638 =
// 1106, stored as 82.
void GradientWithAlpha(CxImage& image) {
    qvtest::MakeGradient24(image, 37, 23);
    image.MakeAlphaPlane();
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            image.SetAlphaAt(x, y, uint8_t(x * 13 + y * 29));
}

// Gives palette entry i the opacity 255 - i and sets alphaPalette. The case table then expects the
// file written as 4-sample RGB rather than as a palette.
void PaletteWithOpacities(CxImage& image) {
    qvtest::MakePaletteImage(image, 37, 23, 8);
    for (uint32_t i = 0; i < 256; ++i) {
        RGBQUAD c = image.PaletteColourAt(i);
        c.rgbReserved = uint8_t(255 - i);
        image.SetPaletteEntry(i, c);
    }
    image.Info().alphaPalette = true;
}

const WriterCase kCases[] = {
    {"rgb", Gradient, PHOTOMETRIC_RGB, 8, 3},
    {"rgba", GradientWithAlpha, PHOTOMETRIC_RGB, 8, 4},
    {"grey", [](CxImage& i) { qvtest::MakeGreyRamp8(i, 37, 23); }, PHOTOMETRIC_MINISBLACK, 8, 1},
    {"palette8", [](CxImage& i) { qvtest::MakePaletteImage(i, 37, 23, 8); }, PHOTOMETRIC_PALETTE, 8, 1},
    {"palette4", [](CxImage& i) { qvtest::MakePaletteImage(i, 37, 23, 4); }, PHOTOMETRIC_PALETTE, 4, 1},
    {"palette1", [](CxImage& i) { qvtest::MakePaletteImage(i, 37, 23, 1); }, PHOTOMETRIC_PALETTE, 1, 1},
    {"palette with opacities", PaletteWithOpacities, PHOTOMETRIC_RGB, 8, 4, false},
};

class TiffWriter : public ::testing::TestWithParam<WriterCase> {
protected:
    // Each test gets its own temporary folder, removed afterwards, because TIFFOpen reads from a
    // path.
    void SetUp() override { m_folder = qvtest::MakeTempFolder(); }
    void TearDown() override { qvtest::RemoveTree(m_folder); }
    std::string m_folder;
};

TEST_P(TiffWriter, LibtiffReadsLayoutAndPixels) {
    const WriterCase& c = GetParam();
    CxImage image;
    c.make(image);
    // The 200 dpi resolution is checked later, both through libtiff's XResolution and through the
    // reader's xDpi.
    image.SetResolution(200, 200);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(qvtest::WriteKitBytes(image, buffer, size, FORMAT_TIFF)) << image.LastError();
    const std::vector<uint8_t> bytes(buffer, buffer + size);
    // The writer's buffer is copied into bytes first and then released with std::free.
    std::free(buffer);
    const std::string path = m_folder + "/out.tif";
    ASSERT_TRUE(qvtest::WriteWholeFile(path, bytes));

    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    uint32_t w = 0, h = 0;
    uint16_t photometric = 0, bps = 0, spp = 0, compression = 0;
    float xres = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bps);
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &spp);
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xres);
    EXPECT_EQ(w, 37u);
    EXPECT_EQ(h, 23u);
    EXPECT_EQ(photometric, c.photometric);
    EXPECT_EQ(bps, c.bitsPerSample);
    EXPECT_EQ(spp, c.samplesPerPixel);
    EXPECT_EQ(compression, COMPRESSION_LZW);
    EXPECT_FLOAT_EQ(xres, 200.0f);
    // The file must hold exactly one directory, so no extra page or thumbnail is written.
    EXPECT_EQ(TIFFNumberOfDirectories(tif), 1);

    if (spp == 4) {
        // Unassociated alpha: compare the stored samples themselves.
        std::vector<uint8_t> row(size_t(TIFFScanlineSize(tif)));
        for (uint32_t y = 0; y < h; ++y) {
            ASSERT_EQ(TIFFReadScanline(tif, row.data(), y, 0), 1);
            for (uint32_t x = 0; x < w; ++x) {
                // Kit memory rows are bottom-up, so file row y is kit row h - 1 - y; for example,
                // file row 0 is kit row 22.
                const RGBQUAD want = image.PixelColourAt(int32_t(x), int32_t(h - 1 - y));
                ASSERT_EQ(row[4 * x], want.rgbRed);
                ASSERT_EQ(row[4 * x + 1], want.rgbGreen);
                ASSERT_EQ(row[4 * x + 2], want.rgbBlue);
                ASSERT_EQ(row[4 * x + 3], want.rgbReserved);
            }
        }
    } else {
        std::vector<uint32_t> raster(size_t(w) * h);
        // Asks libtiff for a top-down raster of packed pixels and stops on the first error.
        // TIFFGetR, TIFFGetG and TIFFGetB then pick the channels out of each packed pixel.
        ASSERT_TRUE(TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const uint32_t got = raster[y * w + x];
                const RGBQUAD want = image.PixelColourAt(int32_t(x), int32_t(h - 1 - y));
                ASSERT_EQ(TIFFGetR(got), want.rgbRed) << x << "," << y;
                ASSERT_EQ(TIFFGetG(got), want.rgbGreen) << x << "," << y;
                ASSERT_EQ(TIFFGetB(got), want.rgbBlue) << x << "," << y;
            }
    }
    TIFFClose(tif);

    // Our own reader gives the image back with its depth and palette.
    CxImage back;
    ASSERT_TRUE(DecodeFromMemory(back, bytes.data(), int32_t(bytes.size()), FORMAT_UNKNOWN))
        << back.LastError();
    // Depth and palette size are compared only for cases whose reader output keeps them; the
    // palette-with-opacities case comes back as RGBA.
    if (c.keepsDepth) {
        EXPECT_EQ(back.Bpp(), image.Bpp());
        EXPECT_EQ(back.ColorsUsed(), image.ColorsUsed());
    }
    // The reader must produce an alpha plane exactly when the file has four samples.
    EXPECT_EQ(back.HasAlpha(), spp == 4);
    EXPECT_EQ(back.Info().xDpi, 200);
    // Each pixel is compared as one packed value of all four RGBQUAD bytes.
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x)
            ASSERT_EQ(RgbQuadToU32(back.PixelColourAt(x, y)), RgbQuadToU32(image.PixelColourAt(x, y)));
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffWriter, ::testing::ValuesIn(kCases));

TEST(TiffWriterFailure, UnwritableStreamFailsWithText) {
    CxImage image;
    qvtest::MakeGradient24(image, 8, 8);
    const uint8_t readOnly[16] = {};
    // Writing to this stream fails, so the writer must return false and leave an error text.
    CxMemoryStream stream(readOnly, sizeof(readOnly)); // over a caller's buffer: never written
    EXPECT_FALSE(qv::WriteKitFormat(image, stream, FORMAT_TIFF));
    EXPECT_STRNE(image.LastError(), "");
}

// A default-constructed image has no pixels. The writer must refuse it with this exact text and
// write nothing, leaving the stream at size 0.
TEST(TiffWriterFailure, EmptyImageIsRefused) {
    CxImage image;
    CxMemoryStream stream;
    EXPECT_FALSE(qv::WriteKitFormat(image, stream, FORMAT_TIFF));
    EXPECT_STREQ(image.LastError(), "null image!!!");
    EXPECT_EQ(stream.Size(), 0);
}

} // namespace
