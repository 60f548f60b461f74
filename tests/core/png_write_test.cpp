/*
 * Exercises the PNG writer end to end by encoding images to memory or to a stream, decoding them
 * with the test decoder, and checking chunks and pixels. The cases cover the colour type and bit
 * depth chosen for each source depth, and the chunk order. They also cover palette trimming for
 * small images, how a transparent palette index is moved to entry 0 in the caller's image, and
 * alpha palettes. Further cases cover transparent colours on 24-bit images, alpha scaling, pHYs
 * resolution, and failure on short writes or an empty image. ExpectSamePixels compares decoded
 * rows against the image with its bottom-up rows flipped.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/color_depth.h"
#include "core/encode.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/png_decode.h"
#include "support/test_images.h"

namespace {

using qvtest::BigEndian16;
using qvtest::BigEndian32;
using qvtest::PngDecoded;

PngDecoded EncodeAndDecode(CxImage& image) {
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(EncodeToMemory(image, buffer, size, FORMAT_PNG)) << image.LastError();
    // On failure no buffer comes back, and a default result is returned after the EXPECT above has
    // recorded the failure.
    if (!buffer) return {};
    std::vector<uint8_t> bytes(buffer, buffer + size);
    // The encoder's buffer is released with std::free, so the bytes are copied into the vector
    // first.
    std::free(buffer);
    PngDecoded d = qvtest::DecodePng(bytes);
    EXPECT_TRUE(d.ok) << d.error;
    return d;
}

// The decoded colour of every pixel equals the image's own, top row first.
void ExpectSamePixels(const CxImage& image, const PngDecoded& d, bool checkAlpha) {
    ASSERT_EQ(d.width, uint32_t(image.Width()));
    ASSERT_EQ(d.height, uint32_t(image.Height()));
    for (int32_t row = 0; row < image.Height(); ++row)
        for (int32_t x = 0; x < image.Width(); ++x) {
            // Decoded row 0 is the top of the picture, which is image row Height()-1.
            const RGBQUAD c = image.PixelColourAt(x, image.Height() - 1 - row);
            const uint8_t* p = d.Rgba(uint32_t(x), uint32_t(row));
            ASSERT_EQ(p[0], c.rgbRed) << x << "," << row;
            ASSERT_EQ(p[1], c.rgbGreen) << x << "," << row;
            ASSERT_EQ(p[2], c.rgbBlue) << x << "," << row;
            if (checkAlpha) {
                ASSERT_EQ(p[3], image.AlphaAt(x, image.Height() - 1 - row)) << x << "," << row;
            }
        }
}

struct DepthCase {
    uint32_t bits;
    bool alphaPlane;
    int bitDepth;
    // PNG colour type: 2 is RGB, 3 is palette, 6 is RGBA.
    int colorType;
    size_t paletteEntries; // 0: no PLTE
};

class PngDepths : public ::testing::TestWithParam<DepthCase> {};

TEST_P(PngDepths, ColorTypeBitDepthAndPixels) {
    const DepthCase c = GetParam();
    CxImage image;
    // 300 x 250 pixels: no palette trimming.
    if (c.bits == 24)
        qvtest::MakeGradient24(image, 300, 250);
    else
        qvtest::MakePaletteImage(image, 300, 250, c.bits);
    if (c.alphaPlane) {
        ASSERT_TRUE(image.MakeAlphaPlane());
        for (int32_t y = 0; y < image.Height(); ++y)
            for (int32_t x = 0; x < image.Width(); ++x)
                image.SetAlphaAt(x, y, uint8_t(x * 3 + y));
    }
    const PngDecoded d = EncodeAndDecode(image);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.bitDepth, c.bitDepth);
    EXPECT_EQ(d.colorType, c.colorType);
    const qvtest::PngChunk* plte = d.Find("PLTE");
    // PLTE holds three bytes per entry, so its size divided by 3 is the entry count, and 0 stands
    // for no PLTE chunk.
    EXPECT_EQ(plte ? plte->data.size() / 3 : 0, c.paletteEntries);
    // No case sets a transparent index or alpha palette, so no tRNS chunk may appear.
    EXPECT_EQ(d.Find("tRNS"), nullptr);
    const qvtest::PngChunk* ihdr = d.Find("IHDR");
    ASSERT_NE(ihdr, nullptr);
    // IHDR bytes 10 to 12 follow width, height, bit depth and colour type, and hold the
    // compression, filter and interlace methods.
    EXPECT_EQ(ihdr->data[10], 0) << "compression";
    EXPECT_EQ(ihdr->data[11], 0) << "filter";
    EXPECT_EQ(ihdr->data[12], 0) << "no interlace";
    ExpectSamePixels(image, d, c.alphaPlane);

    // The background is index 0 for palette files and white otherwise.
    const qvtest::PngChunk* bkgd = d.Find("bKGD");
    ASSERT_NE(bkgd, nullptr);
    if (c.colorType == 3) {
        EXPECT_EQ(bkgd->data, std::vector<uint8_t>{0});
    } else {
        ASSERT_EQ(bkgd->data.size(), 6u);
        // For RGB and RGBA files bKGD holds three big-endian 16-bit samples, here all 255 for
        // white.
        EXPECT_EQ(BigEndian16(&bkgd->data[0]), 255);
        EXPECT_EQ(BigEndian16(&bkgd->data[2]), 255);
        EXPECT_EQ(BigEndian16(&bkgd->data[4]), 255);
    }
}

// Palette sources without alpha keep their depth with 2, 16 or 256 entries, and 24-bit becomes
// 8-bit RGB. An alpha plane turns any source into 8-bit RGBA, yet palette sources still write
// their PLTE.
INSTANTIATE_TEST_SUITE_P(Depths, PngDepths,
                         ::testing::Values(DepthCase{1, false, 1, 3, 2}, DepthCase{4, false, 4, 3, 16},
                                           DepthCase{8, false, 8, 3, 256}, DepthCase{24, false, 8, 2, 0},
                                           DepthCase{24, true, 8, 6, 0}, DepthCase{8, true, 8, 6, 256},
                                           DepthCase{4, true, 8, 6, 16}));

TEST(PngWriter, ChunksComeInOrder) {
    CxImage image;
    qvtest::MakePaletteImage(image, 30, 20, 8);
    image.Info().transparentIndex = 3;
    const PngDecoded d = EncodeAndDecode(image);
    // tRNS appears because transparentIndex is set, and it sits between PLTE and bKGD, ahead of
    // pHYs and the image data.
    const std::vector<std::string> expected{"IHDR", "PLTE", "tRNS", "bKGD", "pHYs", "IDAT", "IEND"};
    EXPECT_EQ(d.ChunkTypes(), expected);
}

struct EntryCase {
    uint32_t bits;
    int32_t width, height;
    uint8_t largestIndex;
    size_t entries;
};

class PngEntryCount : public ::testing::TestWithParam<EntryCase> {};

TEST_P(PngEntryCount, SmallImagesKeepOnlyTheEntriesInUse) {
    const EntryCase c = GetParam();
    CxImage image;
    qvtest::MakePaletteImage(image, c.width, c.height, c.bits);
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x)
            image.SetPixelIndexAt(x, y, uint8_t((x + y) % (c.largestIndex + 1)));
    const PngDecoded d = EncodeAndDecode(image);
    const qvtest::PngChunk* plte = d.Find("PLTE");
    ASSERT_NE(plte, nullptr);
    EXPECT_EQ(plte->data.size(), c.entries * 3);
    ExpectSamePixels(image, d, false);
}

// An 8-bit palette is cut to largestIndex+1 entries only when width times height is below 65,536.
// For example, 100x100 and 255x257 (65,535) give 41 entries, while 256x256 (exactly 65,536) keeps
// all 256.
INSTANTIATE_TEST_SUITE_P(Rule, PngEntryCount,
                         ::testing::Values(EntryCase{8, 100, 100, 40, 41},  // below 65,536 pixels
                                           EntryCase{8, 300, 300, 40, 256}, // 90,000 pixels
                                           EntryCase{8, 256, 256, 40, 256}, // exactly 65,536
                                           EntryCase{8, 255, 257, 40, 41},  // 65,535
                                           EntryCase{4, 10, 10, 5, 6},
                                           EntryCase{1, 10, 10, 0, 2})); // 1-bit never trimmed

TEST(PngWriter, TransparentIndexMovesToEntryZeroInTheCallersImage) {
    CxImage image;
    qvtest::MakePaletteImage(image, 50, 40, 8);
    // The writer exchanges entry 7 with entry 0 in the caller's own image, so a copy is kept to
    // compare against.
    image.Info().transparentIndex = 7;
    image.Info().transparentColor = MakeRgbQuad(1, 2, 3);
    CxImage original;
    ASSERT_TRUE(original.CopyFrom(image));

    const PngDecoded d = EncodeAndDecode(image);
    ASSERT_TRUE(d.ok);
    // Both tRNS and bKGD now name entry 0, where the transparent colour has been moved.
    EXPECT_EQ(d.Find("tRNS")->data, std::vector<uint8_t>{0});
    EXPECT_EQ(d.Find("bKGD")->data, std::vector<uint8_t>{0});
    const std::vector<uint8_t>& plte = d.Find("PLTE")->data;
    const RGBQUAD was7 = original.PaletteColourAt(7);
    const RGBQUAD was0 = original.PaletteColourAt(0);
    EXPECT_EQ(plte[0], was7.rgbRed);
    EXPECT_EQ(plte[1], was7.rgbGreen);
    EXPECT_EQ(plte[2], was7.rgbBlue);
    // Offset 21 is entry 7 at three bytes per entry, which now holds the old entry 0.
    EXPECT_EQ(plte[21], was0.rgbRed);
    EXPECT_EQ(plte[22], was0.rgbGreen);
    EXPECT_EQ(plte[23], was0.rgbBlue);

    // The caller's image: entries and pixel indices exchanged, transparent index 0, same picture.
    EXPECT_EQ(image.Info().transparentIndex, 0);
    EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(0)), RgbQuadToU32(was7));
    EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(7)), RgbQuadToU32(was0));
    for (int32_t y = 0; y < image.Height(); ++y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const uint8_t before = original.PixelIndexAt(x, y);
            const uint8_t after = image.PixelIndexAt(x, y);
            // Pixel indices 7 and 0 are swapped and every other index is unchanged.
            ASSERT_EQ(after, before == 7 ? 0 : before == 0 ? 7 : before);
            const uint8_t* p = d.Rgba(uint32_t(x), uint32_t(image.Height() - 1 - y));
            // Only pixels that used index 7 are clear, and their colour is what it was before the
            // exchange.
            ASSERT_EQ(p[3], before == 7 ? 0 : 255);
            ASSERT_EQ(p[0], original.PixelColourAt(x, y).rgbRed);
        }
}

TEST(PngWriter, TransparentIndexZeroExchangesNothing) {
    CxImage image;
    qvtest::MakePaletteImage(image, 20, 20, 4);
    image.Info().transparentIndex = 0;
    CxImage original;
    ASSERT_TRUE(original.CopyFrom(image));
    const PngDecoded d = EncodeAndDecode(image);
    EXPECT_EQ(d.Find("tRNS")->data, std::vector<uint8_t>{0});
    // Index 0 needs no move, so the image data stays identical byte for byte.
    EXPECT_EQ(image.GetDibSize(), original.GetDibSize());
    EXPECT_EQ(std::memcmp(image.GetDib(), original.GetDib(), image.GetDibSize()), 0);
    ExpectSamePixels(original, d, false);
}

// An index past the palette names no colour: written as an opaque image, nothing exchanged.
TEST(PngWriter, TransparentIndexOutsideThePaletteIsIgnored) {
    CxImage image;
    qvtest::MakePaletteImage(image, 20, 20, 4);
    // 20 lies past the 16 entries of a 4-bit palette.
    image.Info().transparentIndex = 20;
    CxImage original;
    ASSERT_TRUE(original.CopyFrom(image));
    const PngDecoded d = EncodeAndDecode(image);
    EXPECT_EQ(d.Find("tRNS"), nullptr);
    EXPECT_EQ(std::memcmp(image.GetDib(), original.GetDib(), image.GetDibSize()), 0);
    ExpectSamePixels(original, d, false);
}

TEST(PngWriter, AlphaPaletteGivesOneOpacityPerEntry) {
    CxImage image;
    qvtest::MakePaletteImage(image, 16, 16, 8);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            image.SetPixelIndexAt(x, y, uint8_t((x + y) % 10));
    // i*20 wraps through uint8_t after entry 12, but only entries 0 to 9 are in use.
    for (uint32_t i = 0; i < 256; ++i)
        image.PaletteData()[i].rgbReserved = uint8_t(i * 20);
    image.Info().alphaPalette = true;
    const PngDecoded d = EncodeAndDecode(image);
    // With 256 pixels, below 65,536, the palette is cut to the ten entries in use, and tRNS
    // carries one opacity for each.
    const std::vector<uint8_t> expected{0, 20, 40, 60, 80, 100, 120, 140, 160, 180};
    EXPECT_EQ(d.Find("tRNS")->data, expected);
}

TEST(PngWriter, TransparentColorOfA24BitImageBecomesClearAlpha) {
    CxImage image;
    qvtest::MakeGradient24(image, 40, 30);
    const RGBQUAD key = MakeRgbQuad(10, 20, 30);
    WritePixelColour(image, 3, 4, key, false);
    WritePixelColour(image, 39, 29, key, false);
    WritePixelColour(image, 5, 5, MakeRgbQuad(10, 20, 31), false); // close, but not the colour
    image.Info().transparentIndex = 3;
    image.Info().transparentColor = MakeRgbQuad(10, 20, 30, 99); // the fourth byte is not compared
    const PngDecoded d = EncodeAndDecode(image);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.colorType, 6);
    // For a 24-bit image with a transparent colour, bKGD carries that colour rather than white.
    const std::vector<uint8_t>& bkgd = d.Find("bKGD")->data;
    ASSERT_EQ(bkgd.size(), 6u);
    EXPECT_EQ(BigEndian16(&bkgd[0]), 10);
    EXPECT_EQ(BigEndian16(&bkgd[2]), 20);
    EXPECT_EQ(BigEndian16(&bkgd[4]), 30);
    for (int32_t y = 0; y < 30; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            const bool clear = c.rgbRed == 10 && c.rgbGreen == 20 && c.rgbBlue == 30;
            // In a 30-row image, decoded row 29 - y is image row y.
            ASSERT_EQ(d.Rgba(uint32_t(x), uint32_t(29 - y))[3], clear ? 0 : 255) << x << "," << y;
        }
    EXPECT_FALSE(image.HasAlpha()) << "the plane made for the write is dropped";
}

TEST(PngWriter, TransparentColorClearsTheImagesOwnAlphaPlane) {
    CxImage image;
    qvtest::MakeGradient24(image, 10, 10);
    ASSERT_TRUE(image.MakeAlphaPlane());
    image.FillAlpha(200);
    WritePixelColour(image, 2, 2, MakeRgbQuad(10, 20, 30), false);
    // Pixels of the transparent colour get alpha 0 in the image's own plane, and that change stays
    // after the write, while other pixels keep 200.
    image.Info().transparentIndex = 0;
    image.Info().transparentColor = MakeRgbQuad(10, 20, 30);
    const PngDecoded d = EncodeAndDecode(image);
    ASSERT_TRUE(image.HasAlpha());
    EXPECT_EQ(image.AlphaAt(2, 2), 0);
    EXPECT_EQ(image.AlphaAt(3, 3), 200);
    // In a 10-row image, image row 2 is decoded row 7 and image row 3 is decoded row 6.
    EXPECT_EQ(d.Rgba(2, 7)[3], 0);
    EXPECT_EQ(d.Rgba(3, 6)[3], 200);
}

TEST(PngWriter, AlphaIsScaledByTheAlphaMaximum) {
    CxImage image;
    qvtest::MakeGradient24(image, 4, 1);
    ASSERT_TRUE(image.MakeAlphaPlane());
    image.SetAlphaAt(0, 0, 255);
    image.SetAlphaAt(1, 0, 1);
    image.SetAlphaAt(2, 0, 0);
    image.SetAlphaAt(3, 0, 100);
    image.Info().alphaMax = 128;
    const PngDecoded d = EncodeAndDecode(image);
    // Each value is scaled as alpha*alphaMax/255 with truncation: 255 gives 128, 1 gives 0, 0
    // gives 0 and 100 gives 50.
    EXPECT_EQ(d.Rgba(0, 0)[3], 128);
    EXPECT_EQ(d.Rgba(1, 0)[3], 0);
    EXPECT_EQ(d.Rgba(2, 0)[3], 0);
    EXPECT_EQ(d.Rgba(3, 0)[3], 50);
}

TEST(PngWriter, PhysicalResolutionInPixelsPerMetre) {
    // Pixels per metre is dots per inch divided by 0.0254, rounded: 96 gives 3779.5 so 3780, 300
    // gives 11811.02 so 11811, and 72 gives 2834.6 so 2835.
    const std::vector<std::pair<int32_t, uint32_t>> cases{{96, 3780}, {300, 11811}, {72, 2835}};
    for (const auto& [dpi, ppm] : cases) {
        CxImage image;
        qvtest::MakeGradient24(image, 8, 8);
        // An untouched image must also write 3780, the value for 96 dpi.
        if (dpi != 96) image.SetResolution(dpi, dpi);
        const PngDecoded d = EncodeAndDecode(image);
        const qvtest::PngChunk* phys = d.Find("pHYs");
        ASSERT_NE(phys, nullptr);
        ASSERT_EQ(phys->data.size(), 9u);
        EXPECT_EQ(BigEndian32(&phys->data[0]), ppm) << dpi;
        EXPECT_EQ(BigEndian32(&phys->data[4]), ppm) << dpi;
        EXPECT_EQ(phys->data[8], 1) << "unit: metre";
    }
}

// A stream that takes `room` bytes and then writes short.
class ShortStream : public CxMemoryStream {
public:
    explicit ShortStream(size_t room) : m_room(room) {}
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t bytes = size * count;
        // Writes at most the remaining room and reports only whole items, as fwrite does, so a
        // partly written item counts as unwritten.
        const size_t take = bytes <= m_room ? bytes : m_room;
        m_room -= take;
        CxMemoryStream::Write(buffer, 1, take);
        // A zero item size returns 0 instead of dividing by zero.
        return size ? take / size : 0;
    }

private:
    size_t m_room;
};

TEST(PngWriter, ShortWritesFailWithTheWritersText) {
    CxImage image;
    qvtest::MakeGradient24(image, 64, 64);
    // A transparent colour on a 24-bit image makes the writer build its own alpha plane, so each
    // failure also checks that the plane is released.
    image.Info().transparentIndex = 0;
    image.Info().transparentColor = MakeRgbQuad(0, 0, 0);
    uint8_t* whole = nullptr;
    int32_t wholeSize = 0;
    // A full encode gives the file size from which the cut points below are chosen.
    ASSERT_TRUE(EncodeToMemory(image, whole, wholeSize, FORMAT_PNG));
    std::free(whole);
    // Nothing at all, inside the signature, at the end of IHDR, inside IDAT, one byte short.
    for (size_t room : {size_t(0), size_t(5), size_t(33), size_t(wholeSize / 2), size_t(wholeSize - 1)}) {
        ShortStream stream(room);
        EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_PNG)) << room;
        EXPECT_STREQ(image.LastError(), "Error saving PNG file") << room;
        EXPECT_FALSE(image.HasAlpha()) << "the writer's own plane is released on failure";
    }
}

TEST(PngWriter, ShortWriteAfterTheMoveKeepsTheMove) {
    CxImage image;
    qvtest::MakePaletteImage(image, 64, 64, 8);
    image.Info().transparentIndex = 9;
    const RGBQUAD was9 = image.PaletteColourAt(9);
    ShortStream stream(60);
    EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_PNG));
    EXPECT_STREQ(image.LastError(), "Error saving PNG file");
    // The palette exchange happens before the bytes are written, so a failed write still leaves
    // the old entry 9 at entry 0 and transparentIndex at 0.
    EXPECT_EQ(image.Info().transparentIndex, 0);
    EXPECT_EQ(RgbQuadToU32(image.PaletteColourAt(0)), RgbQuadToU32(was9));
}

TEST(PngWriter, EmptyImageIsRefused) {
    CxImage image;
    CxMemoryStream stream;
    EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_PNG));
    EXPECT_STREQ(image.LastError(), "null image!!!");
    // Nothing reaches the stream when the image is empty.
    EXPECT_EQ(stream.Size(), 0);
}

TEST(PngWriter, SuccessLeavesTheErrorTextAlone) {
    CxImage image;
    qvtest::MakeGradient24(image, 5, 5);
    image.SetLastError("earlier");
    EncodeAndDecode(image);
    // A successful encode leaves the previous error text in place instead of clearing it.
    EXPECT_STREQ(image.LastError(), "earlier");
}

} // namespace
