/*
 * Writes small 7 × 4 TIFFs through libtiff at unusual depths, filling each sample from a fixed
 * scatter over row, column and sample. One suite checks the decoder's colours against values
 * worked out here, and a second checks them against libtiff's own RGBA reader. A third checks that
 * 32-bit and floating-point samples are refused with a set message and no pixels.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_images.h"
#include "support/tiff_encode.h"
#include "tiff_j2k_pictures.h"

// Grey, RGB and CMYK files of depths other than 1, 2, 4 and 8 bits, written by libtiff: read as
// 8-bit pictures scaled by their depth, v × 255 / (2^bits − 1) rounded. Where libtiff's own RGBA
// conversion reads the file too (16 bits), its picture must be ours to a level: libtiff rounds
// 16-bit colours the same way but takes the high byte of a 16-bit grey sample.
namespace {

constexpr uint32_t kWidth = 7, kHeight = 4;

struct DeepCase {
    const char* name;
    // extraSample is nonzero only when the last sample is alpha; CMYK uses four samples with it
    // left at 0.
    uint16_t photometric, bits, samples, extraSample;
};

std::ostream& operator<<(std::ostream& os, const DeepCase& c) {
    return os << c.name;
}

// Sample s of the pixel in column c of row r, within the depth's range.
unsigned StoredSample(const DeepCase& d, uint32_t r, uint32_t c, unsigned s) {
    const unsigned maximum = (1u << d.bits) - 1;
    // Spreads row, column and sample over many values, then keeps each within 0 … 2^bits − 1 so it
    // can be stored at this depth.
    return ((r * 31 + c * 17 + s * 53) * 2654435761u >> 7) % (maximum + 1);
}

uint8_t Scaled(const DeepCase& d, unsigned v) {
    const unsigned maximum = (1u << d.bits) - 1;
    // Rounded to the nearest level: at 3 bits the maximum is 7, so 5 gives (1275 + 3) / 7 = 182,
    // and at 16 bits 65535 gives 255.
    return uint8_t((v * 255 + maximum / 2) / maximum);
}

std::vector<uint8_t> WriteDeep(const DeepCase& d) {
    qvtest::LibtiffFile f;
    f.width = kWidth, f.height = kHeight;
    f.photometric = d.photometric, f.bitsPerSample = d.bits, f.samplesPerPixel = d.samples;
    f.extraSample = d.extraSample;
    // Rows begin at multiples of rowBytes; within a row, sample c × samples + s is written at the
    // case's bit depth.
    const size_t rowBytes = qvtest::PackedRowBytes(kWidth, d.samples, d.bits);
    f.rows.assign(rowBytes * kHeight, 0);
    for (uint32_t r = 0; r < kHeight; ++r)
        for (uint32_t c = 0; c < kWidth; ++c)
            for (unsigned s = 0; s < d.samples; ++s)
                qvtest::PutSample(f.rows, r * rowBytes, size_t(c) * d.samples + s, d.bits,
                                  StoredSample(d, r, c, s));
    return qvtest::WriteWithLibtiff(f);
}

// The colour (and opacity) the picture shows for a stored pixel.
RGBQUAD Expected(const DeepCase& d, uint32_t r, uint32_t c) {
    auto v = [&](unsigned s) { return Scaled(d, StoredSample(d, r, c, s)); };
    switch (d.photometric) {
    case PHOTOMETRIC_MINISBLACK:
        return RGBQUAD{v(0), v(0), v(0), 255};
    case PHOTOMETRIC_MINISWHITE:
        // Min-is-white inverts, so a stored 0 shows as white.
        return RGBQUAD{uint8_t(255 - v(0)), uint8_t(255 - v(0)), uint8_t(255 - v(0)), 255};
    case PHOTOMETRIC_RGB:
        // RGBQUAD holds blue, green, red, reserved, so the samples go in reverse order. The fourth
        // sample counts as alpha only when the case marks one.
        return RGBQUAD{v(2), v(1), v(0), d.extraSample ? v(3) : uint8_t(255)};
    default: { // CMYK: each ink takes away its share of what the black leaves
        // When K scales to 255, k is 0 and the pixel is black whatever the inks; with K at 0, a
        // cyan of 255 takes red to 0.
        const unsigned k = 255u - v(3);
        auto colour = [&](unsigned s) { return uint8_t(k * (255u - v(s)) / 255); };
        return RGBQUAD{colour(2), colour(1), colour(0), 255};
    }
    }
}

class TiffDeepSamples : public ::testing::TestWithParam<DeepCase> {};

TEST_P(TiffDeepSamples, ReadsThemScaledByTheirDepth) {
    const DeepCase& d = GetParam();
    const std::vector<uint8_t> file = WriteDeep(d);
    ASSERT_FALSE(file.empty());
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(file, image, FORMAT_TIFF)) << image.LastError();
    ASSERT_EQ(image.Width(), int32_t(kWidth));
    ASSERT_EQ(image.Height(), int32_t(kHeight));
    const bool grey = d.photometric == PHOTOMETRIC_MINISBLACK || d.photometric == PHOTOMETRIC_MINISWHITE;
    EXPECT_EQ(image.Bpp(), grey ? 8u : 24u);
    // Only the RGBA case shows alpha.
    EXPECT_EQ(image.HasAlpha(), d.extraSample != 0);
    for (uint32_t r = 0; r < kHeight; ++r)
        for (uint32_t c = 0; c < kWidth; ++c) {
            const RGBQUAD want = Expected(d, r, c);
            const RGBQUAD got = fixture::PictureColor(image, int(c), int(r));
            ASSERT_EQ(got.rgbRed, want.rgbRed) << c << "," << r;
            ASSERT_EQ(got.rgbGreen, want.rgbGreen) << c << "," << r;
            ASSERT_EQ(got.rgbBlue, want.rgbBlue) << c << "," << r;
            if (d.extraSample) {
                ASSERT_EQ(got.rgbReserved, want.rgbReserved) << c << "," << r;
            }
        }
}

// libtiff's own RGBA conversion, for the depths it reads, as the independent decoder.
class TiffDeepSamplesLibtiffReads : public ::testing::TestWithParam<DeepCase> {};

TEST_P(TiffDeepSamplesLibtiffReads, AsLibtiffDoes) {
    const DeepCase& d = GetParam();
    // TIFFOpen takes a path, so the bytes go to a temporary file, and the folder is removed before
    // libtiff's result is checked.
    const std::string folder = qvtest::MakeTempFolder();
    const std::string path = folder + "/deep.tif";
    ASSERT_TRUE(qvtest::WriteWholeFile(path, WriteDeep(d)));
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tif, nullptr);
    char why[1024] = {};
    std::vector<uint32_t> raster(kWidth * kHeight);
    // TIFFRGBAImageOK fills why when it declines. The raster is read top row first so that raster
    // row r matches picture row r.
    const bool libtiffReads =
        TIFFRGBAImageOK(tif, why) &&
        TIFFReadRGBAImageOriented(tif, kWidth, kHeight, raster.data(), ORIENTATION_TOPLEFT, 0);
    TIFFClose(tif);
    qvtest::RemoveTree(folder);
    ASSERT_TRUE(libtiffReads) << why;
    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(WriteDeep(d), image, FORMAT_TIFF)) << image.LastError();
    for (uint32_t r = 0; r < kHeight; ++r)
        for (uint32_t c = 0; c < kWidth; ++c) {
            const uint32_t p = raster[r * kWidth + c];
            const RGBQUAD got = fixture::PictureColor(image, int(c), int(r));
            if (d.extraSample == EXTRASAMPLE_UNASSALPHA) {
                ASSERT_EQ(got.rgbReserved, TIFFGetA(p)) << c << "," << r;
                continue; // libtiff premultiplies the colours
            }
            ASSERT_NEAR(got.rgbRed, TIFFGetR(p), 1) << c << "," << r;
            ASSERT_NEAR(got.rgbGreen, TIFFGetG(p), 1) << c << "," << r;
            ASSERT_NEAR(got.rgbBlue, TIFFGetB(p), 1) << c << "," << r;
        }
}

// Depths 3, 10, 12 and 16 put samples that straddle byte boundaries next to whole 16-bit ones,
// across grey, min-is-white, RGB, RGBA and CMYK.
const DeepCase kDeepCases[] = {
    {"grey12", PHOTOMETRIC_MINISBLACK, 12, 1, 0},
    {"grey10_miniswhite", PHOTOMETRIC_MINISWHITE, 10, 1, 0},
    {"grey16", PHOTOMETRIC_MINISBLACK, 16, 1, 0},
    {"grey3", PHOTOMETRIC_MINISBLACK, 3, 1, 0},
    {"rgb12", PHOTOMETRIC_RGB, 12, 3, 0},
    {"rgb16", PHOTOMETRIC_RGB, 16, 3, 0},
    {"rgba16", PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_UNASSALPHA},
    {"cmyk16", PHOTOMETRIC_SEPARATED, 16, 4, 0},
    {"cmyk12", PHOTOMETRIC_SEPARATED, 12, 4, 0},
};

INSTANTIATE_TEST_SUITE_P(Depths, TiffDeepSamples, ::testing::ValuesIn(kDeepCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the 16-bit grey, RGB and RGBA cases run against libtiff's reader; CMYK is left to the first
// suite.
const DeepCase kLibtiffCases[] = {
    {"grey16", PHOTOMETRIC_MINISBLACK, 16, 1, 0},
    {"rgb16", PHOTOMETRIC_RGB, 16, 3, 0},
    {"rgba16", PHOTOMETRIC_RGB, 16, 4, EXTRASAMPLE_UNASSALPHA},
};

INSTANTIATE_TEST_SUITE_P(Depths, TiffDeepSamplesLibtiffReads, ::testing::ValuesIn(kLibtiffCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    uint16_t bits, sampleFormat;
    const char* error;
};

std::ostream& operator<<(std::ostream& os, const RefusedCase& c) {
    return os << c.name;
}

class TiffUnreadSamples : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(TiffUnreadSamples, AreRefusedWithWhatIsNotRead) {
    const RefusedCase& c = GetParam();
    qvtest::LibtiffFile f;
    f.width = kWidth, f.height = kHeight, f.bitsPerSample = c.bits, f.sampleFormat = c.sampleFormat;
    // The pixel content does not matter: only the refusal, its exact message and the absence of
    // pixels are checked.
    f.rows.assign(qvtest::PackedRowBytes(kWidth, 1, c.bits) * kHeight, 0x3F);
    CxImage image;
    EXPECT_FALSE(qvtest::DecodeBytes(qvtest::WriteWithLibtiff(f), image, FORMAT_TIFF));
    EXPECT_EQ(std::string(image.LastError()), c.error);
    EXPECT_FALSE(image.HasPixels());
}

// The float16 and float32 cases share the floating-point message, the float16 one even though
// 16-bit integer samples are read. 32-bit integers get their own message.
const RefusedCase kRefusedCases[] = {
    {"integer32", 32, SAMPLEFORMAT_UINT, "TIFF: 32-bit samples are not read"},
    {"float32", 32, SAMPLEFORMAT_IEEEFP, "TIFF: floating-point samples are not read"},
    {"float16", 16, SAMPLEFORMAT_IEEEFP, "TIFF: floating-point samples are not read"},
};

INSTANTIATE_TEST_SUITE_P(Samples, TiffUnreadSamples, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
