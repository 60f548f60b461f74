/*
 * Converts a generated PPM, or one grey PGM, from a fresh temporary folder and decodes the result
 * to check what each writer produced. For PNG it checks the colour type chosen by bits and that
 * dither changes the pixels. For GIF it checks the single frame, its colour budget and that grey
 * levels survive. For JPEG and J2K the file size must grow with the quality number. Convert builds
 * the output inside the folder, expects ConvertFile to succeed and returns the written bytes. A
 * separate test writes an 8 x 8 picture at the lowest J2K quality over an existing file.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "console/convert_file.h"
#include "console_fixtures.h"
#include "imaging/ximage.h"
#include "support/gif_decode.h"
#include "support/j2k_decode.h"
#include "support/png_decode.h"
#include "support/test_images.h"

// Every target written by ConvertFile from real files, read back with the codec libraries.
namespace {

using qvconsole_test::CapturedStream;
using qvconsole_test::MakePpm;

class ConvertTargetsTest : public testing::Test {
protected:
    void SetUp() override {
        m_folder = qvtest::MakeTempFolder();
        ASSERT_FALSE(m_folder.empty());
        m_input = m_folder + "/in.ppm";
        ASSERT_TRUE(qvtest::WriteWholeFile(m_input, MakePpm(48, 32)));
    }
    void TearDown() override { qvtest::RemoveTree(m_folder); }

    // Any failure is reported with the captured status text; the bytes are read back from the
    // output path either way.
    std::vector<uint8_t> Convert(const std::string& name, int format, int quality, int dither, int bits) {
        CapturedStream capture;
        const std::string output = m_folder + "/" + name;
        EXPECT_EQ(
            qv::ConvertFile(m_input.c_str(), output.c_str(), format, quality, dither, bits, capture.Stream()),
            1)
            << capture.Text();
        return qvtest::ReadWholeFile(output);
    }

    std::string m_folder;
    std::string m_input;
};

TEST_F(ConvertTargetsTest, PngTakesAPaletteForBits8AndTrueColorForBits24) {
    // PNG colour type 3 is indexed colour, so bits 8 gives a palette image.
    const qvtest::PngDecoded eight = qvtest::DecodePng(Convert("out8.png", FORMAT_PNG, -1, 1, 8));
    ASSERT_TRUE(eight.ok) << eight.error;
    EXPECT_EQ(eight.colorType, 3);
    EXPECT_EQ(eight.bitDepth, 8);
    EXPECT_EQ(eight.width, 48u);
    EXPECT_EQ(eight.height, 32u);

    const qvtest::PngDecoded full = qvtest::DecodePng(Convert("out24.png", FORMAT_PNG, -1, 1, 24));
    ASSERT_TRUE(full.ok) << full.error;
    // Colour type 2 is RGB truecolour, so bits 24 keeps every pixel.
    EXPECT_EQ(full.colorType, 2);
    // True colour keeps every pixel: the top-left picture pixel is the first PPM pixel.
    EXPECT_EQ(full.Rgba(0, 0)[0], 0);
    EXPECT_EQ(full.Rgba(47, 0)[0], 255);
    EXPECT_EQ(full.Rgba(0, 31)[1], 255);
}

TEST_F(ConvertTargetsTest, DitherZeroReducesWithoutErrorDiffusion) {
    // Dither 0 and dither 7 go to the same 8-bit palette target, and their samples must differ:
    // any non-zero dither changes the reduction.
    const qvtest::PngDecoded plain = qvtest::DecodePng(Convert("plain.png", FORMAT_PNG, -1, 0, 8));
    const qvtest::PngDecoded diffused = qvtest::DecodePng(Convert("diffused.png", FORMAT_PNG, -1, 7, 8));
    ASSERT_TRUE(plain.ok && diffused.ok);
    EXPECT_NE(plain.samples, diffused.samples);
}

TEST_F(ConvertTargetsTest, GifHoldsThePaletteImage) {
    qvtest::GifDecoded gif;
    std::string error;
    ASSERT_TRUE(qvtest::DecodeGifWithGiflib(Convert("out.gif", FORMAT_GIF, -1, 1, 8), gif, error)) << error;
    EXPECT_EQ(gif.screenWidth, 48);
    EXPECT_EQ(gif.screenHeight, 32);
    ASSERT_EQ(gif.frames.size(), 1u);
    // With bits 8 the image fits a single frame, whose global and local colour tables hold at most
    // 256 entries together.
    EXPECT_LE(gif.globalColors.size() + gif.frames[0].localColors.size(), 256u);
}

TEST_F(ConvertTargetsTest, JpegAndJpeg2000TakeTheQualityLevel) {
    // Large enough for the JPEG 2000 layer budget of a low level.
    ASSERT_TRUE(qvtest::WriteWholeFile(m_input, MakePpm(128, 96)));
    const std::vector<uint8_t> low = Convert("low.j2k", FORMAT_J2K, 30, 1, 8);
    const std::vector<uint8_t> high = Convert("high.j2k", FORMAT_J2K, 90, 1, 8);
    const qvtest::J2kDecoded decoded = qvtest::DecodeJ2k(high);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 128u);
    EXPECT_EQ(decoded.height, 96u);
    EXPECT_EQ(decoded.components.size(), 3u);
    // At J2K quality 30 the file must be smaller than at 90; the high-quality stream also decodes
    // to three components at full size.
    EXPECT_LT(low.size(), high.size());

    EXPECT_LT(Convert("low.jpg", FORMAT_JPEG, 5, 1, 8).size(),
              Convert("high.jpg", FORMAT_JPEG, 95, 1, 8).size());
}

// A 16 x 16 PGM whose pixel i has grey level i, so every one of the 256 levels appears once.
TEST_F(ConvertTargetsTest, AGreyImageKeepsItsOwnPaletteAsGif) {
    std::string pgm = "P5\n16 16\n255\n";
    std::vector<uint8_t> bytes(pgm.begin(), pgm.end());
    for (int i = 0; i < 256; ++i)
        bytes.push_back(uint8_t(i));
    m_input = m_folder + "/grey.pgm";
    ASSERT_TRUE(qvtest::WriteWholeFile(m_input, bytes));

    qvtest::GifDecoded gif;
    std::string error;
    ASSERT_TRUE(qvtest::DecodeGifWithGiflib(Convert("grey.gif", FORMAT_GIF, -1, 1, 8), gif, error)) << error;
    ASSERT_EQ(gif.frames.size(), 1u);
    // The frame's local table is used when it has one, otherwise the global table.
    const std::vector<qvtest::GifRgb>& colors =
        gif.frames[0].localColors.empty() ? gif.globalColors : gif.frames[0].localColors;
    // Each index must resolve to exactly (i, i, i): the conversion neither remaps nor dithers the
    // grey levels.
    for (size_t i = 0; i < gif.frames[0].indices.size(); ++i) {
        const qvtest::GifRgb c = colors.at(gif.frames[0].indices[i]);
        EXPECT_EQ(c, (qvtest::GifRgb{uint8_t(i), uint8_t(i), uint8_t(i)})) << i;
    }
}

} // namespace

namespace {

// An 8 x 8 picture at the lowest quality has a budget below the smallest code stream; it is
// written all the same, over the old output.
TEST(ConvertTargetsSmall, ATinyPictureIsWrittenAsJpeg2000) {
    const std::string folder = qvtest::MakeTempFolder();
    const std::string input = folder + "/tiny.ppm";
    ASSERT_TRUE(qvtest::WriteWholeFile(input, qvconsole_test::MakePpm(8, 8)));
    const std::string output = folder + "/tiny.j2k";
    // A small stale file already sits at the output name, so the test shows that the new stream
    // replaces it.
    ASSERT_TRUE(qvtest::WriteWholeFile(output, {'o', 'l', 'd'}));
    qvconsole_test::CapturedStream capture;
    // Quality 1 is the lowest level. The word "j2k" places the output next to the input, as
    // tiny.j2k.
    EXPECT_EQ(qv::ConvertFile(input.c_str(), "j2k", FORMAT_J2K, 1, 1, 8, capture.Stream()), 1);
    EXPECT_EQ(capture.Text(),
              "Lese " + input + "... ERFOLGREICH!\nSchreibe " + output + "... ERFOLGREICH!\n");
    const qvtest::J2kDecoded decoded = qvtest::DecodeJ2k(qvtest::ReadWholeFile(output));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 8u);
    EXPECT_EQ(decoded.height, 8u);
    qvtest::RemoveTree(folder);
}

} // namespace
