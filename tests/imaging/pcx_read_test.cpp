/*
 * Tests the PCX decoder. Files written by ImageMagick convert and netpbm ppmtopcx must decode with
 * exactly the source colours at the expected depth, and each writer's cases are skipped when its
 * program is missing. A hand-made 8 x 4 24-bit file must decode, and its damaged forms, made with
 * Cut and Patch, must fail cleanly.
 */
#include <gtest/gtest.h>

#include <functional>

#include "imaging/codecs.h"
#include "support/hand_made_files.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"

using namespace qvtest;

namespace {

enum class Tool { Convert, PpmToPcx };

struct PcxCase {
    const char* name;
    Tool tool;
    // Made when the test runs, so a case holds only a function and builds no picture until it is
    // used.
    std::function<Picture()> picture;
    std::vector<std::string> options;
    // The bit depth the decoded image must have.
    uint32_t bpp;
};

// Runs netpbm's ppmtopcx over the picture.
std::vector<uint8_t> WithPpmToPcx(const Picture& picture, const std::vector<std::string>& options) {
    // The picture is written as source.ppm in a temporary folder, and ppmtopcx runs on it with
    // out.pcx as the output path passed to RunProgram. If either step fails the result is empty,
    // which the test's ASSERT then reports.
    const std::string folder = MakeTempFolder();
    std::vector<std::string> argv{PpmToPcxProgram()};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(folder + "/source.ppm");
    std::vector<uint8_t> bytes;
    if (WriteNetpbm(folder + "/source.ppm", picture) && RunProgram(argv, {}, folder + "/out.pcx"))
        bytes = ReadWholeFile(folder + "/out.pcx");
    RemoveTree(folder);
    return bytes;
}

class PcxFixtures : public ::testing::TestWithParam<PcxCase> {};

TEST_P(PcxFixtures, DecodesWhatAnotherWriterWrote) {
    const PcxCase& c = GetParam();
    const bool convert = c.tool == Tool::Convert;
    if ((convert ? ConvertProgram() : PpmToPcxProgram()).empty())
        GTEST_SKIP() << "the fixture writer is missing";
    const Picture picture = c.picture();
    const std::vector<uint8_t> bytes =
        convert ? ConvertPicture(picture, c.options, "PCX:a.pcx") : WithPpmToPcx(picture, c.options);
    ASSERT_FALSE(bytes.empty());
    CxImage image;
    ASSERT_TRUE(DecodeBytes(bytes, image)) << image.LastError();
    ExpectKitPicture(image, FORMAT_PCX, c.bpp, picture.alpha);
    // A difference of 0: every case's writer is lossless, so every pixel must match exactly.
    EXPECT_EQ(MaxColorDifference(image, picture), 0);
}

Picture Two() {
    return MakeFewColorPicture(21, 9, 2);
}
Picture Twelve() {
    return MakeFewColorPicture(21, 9, 12);
}
Picture Smooth() {
    return MakeSmoothPicture(21, 9);
}
Picture Alpha() {
    return MakeAlphaPicture(21, 9);
}
// Long runs of one colour, so that runs of the maximum length appear.
Picture Wide() {
    // A 300-pixel line of one colour cannot be one run, since a PCX count byte holds at most 63.
    // It takes 4 × 63 + 48.
    return MakeFewColorPicture(300, 3, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Read, PcxFixtures,
    ::testing::Values(PcxCase{"Palette8", Tool::Convert, Smooth, {"-type", "Palette"}, 8},
                      PcxCase{"Planes3", Tool::Convert, Smooth, {}, 24},
                      PcxCase{"Planes4Alpha", Tool::Convert, Alpha, {}, 24},
                      PcxCase{"LongRuns", Tool::Convert, Wide, {"-type", "TrueColor"}, 24},
                      PcxCase{"OneBit", Tool::PpmToPcx, Two, {}, 1},
                      PcxCase{"FourPlanes", Tool::PpmToPcx, Twelve, {}, 4},
                      PcxCase{"Packed4", Tool::PpmToPcx, Twelve, {"-packed"}, 4},
                      PcxCase{"Palette8Netpbm", Tool::PpmToPcx, Twelve, {"-8bit"}, 8},
                      PcxCase{"Planes3Netpbm", Tool::PpmToPcx, Smooth, {"-24bit"}, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// --- hostile files ---------------------------------------------------------------------------

// A 24-bit PCX of 8 x 4 made by hand: every scan line one run per plane.
std::vector<uint8_t> Valid() {
    std::vector<uint8_t> b(128, 0);
    // Header: signature 0x0A, version 5, encoding 1 (run-length) and 8 bits per plane. xmin and
    // ymin stay 0, so xmax 7 and ymax 3 give 8 x 4. There are 3 planes of 8 bytes per line.
    b[0] = 0x0A;
    b[1] = 5;
    b[2] = 1;
    b[3] = 8;
    b[8] = 7;  // xmax
    b[10] = 3; // ymax
    b[65] = 3;
    b[66] = 8;
    for (int row = 0; row < 4; ++row)
        for (int plane = 0; plane < 3; ++plane) {
            // 0xC8 is 0xC0 with a count of 8, one run filling a whole plane line with the value
            // row × 40 + plane.
            b.push_back(0xC8);
            b.push_back(uint8_t(row * 40 + plane));
        }
    return b;
}
std::vector<uint8_t> Cut(size_t n) {
    return qvtest::Cut(Valid(), n);
}

TEST(PcxHandMade, ValidFileDecodes) {
    CxImage image;
    ASSERT_TRUE(DecodeBytes(Valid(), image, FORMAT_PCX)) << image.LastError();
    EXPECT_EQ(image.Width(), 8);
    EXPECT_EQ(image.Height(), 4);
    // Rows are stored bottom-up, so y = 3 is file row 0, where red is 0 × 40 + 0. y = 0 is file
    // row 3, where blue is 3 × 40 + 2 = 122.
    EXPECT_EQ(image.PixelColourAt(5, 3).rgbRed, 0);    // top line, red plane
    EXPECT_EQ(image.PixelColourAt(5, 0).rgbBlue, 122); // bottom line, blue plane
}

class PcxHostile : public ::testing::TestWithParam<HostileFile> {};

TEST_P(PcxHostile, FailsCleanly) {
    ExpectFailsCleanly(GetParam().second(), FORMAT_PCX);
}

// The cuts fall inside the 128-byte header, right at its end, 7 bytes into the data, and between
// the last run's count and its value.
INSTANTIATE_TEST_SUITE_P(Read, PcxHostile,
                         ::testing::Values(std::make_pair(
                                               "CutInHeader", +[] { return Cut(60); }),
                                           std::make_pair(
                                               "HeaderOnly", +[] { return Cut(128); }),
                                           std::make_pair(
                                               "CutInData", +[] { return Cut(128 + 7); }),
                                           std::make_pair(
                                               "CutInRun", +[] { return Cut(Valid().size() - 1); }),
                                           std::make_pair(
                                               "HugeClaim",
                                               +[] {
                                                   // xmax and ymax become 0xFFFF, a claim of 65536 x
                                                   // 65536.
                                                   return Patch(Valid(), 8, {0xFF, 0xFF, 0xFF, 0xFF});
                                               }),
                                           std::make_pair(
                                               "LargeClaimFewBytes",
                                               +[] {
                                                   // 0x3E7F is 15999, a claim of 16000 x 16000 backed
                                                   // by 24 data bytes.
                                                   return Patch(Valid(), 8, {0x7F, 0x3E, 0x7F, 0x3E});
                                               }),
                                           std::make_pair(
                                               "MinBeyondMax",
                                               +[] {
                                                   // xmin becomes 9, past xmax 7.
                                                   return Patch(Valid(), 4, {9, 0});
                                               }),
                                           std::make_pair(
                                               "LinesTooShort",
                                               +[] {
                                                   // Two bytes per line are fewer than the 8 pixels
                                                   // each line needs.
                                                   return Patch(Valid(), 66, {2, 0});
                                               }),
                                           std::make_pair(
                                               "UnknownEncoding", +[] { return Patch(Valid(), 2, {7}); }),
                                           std::make_pair(
                                               "TwoPlanesOfEight", +[] { return Patch(Valid(), 65, {2}); }),
                                           std::make_pair(
                                               "FiveBits", +[] { return Patch(Valid(), 3, {5}); }),
                                           std::make_pair(
                                               "NotPcx", +[] { return Patch(Valid(), 0, {0x0B}); })),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace
