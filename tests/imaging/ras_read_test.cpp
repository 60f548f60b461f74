/*
 * Checks that the Sun raster reader loads files written by other tools and by hand. The
 * parameterised test builds source samples and has ImageMagick's convert or netpbm's pnmtorast
 * write them as a raster file. It then checks the header depth and type the writer picked. Next it
 * decodes the file both from memory and through LoadFile, comparing the picture with the samples.
 * A second test decodes hand-built files covering grey without a map, the old type, maps on
 * bitmaps, padded rows, runs and 32-bit pixels.
 */
#include <gtest/gtest.h>

#include "ras_fixture.h"
#include "raster_tool_fixture.h"

namespace {

using qvtest::RasFile;

struct RasToolCase {
    const char* name;
    int width, height;
    const char* kind; // "rgb", "rgba", "gray" (0 or 255 only when `bilevel`)
    bool viaGif;      // convert through a GIF first, so that convert writes a colour map
    bool bilevel;
    bool pnmtorast; // written by netpbm's pnmtorast from a PNM that convert made
    const char* pnmtorastOption;
    uint32_t fileDepth, fileType; // what the writer is expected to have produced
    uint32_t bpp;                 // depth of the loaded image
};

// Gives each parameter case the temporary folder and the convert program found by RasterToolTest.
class RasReadTest : public qvtest::RasterToolTest, public ::testing::WithParamInterface<RasToolCase> {};

// Returns the raw samples for the writer and fills `expected` with what the decoded picture must
// give: each grey value repeated into a triple, or the samples themselves for rgb and rgba.
std::vector<uint8_t> SourceSamples(const RasToolCase& c, std::vector<uint8_t>& expected) {
    const std::string kind = c.kind;
    std::vector<uint8_t> raw;
    if (kind == "gray") {
        for (int i = 0; i < c.width * c.height; ++i)
            raw.push_back(c.bilevel ? ((i % 3) ? 255 : 0) : uint8_t(i * 29 + 5));
        expected = qvtest::GreyToRgb(raw);
        return raw;
    }
    raw = qvtest::DistinctRgb(c.width, c.height);
    // The alpha byte i * 41 + 9 varies from pixel to pixel, so dropped or shifted alpha would
    // show; the expected bytes keep four per pixel.
    if (kind == "rgba") {
        std::vector<uint8_t> rgba;
        for (size_t i = 0; i < raw.size() / 3; ++i) {
            rgba.insert(rgba.end(), {raw[3 * i], raw[3 * i + 1], raw[3 * i + 2], uint8_t(i * 41 + 9)});
        }
        raw = rgba;
    }
    expected = raw;
    return raw;
}

TEST_P(RasReadTest, LoadsWhatAnotherWriterWrote) {
    const RasToolCase& c = GetParam();
    std::vector<uint8_t> expected;
    const std::vector<uint8_t> raw = SourceSamples(c, expected);
    std::vector<uint8_t> file;
    // There are three routes: pnmtorast reading a PNM that convert made, convert reading a GIF so
    // that it writes a colour map, or convert reading the raw samples directly.
    if (c.pnmtorast) {
        const std::string tool = qvtest::FindProgram("pnmtorast");
        ASSERT_FALSE(tool.empty()) << "netpbm's pnmtorast is needed for this test";
        const std::vector<uint8_t> pnm = Convert(raw, c.kind, c.width, c.height, 8, {}, "pnm:");
        ASSERT_TRUE(qvtest::WriteWholeFile(Path("in.pnm"), pnm));
        std::vector<std::string> args;
        // An empty option adds no argument; "-standard" is passed on its own, before the input
        // path.
        if (*c.pnmtorastOption) args.push_back(c.pnmtorastOption);
        args.push_back(Path("in.pnm"));
        ASSERT_TRUE(qvtest::RunProgram(tool, args, Path("out.ras")));
        file = qvtest::ReadWholeFile(Path("out.ras"));
    } else if (c.viaGif) {
        const std::vector<uint8_t> gif = Convert(raw, c.kind, c.width, c.height, 8, {}, "gif:");
        ASSERT_TRUE(qvtest::WriteWholeFile(Path("in.gif"), gif));
        ASSERT_TRUE(qvtest::RunProgram(m_convert, {Path("in.gif"), "ras:" + Path("out.ras")}));
        file = qvtest::ReadWholeFile(Path("out.ras"));
    } else {
        file = Convert(raw, c.kind, c.width, c.height, 8, {}, "ras:");
    }
    ASSERT_GE(file.size(), 32u);
    // Bytes 15 and 23 are the low bytes of the big-endian depth and type words at offsets 12 and
    // 20, so a writer that picks another layout fails here instead of in the pixel comparison.
    EXPECT_EQ(file[15], c.fileDepth) << "the writer chose another depth";
    EXPECT_EQ(file[23], c.fileType) << "the writer chose another type";

    CxImage image;
    ASSERT_TRUE(qvtest::DecodeBytes(file, image)) << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_RAS);
    EXPECT_EQ(image.Width(), c.width);
    EXPECT_EQ(image.Height(), c.height);
    EXPECT_EQ(image.Bpp(), c.bpp);
    // For rgba the expected bytes include alpha, so PictureRgb is asked for four bytes per pixel.
    const bool alpha = std::string(c.kind) == "rgba";
    EXPECT_EQ(image.HasAlpha(), alpha);
    EXPECT_EQ(qvtest::PictureRgb(image, alpha), expected);

