/*
 * Tests the JPEG decoder against files written by libjpeg and ImageMagick, and against broken or
 * lying files. JpegFixtures writes each case's picture with libjpeg in the case's colour kind,
 * progression and density, decodes it, and checks the depth, the grey palette, how close the
 * colours are and the resolution read back. JpegHostile builds its files from one valid 64 x 48
 * file, either by cutting it or by rewriting the frame size in its start-of-frame segment. It
 * expects each decode to fail with no pixels and a non-empty error text. The convert test is
 * skipped when that program is not installed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

#include "imaging/codecs.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"

using namespace qvtest;

namespace {

enum class Kind { Grey, Rgb, AdobeCmyk, Ycck };

struct JpegCase {
    const char* name;
    Kind kind;
    bool progressive;
    int densityUnit; // 0 none, 1 dpi, 2 dots per cm
    int xDensity, yDensity;
    // The resolution expected back. With no density unit (0) it is 96, and 118 dots per cm gives
    // 118 × 2.54 ≈ 299.7, which rounds to 300.
    int32_t wantXDpi, wantYDpi;
};

// Writes the picture with libjpeg itself at high quality.
std::vector<uint8_t> WriteJpeg(const Picture& p, const JpegCase& c) {
    LibjpegOptions o;
    // Grey writes one component and Rgb writes three. Both CMYK kinds write four components, and
    // they differ only in o.ycck, which asks libjpeg to store the four as YCCK.
    o.in = c.kind == Kind::Grey ? JCS_GRAYSCALE : c.kind == Kind::Rgb ? JCS_RGB : JCS_CMYK;
    o.ycck = c.kind == Kind::Ycck;
    o.quality = 98;
    o.progressive = c.progressive;
    o.densityUnit = c.densityUnit;
    o.xDensity = c.xDensity;
    o.yDensity = c.yDensity;
    return WriteWithLibjpeg(p, o);
}

class JpegFixtures : public ::testing::TestWithParam<JpegCase> {};

TEST_P(JpegFixtures, DecodesWhatLibjpegWrote) {
    const JpegCase& c = GetParam();
    // A grey case gets a grey picture, because a one-component file cannot carry colour and the
    // colour check would otherwise measure the colour that was lost.
    const Picture picture = c.kind == Kind::Grey ? MakeGreyPicture(37, 21) : MakeSmoothPicture(37, 21);
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WriteJpeg(picture, c), image)) << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_JPEG);
    if (c.kind == Kind::Grey) {
        EXPECT_EQ(image.Bpp(), 8u);
        EXPECT_TRUE(image.HasGreyPalette());
    } else {
        EXPECT_EQ(image.Bpp(), 24u);
    }
    EXPECT_FALSE(image.HasAlpha());
    EXPECT_LE(MaxColorDifference(image, picture), 12);
    EXPECT_EQ(image.Info().xDpi, c.wantXDpi);
    EXPECT_EQ(image.Info().yDpi, c.wantYDpi);
    // The header's pixels per metre must agree with the dpi that was read, so both ways of storing
    // the resolution carry the same value.
    EXPECT_EQ(image.Header()->biXPelsPerMeter, CxImage::DpiToPelsPerMeter(c.wantXDpi));
    EXPECT_EQ(image.Info().codecOption, 0);
}

INSTANTIATE_TEST_SUITE_P(Read, JpegFixtures,
                         ::testing::Values(JpegCase{"Grey", Kind::Grey, false, 1, 300, 300, 300, 300},
                                           JpegCase{"Rgb", Kind::Rgb, false, 1, 72, 144, 72, 144},
                                           JpegCase{"RgbProgressive", Kind::Rgb, true, 0, 1, 1, 96, 96},
                                           JpegCase{"RgbDotsPerCm", Kind::Rgb, false, 2, 118, 118, 300, 300},
                                           JpegCase{"AdobeCmyk", Kind::AdobeCmyk, false, 0, 1, 1, 96, 96},
                                           JpegCase{"Ycck", Kind::Ycck, true, 0, 1, 1, 96, 96}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(JpegFromConvert, GreyAndDensity) {
    if (ConvertProgram().empty()) GTEST_SKIP() << "ImageMagick convert is not installed";
    const Picture picture = MakeGreyPicture(30, 12);
    CxImage image;
    ASSERT_TRUE(DecodeBytes(ConvertPicture(picture,
                                           {"-colorspace", "Gray", "-quality", "97", "-units",
                                            "PixelsPerInch", "-density", "200"},
                                           "JPEG:a.jpg"),
                            image))
        << image.LastError();
    EXPECT_EQ(image.Bpp(), 8u);
    EXPECT_TRUE(image.HasGreyPalette());
    EXPECT_LE(MaxColorDifference(image, picture), 8);
    EXPECT_EQ(image.Info().xDpi, 200);
}

std::vector<uint8_t> ValidJpeg() {
    // Density unit 0 with 1:1, that is, no resolution stored. The wanted dpi fields are not used
    // here.
    return WriteJpeg(MakeSmoothPicture(64, 48), JpegCase{"", Kind::Rgb, false, 0, 1, 1, 0, 0});
}

// The offset of the start-of-frame segment's height field.
size_t FrameSizeOffset(const std::vector<uint8_t>& b) {
    // The search starts at 2, past the start-of-image marker, and matches baseline (C0) or
    // progressive (C2) frames. The height sits at i + 5, after the marker, the 2-byte length and
    // the precision byte. The bound keeps all four size bytes inside the file, and the function
    // returns 0 when no frame is found.
    for (size_t i = 2; i + 9 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2)) return i + 5;
    return 0;
}

std::vector<uint8_t> WithFrameSize(unsigned width, unsigned height) {
    std::vector<uint8_t> b = ValidJpeg();
    const size_t at = FrameSizeOffset(b);
    // Both fields are big-endian 16-bit values, height first. For example, 16000 = 0x3E80 is
    // written as 0x3E, 0x80.
    b[at] = uint8_t(height >> 8);
    b[at + 1] = uint8_t(height);
    b[at + 2] = uint8_t(width >> 8);
    b[at + 3] = uint8_t(width);
    return b;
}

// Each parameter pairs a case name with a function, so a case's bytes are built only when its test
// runs.
class JpegHostile : public ::testing::TestWithParam<std::pair<const char*, std::vector<uint8_t> (*)()>> {};

TEST_P(JpegHostile, FailsCleanly) {
    CxImage image;
    // FORMAT_JPEG is passed so the bytes are decoded as JPEG even when too little is left to
    // recognise the format.
    EXPECT_FALSE(DecodeBytes(GetParam().second(), image, FORMAT_JPEG));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STRNE(image.LastError(), "");
}

std::vector<uint8_t> CutAt(size_t n) {
    std::vector<uint8_t> b = ValidJpeg();
    // min() clamps the cut, so an n past the end leaves the file whole.
    b.resize(std::min(n, b.size()));
    return b;
}

// The cuts fall at the signature, in the tables, just after the frame header, in the scan data and
// just before the last rows. HugeClaim asks for 65500 × 65500 pixels. LargeClaimFewBytes asks for
// 16000 × 16000 with only the small file's data. Garbage is a start-of-image marker followed by
// bytes that are no marker.
INSTANTIATE_TEST_SUITE_P(
    Read, JpegHostile,
    ::testing::Values(std::make_pair(
                          "OnlySoi", +[] { return CutAt(2); }),
                      std::make_pair(
                          "CutInTables", +[] { return CutAt(100); }),
                      std::make_pair(
                          "CutAfterFrameHeader", +[] { return CutAt(FrameSizeOffset(ValidJpeg()) + 10); }),
                      std::make_pair(
                          "CutInScan", +[] { return CutAt(ValidJpeg().size() / 2); }),
                      std::make_pair(
                          "CutBeforeLastRows", +[] { return CutAt(ValidJpeg().size() - 40); }),
                      std::make_pair(
                          "HugeClaim", +[] { return WithFrameSize(65500, 65500); }),
                      std::make_pair(
                          "LargeClaimFewBytes", +[] { return WithFrameSize(16000, 16000); }),
                      std::make_pair(
                          "ZeroWidth", +[] { return WithFrameSize(0, 48); }),
                      std::make_pair(
                          "ZeroHeight", +[] { return WithFrameSize(64, 0); }),
                      std::make_pair(
                          "Garbage",
                          +[] { return std::vector<uint8_t>{0xFF, 0xD8, 0x12, 0x34, 0x56, 0x78, 0x9A}; })),
    [](const auto& info) { return std::string(info.param.first); });

} // namespace
