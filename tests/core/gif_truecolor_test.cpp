// 24-bit images written as a mosaic of tiles with local tables, decoded with giflib.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/color_depth.h"
#include "imaging/ximage.h"
#include "support/gif_encode.h"

namespace {

using qvtest::GifDecoded;
using qvtest::GifRgb;

// A 24-bit picture with repeated colours inside tiles: colour (x, picture row y).
void MakeTrueColor(CxImage& image, int32_t width, int32_t height) {
    image.Create(width, height, 24, FORMAT_BMP);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // Memory rows run bottom-up, so picture row y lives at memory row height − 1 − y;
            // SourceColor undoes the same flip.
            const int32_t memoryRow = height - 1 - y;
            // Red only changes every third column, so neighbouring pixels repeat colours; the
            // uint8_t casts wrap the sums.
            const uint8_t r = uint8_t((x / 3) * 37 + y * 11);
            const uint8_t g = uint8_t((y / 2) * 53);
            const uint8_t b = uint8_t(x * 7 + (x * y) % 3);
            WritePixelColour(image, x, memoryRow, MakeRgbQuad(r, g, b), false);
        }
    }
}

GifRgb SourceColor(const CxImage& image, int32_t x, int32_t pictureRow) {
    const RGBQUAD c = image.PixelColourAt(x, image.Height() - 1 - pictureRow);
    return GifRgb{c.rgbRed, c.rgbGreen, c.rgbBlue};
}

struct Tile {
    int left, top, width, height;
};

// Tiles of 17 × 15 run left to right, then top to bottom, and the right and bottom tiles are cut
// to what is left. For 35 × 16 the widths are 17, 17, 1 and the heights 15, 1: six tiles. A full
// tile's 255 pixels are one fewer than the 256 entries of a local table.
std::vector<Tile> ExpectedTiles(int32_t width, int32_t height) {
    std::vector<Tile> tiles;
    for (int32_t y = 0; y < height; y += 15)
        for (int32_t x = 0; x < width; x += 17)
            tiles.push_back(Tile{x, y, width - x < 17 ? width - x : 17, height - y < 15 ? height - y : 15});
    return tiles;
}

// Paints every frame with its local table onto the screen; transparent pixels stay unpainted.
std::vector<int> Composite(const GifDecoded& d, std::vector<GifRgb>& screen) {
    // Every screen pixel starts at the default colour. painted counts the writes to each pixel, so
    // tests can spot gaps and overlaps.
    screen.assign(size_t(d.screenWidth) * size_t(d.screenHeight), GifRgb{});
    std::vector<int> painted(screen.size(), 0);
    for (const qvtest::GifDecodedFrame& f : d.frames) {
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                const uint8_t index = f.indices[size_t(y) * size_t(f.width) + size_t(x)];
                // A frame without transparency reports −1, which no uint8_t index equals, so every
                // pixel is painted.
                if (index == f.transparentIndex) continue;
                const size_t at = size_t(f.top + y) * size_t(d.screenWidth) + size_t(f.left + x);
                screen[at] = f.localColors[index];
                ++painted[at];
            }
        }
    }
    return painted;
}

TEST(GifTrueColor, MosaicLayoutOf35By16) {
    CxImage image;
    MakeTrueColor(image, 35, 16);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes)) << image.LastError();
    qvtest::GifRawLayout layout;
    ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
    EXPECT_STREQ(layout.signature, "GIF89a");
    // Screen width and height are little-endian 16-bit fields.
    EXPECT_EQ(layout.screen[0] | layout.screen[1] << 8, 35);
    EXPECT_EQ(layout.screen[2] | layout.screen[3] << 8, 16);
    // The top bit of this packed byte, the global table flag, is clear, as globalTableEntries of 0
    // agrees.
    EXPECT_EQ(layout.screen[4], 0x11);
    EXPECT_EQ(layout.globalTableEntries, 0u);
    const Tile expected[] = {{0, 0, 17, 15}, {17, 0, 17, 15}, {34, 0, 1, 15},
                             {0, 15, 17, 1}, {17, 15, 17, 1}, {34, 15, 1, 1}};
    ASSERT_EQ(layout.images.size(), 6u);
    ASSERT_EQ(layout.controlBlocks.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        const uint8_t* d = layout.images[i].descriptor;
        EXPECT_EQ(d[0] | d[1] << 8, expected[i].left) << "tile " << i;
        EXPECT_EQ(d[2] | d[3] << 8, expected[i].top) << "tile " << i;
        EXPECT_EQ(d[4] | d[5] << 8, expected[i].width) << "tile " << i;
        EXPECT_EQ(d[6] | d[7] << 8, expected[i].height) << "tile " << i;
        // Top bit set for a local table, and size field 7 gives 2^(7 + 1) = 256 entries.
        EXPECT_EQ(d[8], 0x87);
        EXPECT_EQ(layout.images[i].localTableEntries, 256u);
        EXPECT_EQ(layout.images[i].codeSize, 8);
        // Graphic control data: packed flags 0, so no transparency and no disposal; a two-byte
        // delay of 0; then the transparent-index byte, unused here.
        EXPECT_EQ(layout.controlBlocks[i], (std::vector<uint8_t>{0x00, 0x00, 0x00, 0xFF}));
    }
    EXPECT_TRUE(layout.trailer);
    // The trailer must be the final byte of the output.
    EXPECT_EQ(layout.trailerOffset, bytes.size() - 1);
}

TEST(GifTrueColor, TilesDecodeToExactlyTheSourceColors) {
    struct Size {
        int32_t width, height;
    };
    // Multiples of 17 x 15 and sizes with narrower and lower edge tiles.
    for (const Size s : {Size{17, 15}, Size{34, 30}, Size{170, 45}, Size{35, 16}, Size{1, 1}, Size{18, 14},
                         Size{101, 77}, Size{16, 200}}) {
        // All three codec settings must give the same tiling.
        for (int32_t codec : {0, 1, 2}) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + " codec " +
                         std::to_string(codec));
            CxImage image;
            MakeTrueColor(image, s.width, s.height);
            image.Info().codecOption = codec; // tiles are run-length coded whatever it says
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes)) << image.LastError();

            GifDecoded decoded;
            std::string error;
            ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, decoded, error)) << error;
            // Every colour lives in the local tables.
            EXPECT_TRUE(decoded.globalColors.empty());
            const std::vector<Tile> tiles = ExpectedTiles(s.width, s.height);
            ASSERT_EQ(decoded.frames.size(), tiles.size());
            for (size_t i = 0; i < tiles.size(); ++i) {
                const qvtest::GifDecodedFrame& f = decoded.frames[i];
                EXPECT_EQ(f.left, tiles[i].left);
                EXPECT_EQ(f.top, tiles[i].top);
                EXPECT_EQ(f.width, tiles[i].width);
                EXPECT_EQ(f.height, tiles[i].height);
                EXPECT_EQ(f.localColors.size(), 256u);
                EXPECT_EQ(f.transparentIndex, -1);
                EXPECT_EQ(f.delay, 0);
                EXPECT_EQ(f.disposal, 0);
            }
            std::vector<GifRgb> screen;
            const std::vector<int> painted = Composite(decoded, screen);
            for (int32_t y = 0; y < s.height; ++y)
                for (int32_t x = 0; x < s.width; ++x) {
                    const size_t at = size_t(y) * size_t(s.width) + size_t(x);
                    // One write per pixel shows the tiles cover the picture with no overlap.
                    ASSERT_EQ(painted[at], 1) << x << "," << y;
                    ASSERT_EQ(screen[at], SourceColor(image, x, y)) << x << "," << y;
                }

            qvtest::GifRawLayout layout;
            ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
            for (const qvtest::GifRawImage& tile : layout.images) {
                // The run coder's first codes: a clear, then the first pixel as a plain code.
                const std::vector<qvtest::GifCode> codes = qvtest::SplitGifCodes(tile.data, 8);
                // At least a clear, one pixel code and the end code.
                ASSERT_GE(codes.size(), 3u);
                EXPECT_EQ(codes.front().code, 256);
                EXPECT_EQ(codes.back().code, 257);
            }
        }
    }
}

