/*
 * Builds GIF files with giflib's own encoder from a small case description and checks how the
 * reader lays the first frame onto a paletted picture the size of the logical screen. It checks
 * the palette entries, the bit depth, the pixel indices inside and outside the frame, the
 * transparency and the delay. TableColor, FrameIndex and Background are called both when writing
 * and when checking, so expected values are recomputed rather than stored. A second group starts
 * from one plain 40x30, 256-colour file and cuts it short, patches its screen or frame fields, or
 * shrinks its table. Each such file must fail with an error text and no pixels.
 */
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/codecs.h"
#include "support/raster_fixtures.h"

using namespace qvtest;

namespace {

// One fixture: the logical screen, the frame's place and size, its colour table, and the bit depth
// the decoded picture must have. In the cases below, 2 colours give 1 bit, 8 or 16 give 4, and 64
// or 256 give 8.
struct GifCase {
    const char* name;
    int screenWidth, screenHeight;
    int left, top, width, height;
    int colors; // size of the colour table
    bool local; // local instead of global colour table
    bool interlace;
    int transparent; // -1: no graphic control extension
    // Written only inside the graphic control extension, so it can reach frameDelay only when
    // transparent is 0 or more.
    int delay;
    uint32_t wantBpp;
};

// Byte arithmetic that wraps, giving each index its own colour so the palette check can compare
// every entry.
GifColorType TableColor(int i) {
    return GifColorType{GifByteType(i * 29 + 7), GifByteType(255 - i * 3), GifByteType(i * 101)};
}

// The index stored at column x of frame row row, kept below c.colors by the modulo. For example,
// with 4 colours, x=3 and row=2 give (15+6)%4 = 1.
int FrameIndex(const GifCase& c, int x, int row) {
    return (x * 5 + row * 3) % c.colors;
}
// The screen's background index; it refers to the global table, so a file with only a local
// table keeps 0.
int Background(const GifCase& c) {
    return c.local ? 0 : 3 % c.colors;
}

// giflib's output callback: appends the n bytes to the vector passed to EGifOpen as UserData and
// reports all of them written.
int AppendToVector(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// Writes the file with giflib itself.
std::vector<uint8_t> WriteGif(const GifCase& c) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
    // An empty vector makes the decoding assertion in the tests fail.
    if (!gif) return {};
    // Marks the file as GIF89, the version that carries the graphic control extension written
    // below.
    EGifSetGifVersion(gif, true);
    ColorMapObject* map = GifMakeMapObject(c.colors, nullptr);
    for (int i = 0; i < c.colors; ++i)
        map->Colors[i] = TableColor(i);
    // Only a global-table case gives the screen a table; a local-table case gives it none and
    // passes Background's 0.
    EGifPutScreenDesc(gif, c.screenWidth, c.screenHeight, 8, Background(c), c.local ? nullptr : map);
    // The control block is written only for transparent cases and carries both the delay and the
    // transparent index.
    if (c.transparent >= 0) {
        GraphicsControlBlock gcb{};
        gcb.DelayTime = c.delay;
        gcb.TransparentColor = c.transparent;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
    }
    EGifPutImageDesc(gif, c.left, c.top, c.width, c.height, c.interlace, c.local ? map : nullptr);
    std::vector<GifPixelType> line(size_t(c.width));
    // The four interlace passes: rows 0,8,16…, then 4,12…, then 2,6,10…, then the odd rows. Lines
    // must be handed to EGifPutLine in this order. FrameIndex is given the true row, so the
    // decoded picture compares row by row.
    const int starts[4] = {0, 4, 2, 1}, steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < (c.interlace ? 4 : 1); ++pass)
        for (int row = c.interlace ? starts[pass] : 0; row < c.height; row += c.interlace ? steps[pass] : 1) {
            for (int x = 0; x < c.width; ++x)
                line[size_t(x)] = GifPixelType(FrameIndex(c, x, row));
            EGifPutLine(gif, line.data(), c.width);
        }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

class GifFixtures : public ::testing::TestWithParam<GifCase> {};

TEST_P(GifFixtures, FirstFrameOnTheLogicalScreen) {
    const GifCase& c = GetParam();
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WriteGif(c), image)) << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_GIF);
    ASSERT_EQ(image.Width(), c.screenWidth);
    ASSERT_EQ(image.Height(), c.screenHeight);
    EXPECT_EQ(image.Bpp(), c.wantBpp);
    // The palette is always full for its bit depth, even when the table is shorter.
    EXPECT_EQ(image.ColorsUsed(), 1u << c.wantBpp);
    for (int i = 0; i < c.colors; ++i) {
        const RGBQUAD q = image.PaletteColourAt(uint32_t(i));
        const GifColorType want = TableColor(i);
        EXPECT_EQ(q.rgbRed, want.Red);
        EXPECT_EQ(q.rgbGreen, want.Green);
        EXPECT_EQ(q.rgbBlue, want.Blue);
        EXPECT_EQ(q.rgbReserved, 0);
    }
    for (uint32_t i = uint32_t(c.colors); i < image.ColorsUsed(); ++i)
        EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(i)), 0u) << "short tables are padded with zeros";
    // Outside the frame: the transparent index, else the screen's background.
    const int fill = c.transparent >= 0 ? c.transparent : Background(c);
    int wrong = 0;
    for (int row = 0; row < c.screenHeight; ++row)
        for (int x = 0; x < c.screenWidth; ++x) {
            const bool inside = x >= c.left && x < c.left + c.width && row >= c.top && row < c.top + c.height;
            const int want = inside ? FrameIndex(c, x - c.left, row - c.top) : fill;
            // PixelIndexAt counts rows from the bottom, so screen row row sits at height-1-row.
            wrong += image.PixelIndexAt(x, c.screenHeight - 1 - row) != want;
        }
    EXPECT_EQ(wrong, 0);
    const CxImageInfo& info = image.Info();
    EXPECT_EQ(info.codecOption, GIF_LZW);
    EXPECT_EQ(info.transparentIndex, c.transparent);
    EXPECT_EQ(info.frameDelay, c.transparent >= 0 ? c.delay : 0);
    // The offsets stay 0 even for offset frames, because the frame has already been placed on the
    // screen-sized picture.
    EXPECT_EQ(info.xOffset, 0);
    EXPECT_EQ(info.yOffset, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Read, GifFixtures,
    ::testing::Values(GifCase{"TwoColours", 17, 9, 0, 0, 17, 9, 2, false, false, -1, 0, 1},
                      GifCase{"SixteenLocal", 17, 9, 0, 0, 17, 9, 16, true, false, -1, 0, 4},
                      GifCase{"EightColours", 17, 9, 0, 0, 17, 9, 8, false, false, -1, 0, 4},
                      GifCase{"Full256Interlaced", 23, 19, 0, 0, 23, 19, 256, false, true, -1, 0, 8},
                      GifCase{"OffsetFrame", 30, 20, 5, 3, 11, 13, 64, false, false, -1, 0, 8},
                      GifCase{"OffsetInterlacedTransparent", 30, 20, 7, 2, 9, 17, 16, true, true, 5, 25, 4},
                      GifCase{"TransparentAndDelay", 12, 12, 0, 0, 12, 12, 4, false, false, 2, 150, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A 10x10 frame at (4,2) on an 8x8 screen reaches column 14 and row 12. The picture grows to
// left+width by top+height rather than clipping the frame.
TEST(GifCanvas, FrameLargerThanTheScreenWidensIt) {
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WriteGif(GifCase{"", 8, 8, 4, 2, 10, 10, 4, false, false, -1, 0, 4}), image))
        << image.LastError();
    EXPECT_EQ(image.Width(), 14);
    EXPECT_EQ(image.Height(), 12);
}

// --- hostile files ---------------------------------------------------------------------------

const GifCase kPlain{"", 40, 30, 0, 0, 40, 30, 256, false, false, -1, 0, 8};

// Keeps the first n bytes, or the whole file when n is past its end.
std::vector<uint8_t> Cut(size_t n) {
    std::vector<uint8_t> b = WriteGif(kPlain);
    b.resize(std::min(n, b.size()));
    return b;
}

// The screen's width and height are little-endian 16-bit fields in bytes 6 to 9, right after the
// 6-byte signature.
std::vector<uint8_t> WithScreen(unsigned w, unsigned h) {
    std::vector<uint8_t> b = WriteGif(kPlain);
    b[6] = uint8_t(w);
    b[7] = uint8_t(w >> 8);
    b[8] = uint8_t(h);
    b[9] = uint8_t(h >> 8);
    return b;
}

// The same file claiming a frame of the given size at the given place.
std::vector<uint8_t> WithFrame(unsigned left, unsigned top, unsigned w, unsigned h) {
    std::vector<uint8_t> b = WriteGif(kPlain);
    // That is 13 bytes of signature and screen descriptor, then 3 bytes per colour. Byte d is the
    // ',' that opens the descriptor, so its four fields start at d+1.
    const size_t d = 13 + 3 * 256; // the image descriptor follows the global table
    const unsigned v[4] = {left, top, w, h};
    for (int i = 0; i < 4; ++i) {
        b[d + 1 + 2 * i] = uint8_t(v[i]);
        b[d + 2 + 2 * i] = uint8_t(v[i] >> 8);
    }
    return b;
}

// The global table shrunk to two entries while the data still uses 256 values.
std::vector<uint8_t> IndexOutsideTable() {
    // The low three bits of byte 10 give the table size as 2^(n+1). Clearing them claims 2
    // entries, and the erase keeps just their 6 bytes so the blocks that follow line up.
    std::vector<uint8_t> b = WriteGif(kPlain);
    b[10] = uint8_t(b[10] & ~7);
    b.erase(b.begin() + 13 + 6, b.begin() + 13 + 3 * 256);
    return b;
}

class GifHostile : public ::testing::TestWithParam<std::pair<const char*, std::vector<uint8_t> (*)()>> {};

TEST_P(GifHostile, FailsCleanly) {
    CxImage image;
    // FORMAT_GIF is forced so that every file reaches the GIF reader, whatever detection would
    // make of it.
    EXPECT_FALSE(DecodeBytes(GetParam().second(), image, FORMAT_GIF));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STRNE(image.LastError(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Read, GifHostile,
    ::testing::Values(std::make_pair(
                          "Signature", +[] { return Cut(6); }),
                      std::make_pair(
                          "CutInScreen", +[] { return Cut(10); }),
                      std::make_pair(
                          "CutInTable", +[] { return Cut(400); }),
                      std::make_pair(
                          "CutInDescriptor", +[] { return Cut(13 + 768 + 5); }),
                      std::make_pair(
                          "CutInData", +[] { return Cut(WriteGif(kPlain).size() / 2); }),
                      std::make_pair(
                          "CutBeforeTrailer", +[] { return Cut(WriteGif(kPlain).size() - 10); }),
                      std::make_pair(
                          "HugeScreen", +[] { return WithScreen(65535, 65535); }),
                      std::make_pair(
                          "HugeFrame", +[] { return WithFrame(0, 0, 65535, 65535); }),
                      std::make_pair(
                          "LargeFrameFewBytes", +[] { return WithFrame(0, 0, 16000, 16000); }),
                      std::make_pair(
                          "FarOffsetFrame", +[] { return WithFrame(65000, 65000, 40, 30); }),
                      std::make_pair(
                          "ZeroFrame", +[] { return WithFrame(0, 0, 0, 30); }),
                      std::make_pair("IndexOutsideTable", IndexOutsideTable),
                      std::make_pair(
                          "NoImage",
                          +[] {
                              // Signature, screen and global table only.
                              std::vector<uint8_t> b = Cut(13 + 768);
                              // The trailer follows at once, so the file holds no image at all.
                              b.push_back(0x3B);
                              return b;
                          })),
    [](const auto& info) { return std::string(info.param.first); });

} // namespace
