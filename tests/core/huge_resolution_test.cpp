/*
 * Builds 2 x 2 BMP and PNG files that claim resolutions at and beyond INT32_MAX pixels per metre.
 * Each file is decoded, and the header must hold INT32_MAX on both axes. The image is then written
 * again as PNG and JPEG, and the resolution each of those formats stores is checked. A last test
 * pins DpiToPelsPerMeter's rounding and its clamping to the int32 range.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/encode.h"
#include "imaging/ximage.h"
#include "support/jpeg_decode.h"
#include "support/png_chunks.h"
#include "support/png_decode.h"

// Resolutions at the edge of what BMP and PNG headers can claim, read and written again: the
// writers carry the largest resolution their fields can hold, never a wrapped one.
namespace {

// BMP header fields are little-endian, least significant byte first.
void Put32Le(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void Put16Le(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
using qvtest::Put32Be;
using qvtest::PutChunk;

// A 2 x 2 true-colour BMP claiming `ppm` pixels per metre both ways.
std::vector<uint8_t> BmpWithResolution(int32_t ppm) {
    std::vector<uint8_t> out{'B', 'M'};
    const uint32_t rowBytes = 8; // 2 pixels of 3 bytes, padded to 4
    // File size: the 54-byte headers plus two padded rows of 8 bytes, 70 in all. Then come the
    // reserved field, the pixel offset 54, a 40-byte info header, width and height 2, one plane,
    // 24 bits, no compression, and 16 bytes of pixels.
    Put32Le(out, 54 + 2 * rowBytes);
    Put32Le(out, 0);
    Put32Le(out, 54);
    Put32Le(out, 40);
    Put32Le(out, 2);
    Put32Le(out, 2);
    Put16Le(out, 1);
    Put16Le(out, 24);
    Put32Le(out, 0);
    Put32Le(out, 2 * rowBytes);
    // The cast keeps the bit pattern, so INT32_MAX is stored as 0x7FFFFFFF.
    Put32Le(out, uint32_t(ppm));
    Put32Le(out, uint32_t(ppm));
    Put32Le(out, 0);
    Put32Le(out, 0);
    // Pixel bytes step by 40 and wrap at 256 (40 × 7 = 280 becomes 24). The padding bytes are
    // filled as well.
    for (uint32_t i = 0; i < 2 * rowBytes; ++i)
        out.push_back(uint8_t(40 * i));
    return out;
}

// A 2 x 2 RGB PNG whose pHYs claims `ppm` pixels per metre both ways.
std::vector<uint8_t> PngWithResolution(uint32_t ppm) {
    std::vector<uint8_t> out = qvtest::PngStartOf2x2Rgb();
    std::vector<uint8_t> phys;
    Put32Be(phys, ppm);
    Put32Be(phys, ppm);
    // Unit byte 1 means pixels per metre in PNG's pHYs. The chunk goes before IDAT, where PNG
    // requires it.
    phys.push_back(1);
    PutChunk(out, "pHYs", phys);
    PutChunk(out, "IDAT", qvtest::Deflate(qvtest::Rows2x2Rgb()));
    PutChunk(out, "IEND", {});
    return out;
}

// EncodeToMemory hands back a malloc'd buffer. Its bytes are copied, then it is released with
// std::free. A failed encode gives an empty vector.
std::vector<uint8_t> Encode(CxImage& image, int format) {
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    if (!EncodeToMemory(image, buffer, size, format)) return {};
    std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    return bytes;
}

struct HugeCase {
    const char* name;
    std::vector<uint8_t> file;
};

class HugeResolution : public ::testing::TestWithParam<HugeCase> {};

TEST_P(HugeResolution, IsWrittenAsTheLargestEachFormatHolds) {
    const HugeCase& c = GetParam();
    CxImage image;
    ASSERT_TRUE(DecodeFromMemory(image, c.file.data(), int32_t(c.file.size()), 0)) << image.LastError();
    // The PNG case with 0xFFFFFFFF must also read as INT32_MAX, clamped instead of wrapping to a
    // negative value.
    EXPECT_EQ(image.Header()->biXPelsPerMeter, INT32_MAX);
    EXPECT_EQ(image.Header()->biYPelsPerMeter, INT32_MAX);

    const qvtest::PngDecoded png = qvtest::DecodePng(Encode(image, FORMAT_PNG));
    ASSERT_TRUE(png.ok) << png.error;
    const qvtest::PngChunk* phys = png.Find("pHYs");
    ASSERT_NE(phys, nullptr);
    ASSERT_EQ(phys->data.size(), 9u);
    // pHYs fields are unsigned 32-bit, but the writer stores the header's INT32_MAX, not a larger
    // value.
    EXPECT_EQ(qvtest::BigEndian32(phys->data.data()), uint32_t(INT32_MAX));
    EXPECT_EQ(qvtest::BigEndian32(phys->data.data() + 4), uint32_t(INT32_MAX));
    EXPECT_EQ(phys->data[8], 1);

    image.SetQuality(75);
    const std::vector<uint8_t> jpeg = Encode(image, FORMAT_JPEG);
    const qvtest::DecodedJpeg jfif = qvtest::DecodeJpeg(jpeg.data(), jpeg.size());
    ASSERT_TRUE(jfif.ok) << jfif.error;
    // JFIF densities are 16-bit, and unit 1 is dots per inch. INT32_MAX pixels per metre is far
    // beyond 65535 dpi, so both axes saturate at 65535.
    EXPECT_EQ(jfif.densityUnit, 1);
    EXPECT_EQ(jfif.xDensity, 65535);
    EXPECT_EQ(jfif.yDensity, 65535);
}

INSTANTIATE_TEST_SUITE_P(Files, HugeResolution,
                         ::testing::Values(HugeCase{"bmp_int32_max", BmpWithResolution(INT32_MAX)},
                                           HugeCase{"png_int31_max", PngWithResolution(0x7FFFFFFFu)},
                                           HugeCase{"png_uint32_max", PngWithResolution(0xFFFFFFFFu)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pixels per metre is dpi / 0.0254, rounded to nearest. For example 96 gives 3779.53, which
// becomes 3780, and 54545454 gives 2147458819. 54546085 would exceed INT32_MAX, so it saturates,
// and negative values saturate at INT32_MIN.
TEST(DpiToPelsPerMeter, SaturatesAtTheInt32Range) {
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(0), 0);
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(96), 3780);
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(54545454), 2147458819);
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(54546085), INT32_MAX);
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(INT32_MAX), INT32_MAX);
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(-54546085), INT32_MIN);
    EXPECT_EQ(CxImage::DpiToPelsPerMeter(INT32_MIN), INT32_MIN);
}

} // namespace