TEST(GifTrueColor, TransparentColorTakesEntryZero) {
    CxImage image;
    MakeTrueColor(image, 40, 20);
    // Key pixels go in every other column of every third memory row, so each 17 × 15 tile holds
    // some.
    const RGBQUAD key = MakeRgbQuad(10, 20, 30);
    for (int32_t y = 0; y < 20; y += 3)
        for (int32_t x = 0; x < 40; x += 2)
            WritePixelColour(image, x, y, key, false);
    // The value put in transparentIndex does not reach the file: each frame declares entry 0
    // transparent, and OneColorTileUsesOneIndex sets 3 and still decodes index 0.
    image.Info().transparentIndex = 0;
    image.Info().transparentColor = key;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));

    GifDecoded decoded;
    std::string error;
    ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, decoded, error)) << error;
    for (const qvtest::GifDecodedFrame& f : decoded.frames) {
        EXPECT_EQ(f.transparentIndex, 0);
        EXPECT_EQ(f.localColors[0], (GifRgb{10, 20, 30}));
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                // Other pixels may equal the key by chance, so the check goes by colour rather
                // than by the positions written above.
                const bool isKey = SourceColor(image, f.left + x, f.top + y) == GifRgb{10, 20, 30};
                EXPECT_EQ(f.indices[size_t(y) * size_t(f.width) + size_t(x)] == 0, isKey);
            }
    }
    std::vector<GifRgb> screen;
    const std::vector<int> painted = Composite(decoded, screen);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 40; ++x) {
            const size_t at = size_t(y) * 40 + size_t(x);
            if (SourceColor(image, x, y) == GifRgb{10, 20, 30}) {
                // Key pixels must stay unpainted on the composite.
                EXPECT_EQ(painted[at], 0);
            } else {
                EXPECT_EQ(painted[at], 1);
                EXPECT_EQ(screen[at], SourceColor(image, x, y));
            }
        }

    qvtest::GifRawLayout layout;
    ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
    for (const std::vector<uint8_t>& block : layout.controlBlocks)
        EXPECT_EQ(block, (std::vector<uint8_t>{0x01, 0x00, 0x00, 0x00}));
}

TEST(GifTrueColor, OneColorTileUsesOneIndex) {
    struct Case {
        RGBQUAD color;
        bool transparent;
        uint8_t index;
    };
    // A lone colour gets entry 1 because entry 0 is kept free, while black equals that free entry
    // and uses 0. With transparency, the key colour takes entry 0, and black, under a different
    // key, moves to 1.
    const Case cases[] = {
        {MakeRgbQuad(200, 100, 50), false, 1},
        {MakeRgbQuad(0, 0, 0), false, 0}, // black matches the unused entry 0
        {MakeRgbQuad(200, 100, 50), true, 0},
        {MakeRgbQuad(0, 0, 0), true, 1}, // entry 0 holds the transparent colour instead
    };
    for (const Case& c : cases) {
        CxImage image;
        image.Create(17, 15, 24, FORMAT_BMP);
        for (int32_t y = 0; y < 15; ++y)
            for (int32_t x = 0; x < 17; ++x)
                WritePixelColour(image, x, y, c.color, false);
        if (c.transparent) {
            image.Info().transparentIndex = 3;
            // A black picture gets the key 1, 2, 3, so none of its pixels are transparent.
            image.Info().transparentColor = c.color.rgbRed ? c.color : MakeRgbQuad(1, 2, 3);
        }
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
        GifDecoded decoded;
        std::string error;
        ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, decoded, error)) << error;
        ASSERT_EQ(decoded.frames.size(), 1u);
        // One 17 × 15 tile: 255 indices, all the same.
        EXPECT_EQ(decoded.frames[0].indices, std::vector<uint8_t>(255, c.index))
            << int(c.color.rgbRed) << " transparent " << c.transparent;
    }
}

TEST(GifTrueColor, CallersImageIsUnchanged) {
    CxImage image;
    MakeTrueColor(image, 50, 31);
    image.SetLastError("before");
    // Copies the DIB bytes before encoding so they can be compared afterwards.
    const std::vector<uint8_t> dib(image.GetDib(), image.GetDib() + image.GetDibSize());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
    EXPECT_TRUE(std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize()) == dib);
    // A successful encode leaves the earlier error text in place.
    EXPECT_STREQ(image.LastError(), "before");
}

} // namespace