    // The same through a file stream.
    ASSERT_TRUE(qvtest::WriteWholeFile(Path("load.ras"), file));
    CxImage loaded;
    // Loading the same bytes from a file on disk must give the same picture as the memory decode.
    ASSERT_TRUE(loaded.LoadFile(Path("load.ras").c_str())) << loaded.LastError();
    EXPECT_EQ(qvtest::PictureRgb(loaded, alpha), expected);
}

// Each case gives the depth and type the writer should produce and the bpp after loading: a 32-bit
// file loads as 24 bits with alpha, and pnmtorast writes type 2 unless it is given "-standard".
INSTANTIATE_TEST_SUITE_P(
    Writers, RasReadTest,
    ::testing::Values(
        RasToolCase{"ConvertRgb24", 13, 7, "rgb", false, false, false, "", 24, 3, 24},
        RasToolCase{"ConvertRgba32", 13, 7, "rgba", false, false, false, "", 32, 3, 24},
        RasToolCase{"ConvertColourMap8", 13, 7, "rgb", true, false, false, "", 8, 1, 8},
        RasToolCase{"ConvertMonochrome1", 13, 7, "gray", true, true, false, "", 1, 1, 1},
        RasToolCase{"PnmtorastRunLength8", 13, 7, "rgb", false, false, true, "", 8, 2, 8},
        RasToolCase{"PnmtorastStandard24", 20, 20, "rgb", false, false, true, "-standard", 24, 1, 24},
        RasToolCase{"PnmtorastGreyRunLength", 13, 7, "gray", false, false, true, "", 8, 2, 8},
        RasToolCase{"PnmtorastGreyStandard", 13, 7, "gray", false, false, true, "-standard", 8, 1, 8}),
    [](const ::testing::TestParamInfo<RasToolCase>& info) { return std::string(info.param.name); });

// A hand-built file together with the bpp, picture and alpha flag that the reader must produce.
struct HandCase {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t bpp;
    std::vector<uint8_t> rgb; // expected picture, top row first
    bool alpha;
};

// Layouts no tool at hand writes: no colour map, the old type, a map on a bitmap, hand-made runs.
TEST(RasReadLayouts, HandWrittenFiles) {
    // A map on a depth-1 file holds all reds, then all greens, then all blues. With six bytes
    // there are two entries, so index 1 reads 20, 40, 60; with twelve bytes there are four entries
    // per plane, so index 1 reads 20, 60, 100. 0xA0 sets pixels 0 and 2. In a depth-32 file the
    // extra byte comes first, followed by blue-green-red for type 1 or red-green-blue for type 3.
    // Alpha appears only when an extra byte is nonzero.
    const std::vector<HandCase> cases = {
        {"depth 8 without a map is grey",
         RasFile(3, 1, 8, 1, 0, {}, {0, 100, 255, 0}),
         8,
         {0, 0, 0, 100, 100, 100, 255, 255, 255},
         false},
        {"old type with length 0",
         RasFile(2, 2, 8, 0, 0, {}, {1, 2, 3, 4}, 0),
         8,
         {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4},
         false},
        {"depth 1 without a map: set bits are black",
         RasFile(3, 1, 1, 1, 0, {}, {0xA0, 0x00}),
         1,
         {0, 0, 0, 255, 255, 255, 0, 0, 0},
         false},
        {"depth 1 with a map: bits are indexes",
         RasFile(3, 1, 1, 1, 1, {10, 20, 30, 40, 50, 60}, {0xA0, 0x00}),
         1,
         {20, 40, 60, 10, 30, 50, 20, 40, 60},
         false},
        {"map longer than the depth needs: planes still found",
         RasFile(3, 1, 1, 1, 1, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}, {0xA0, 0x00}),
         1,
         {20, 60, 100, 10, 50, 90, 20, 60, 100},
         false},
        {"depth 24 standard is blue-green-red, rows padded",
         RasFile(1, 2, 24, 1, 0, {}, {1, 2, 3, 0, 4, 5, 6, 0}),
         24,
         {3, 2, 1, 6, 5, 4},
         false},
        {"depth 32 with zero extra bytes has no alpha",
         RasFile(1, 1, 32, 1, 0, {}, {0, 1, 2, 3}),
         24,
         {3, 2, 1},
         false},
        {"raw map is skipped", RasFile(1, 1, 24, 1, 2, {9, 9, 9}, {1, 2, 3, 0}), 24, {3, 2, 1}, false},
        // Runs: 0x80 0 is one 0x80; a run of 6 crosses the row end (rows of 3 + 1 padding byte).
        {"runs cross rows, escapes",
         RasFile(3, 2, 8, 2, 0, {}, {0x80, 0x00, 7, 0x80, 0x05, 9}),
         8,
         {0x80, 0x80, 0x80, 7, 7, 7, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9},
         false},
        {"run-length depth 24 is blue-green-red",
         RasFile(2, 1, 24, 2, 0, {}, {1, 2, 3, 0x80, 0x02, 4}),
         24,
         {3, 2, 1, 4, 4, 4},
         false},
        {"depth 32 in RGB order with alpha",
         RasFile(2, 1, 32, 3, 0, {}, {0, 1, 2, 3, 200, 4, 5, 6}),
         24,
         {1, 2, 3, 4, 5, 6},
         true},
    };
    for (const HandCase& c : cases) {
        CxImage image;
        // ASSERT stops the whole test at the first file that does not decode, since its picture
        // cannot be checked.
        ASSERT_TRUE(qvtest::DecodeBytes(c.file, image)) << c.name << ": " << image.LastError();
        EXPECT_EQ(image.Bpp(), c.bpp) << c.name;
        EXPECT_EQ(image.HasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(qvtest::PictureRgb(image), c.rgb) << c.name;
    }
}

} // namespace
