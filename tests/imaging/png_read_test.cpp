/*
 * Builds PNG files in memory with libpng, decodes them with CxImage through DecodeBytes, and
 * compares the result with an 8-bit model of the same pixels. The cases cover palette, grey, grey
 * with alpha, RGB and RGBA images at several depths, with and without Adam7 interlacing. Sample
 * feeds both WritePng, which stores the raw samples, and Expected, which scales them with To8, so
 * the file and the expectation agree only while both go through it. Extras adds tRNS and pHYs
 * chunks for the transparency and resolution tests. The hostile suite damages a valid RGB file and
 * expects decoding to fail with no pixels and a non-empty error text.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <zlib.h>

#include "imaging/codecs.h"
#include "png_channels.h"
#include "support/raster_fixtures.h"

using namespace qvtest;

namespace {

// One parameter set for the fixture suite; wantBpp is the depth the decoder must report, which
// differs from bitDepth except for 1-, 4- and 8-bit palettes (a 2-bit palette reports 4, every
// grey reports 8, every colour type reports 24).
struct PngCase {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlace;
    int paletteSize; // palette images only
    uint32_t wantBpp;
    int indexRange = 0; // palette indexes written run over this many values (0: the palette size)
};

// 19 is not a multiple of 8, so rows of 1-, 2- and 4-bit images end inside a byte.
const int32_t kWidth = 19, kHeight = 11;

// Gives the sample for one pixel and channel. For palettes it is the index (x + 3y) mod the index
// range; for example x=5, y=2 with a 12-entry palette gives 11. For 16-bit depth it masks to
// 0..65535, and otherwise it takes the value mod 2^depth, so depth 4 with x=1, y=0, channel 0
// gives 7.
unsigned Sample(const PngCase& s, int32_t x, int32_t y, int channel) {
    if (s.colorType == PNG_COLOR_TYPE_PALETTE)
        return unsigned(x + 3 * y) % unsigned(s.indexRange ? s.indexRange : s.paletteSize);
    if (s.bitDepth == 16) return unsigned(x * 7919 + y * 104729 + channel * 31337) & 0xFFFF;
    return unsigned(x * 7 + y * 13 + channel * 29) % (1u << s.bitDepth);
}

// Scales a sample to 8 bits. At 16 bits it rounds to nearest, so 65535 gives 255 and 128 gives 0.
// Smaller depths scale exactly: 4-bit 5 gives 5*255/15 = 85, and 8-bit values stay unchanged.
uint8_t To8(unsigned v, int depth) {
    if (depth == 16) return uint8_t((v * 255u + 32767u) / 65535u);
    return uint8_t(v * 255u / ((1u << depth) - 1));
}

// The uint8_t casts wrap modulo 256, so every index maps to some colour; alpha is always opaque.
// The same function fills the PLTE chunk and the expectation.
Rgba PaletteColor(int i) {
    return Rgba{uint8_t(i * 41), uint8_t(255 - i * 17), uint8_t(i * 97 + 3), 255};
}

// What the file holds, as 8-bit colours.
Picture Expected(const PngCase& s) {
    // Pixels are pushed row by row from the top, one Rgba per pixel.
    Picture p;
    p.width = kWidth;
    p.height = kHeight;
    p.alpha = (s.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            Rgba c{};
            if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
                // Palette pixels take the palette colour of their index, so the expected picture
                // carries no tRNS alpha.
                c = PaletteColor(int(Sample(s, x, y, 0)));
            } else if (s.colorType & PNG_COLOR_MASK_COLOR) {
                // Colour samples use channels 0 to 2, and alpha uses channel 3, the same
                // interleaving that WritePng writes.
                c = Rgba{To8(Sample(s, x, y, 0), s.bitDepth), To8(Sample(s, x, y, 1), s.bitDepth),
                         To8(Sample(s, x, y, 2), s.bitDepth), 255};
                if (p.alpha) c.a = To8(Sample(s, x, y, 3), s.bitDepth);
            } else {
                // Grey is channel 0, copied to all three components, and grey alpha is channel 1.
                const uint8_t v = To8(Sample(s, x, y, 0), s.bitDepth);
                c = Rgba{v, v, v, 255};
                if (p.alpha) c.a = To8(Sample(s, x, y, 1), s.bitDepth);
            }
            p.pixels.push_back(c);
        }
    return p;
}

// Optional chunks for WritePng: paletteAlpha becomes a palette tRNS, transparentColor with color
// becomes a single-colour tRNS, and a non-zero ppm becomes pHYs with the same value on both axes.
struct Extras {
    std::vector<png_byte> paletteAlpha;
    bool transparentColor = false;
    png_color_16 color{};
    png_uint_32 ppm = 0;
};

// libpng's write callback; the io pointer is the vector registered through png_set_write_fn, and
// each call appends its bytes.
void AppendToVector(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// Writes the file with libpng itself.
std::vector<uint8_t> WritePng(const PngCase& s, const Extras& extras = {}) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng long-jumps here on an error; the structs are freed and an empty vector comes back.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendToVector, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, s.bitDepth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (s.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        for (int i = 0; i < s.paletteSize; ++i) {
            const Rgba c = PaletteColor(i);
            palette.push_back(png_color{c.r, c.g, c.b});
        }
        png_set_PLTE(png, info, palette.data(), s.paletteSize);
        // The tRNS alpha list may be shorter than the palette; entries past it are not covered by
        // the chunk.
        if (!extras.paletteAlpha.empty())
            png_set_tRNS(png, info, extras.paletteAlpha.data(), int(extras.paletteAlpha.size()), nullptr);
    }
    // This single-colour tRNS is set whatever the colour type is, so callers enable it only for
    // grey or RGB cases.
    if (extras.transparentColor) png_set_tRNS(png, info, nullptr, 0, &extras.color);
    if (extras.ppm) png_set_pHYs(png, info, extras.ppm, extras.ppm, PNG_RESOLUTION_METER);
    // The info chunks must be written before png_set_packing and the rows.
    png_write_info(png, info);
    // With packing on, the rows hold one sample per byte and libpng packs them to 1, 2 or 4 bits,
    // which is why the buffer below uses one byte per sample at these depths.
    if (s.bitDepth < 8) png_set_packing(png);
    const int channels = PngChannels(s.colorType);
    const int bytesPerSample = s.bitDepth == 16 ? 2 : 1;
    // One buffer for the whole image; for example RGBA at 16 bits needs 19*11*4*2 = 1672 bytes.
    std::vector<png_byte> image(size_t(kWidth) * kHeight * channels * bytesPerSample);
    std::vector<png_bytep> rows;
    for (int32_t y = 0; y < kHeight; ++y) {
        png_bytep row = &image[size_t(y) * kWidth * channels * bytesPerSample];
        rows.push_back(row);
        for (int32_t x = 0; x < kWidth; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                const unsigned v = Sample(s, x, y, ch);
                png_bytep at = row + (size_t(x) * channels + ch) * bytesPerSample;
                // 16-bit samples are stored high byte first, the byte order PNG uses.
                if (bytesPerSample == 2) {
                    at[0] = png_byte(v >> 8);
                    at[1] = png_byte(v);
                } else {
                    at[0] = png_byte(v);
                }
            }
    }
    // png_write_image writes the whole image, and for Adam7 it writes each interlace pass from
    // these full rows.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

class PngFixtures : public ::testing::TestWithParam<PngCase> {};

TEST_P(PngFixtures, DecodesWhatLibpngWrote) {
    const PngCase& s = GetParam();
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WritePng(s), image)) << image.LastError();
    EXPECT_EQ(image.ImageType(), FORMAT_PNG);
    EXPECT_EQ(image.Bpp(), s.wantBpp);
    // A depth of 8 bits or less means a palette of 2^bpp entries, so Palette2 (reported as 4 bpp)
    // expects 16 and grey expects 256. 24-bit images expect 0.
    EXPECT_EQ(image.ColorsUsed(), s.wantBpp <= 8 ? 1u << s.wantBpp : 0u);
    const Picture want = Expected(s);
    EXPECT_EQ(image.HasAlpha(), want.alpha);
    // Every pixel must match the model exactly, with no rounding slack.
    EXPECT_EQ(MaxColorDifference(image, want), 0);
    // Grey images, with or without alpha, load with a grey palette.
    if (!(s.colorType & PNG_COLOR_MASK_COLOR)) {
        EXPECT_TRUE(image.HasGreyPalette());
    }
    // These files carry no tRNS, so there is neither an alpha palette nor a transparent index.
    EXPECT_FALSE(image.PaletteHasAlpha());
    EXPECT_EQ(image.Info().transparentIndex, -1);
}

// Palette8Short fills only 40 of the 256 possible entries. The interlaced cases cover palette,
// grey, grey with alpha, RGB and RGBA.
INSTANTIATE_TEST_SUITE_P(
    Read, PngFixtures,
    ::testing::Values(PngCase{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, false, 2, 1},
                      PngCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, false, 3, 4},
                      PngCase{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, false, 12, 4},
                      PngCase{"Palette8Short", PNG_COLOR_TYPE_PALETTE, 8, false, 40, 8},
                      PngCase{"Palette8Interlaced", PNG_COLOR_TYPE_PALETTE, 8, true, 40, 8},
                      PngCase{"Palette4Interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, 16, 4},
                      PngCase{"Grey1", PNG_COLOR_TYPE_GRAY, 1, false, 0, 8},
                      PngCase{"Grey2", PNG_COLOR_TYPE_GRAY, 2, false, 0, 8},
                      PngCase{"Grey4", PNG_COLOR_TYPE_GRAY, 4, true, 0, 8},
                      PngCase{"Grey8", PNG_COLOR_TYPE_GRAY, 8, false, 0, 8},
                      PngCase{"Grey16", PNG_COLOR_TYPE_GRAY, 16, false, 0, 8},
                      PngCase{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, 0, 8},
                      PngCase{"GreyAlpha16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, true, 0, 8},
                      PngCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, false, 0, 24},
                      PngCase{"Rgb8Interlaced", PNG_COLOR_TYPE_RGB, 8, true, 0, 24},
                      PngCase{"Rgb16", PNG_COLOR_TYPE_RGB, 16, false, 0, 24},
                      PngCase{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, 0, 24},
                      PngCase{"Rgba16Interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 16, true, 0, 24}),
    [](const auto& info) { return std::string(info.param.name); });

// A 12-entry, 8-bit palette case shared by the plain tests below; its name is unused.
const PngCase kPalette8{"", PNG_COLOR_TYPE_PALETTE, 8, false, 12, 8};

// A tRNS whose only non-opaque entry is fully clear is read as a transparent index (here 3) rather
// than an alpha palette.
TEST(PngTransparency, OneClearPaletteEntryIsTheTransparentIndex) {
    Extras e;
    e.paletteAlpha = {255, 255, 255, 0, 255};
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WritePng(kPalette8, e), image)) << image.LastError();
    EXPECT_EQ(image.Info().transparentIndex, 3);
    EXPECT_FALSE(image.Info().alphaPalette);
    EXPECT_FALSE(image.PaletteHasAlpha());
}

// A value between 0 and 255 (here 128) turns the tRNS into an alpha palette; each entry's opacity
// lands in rgbReserved and no transparent index is set.
TEST(PngTransparency, PartialOpacitiesGoToTheFourthBytes) {
    Extras e;
    e.paletteAlpha = {255, 128, 0, 0};
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WritePng(kPalette8, e), image)) << image.LastError();
    EXPECT_EQ(image.Info().transparentIndex, -1);
    EXPECT_TRUE(image.Info().alphaPalette);
    EXPECT_EQ(image.PaletteColourAt(0).rgbReserved, 255);
    EXPECT_EQ(image.PaletteColourAt(1).rgbReserved, 128);
    EXPECT_EQ(image.PaletteColourAt(2).rgbReserved, 0);
    EXPECT_EQ(image.PaletteColourAt(3).rgbReserved, 0);
    EXPECT_EQ(image.PaletteColourAt(4).rgbReserved, 255) << "entries beyond tRNS are opaque";
}

TEST(PngTransparency, GreyValueBecomesTheTransparentLevel) {
    Extras e;
    e.transparentColor = true;
    e.color.gray = 5; // of 4 bits: level 85
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WritePng(PngCase{"", PNG_COLOR_TYPE_GRAY, 4, false, 0, 8}, e), image))
        << image.LastError();
    // For grey images the transparent index holds the scaled grey level rather than a palette
    // position.
    EXPECT_EQ(image.Info().transparentIndex, 85);
    EXPECT_FALSE(image.HasAlpha());
}

// For RGB, the transparent index is 0 and the colour itself is kept in transparentColor; alpha
// stays off.
TEST(PngTransparency, RgbColorSetsIndexZeroAndTheColor) {
    Extras e;
    e.transparentColor = true;
    e.color.red = 10;
    e.color.green = 20;
    e.color.blue = 30;
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WritePng(PngCase{"", PNG_COLOR_TYPE_RGB, 8, false, 0, 24}, e), image))
        << image.LastError();
    EXPECT_EQ(image.Info().transparentIndex, 0);
    EXPECT_EQ(image.Info().transparentColor.rgbRed, 10);
    EXPECT_EQ(image.Info().transparentColor.rgbGreen, 20);
    EXPECT_EQ(image.Info().transparentColor.rgbBlue, 30);
    EXPECT_FALSE(image.HasAlpha());
}

TEST(PngResolution, PhysBecomesDpi) {
    Extras e;
    // 11811 pixels per metre times 0.0254 is 299.99, reported as 300 dpi, while the header keeps
    // the raw value.
    e.ppm = 11811;
    CxImage image;
    ASSERT_TRUE(DecodeBytes(WritePng(kPalette8, e), image)) << image.LastError();
    EXPECT_EQ(image.Info().xDpi, 300);
    EXPECT_EQ(image.Header()->biYPelsPerMeter, 11811);
}

// --- hostile files ---------------------------------------------------------------------------

std::vector<uint8_t> Valid() {
    // A valid 19×11 8-bit RGB file used as the base for every damaged file.
    return WritePng(PngCase{"", PNG_COLOR_TYPE_RGB, 8, false, 0, 24});
}

// Writes v big-endian at offset at; the bytes must already exist.
void StoreBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// Sets the IHDR size and repairs the chunk's CRC so that only the claim is hostile.
std::vector<uint8_t> WithSize(uint32_t width, uint32_t height) {
    std::vector<uint8_t> b = Valid();
    // The signature (8 bytes), IHDR length (4) and type (4) place the width at offset 16 and the
    // height at 20.
    StoreBe32(b, 16, width);
    StoreBe32(b, 20, height);
    // The CRC at offset 29 covers the chunk type and its 13 data bytes, the 17 bytes from offset
    // 12.
    StoreBe32(b, 29, uint32_t(crc32(0, &b[12], 17)));
    return b;
}

// Keeps the first n bytes; an n beyond the size leaves the file whole.
std::vector<uint8_t> Cut(size_t n) {
    std::vector<uint8_t> b = Valid();
    b.resize(std::min(n, b.size()));
    return b;
}

// A 1-bit palette file with only one palette entry: every pixel of index 1 lies outside it.
std::vector<uint8_t> IndexOutsidePalette() {
    // indexRange 2 makes Sample emit (x + 3y) mod 2, so index 1 appears although the palette holds
    // one entry.
    return WritePng(PngCase{"", PNG_COLOR_TYPE_PALETTE, 1, false, 1, 1, 2});
}

// Each parameter pairs a test name with a function that builds the bytes; the unary + below turns
// the capture-less lambdas into such function pointers.
class PngHostile : public ::testing::TestWithParam<std::pair<const char*, std::vector<uint8_t> (*)()>> {};

TEST_P(PngHostile, FailsCleanly) {
    CxImage image;
    // The format is given as PNG, so each file goes to the PNG reader even when its bytes would
    // not be recognised as PNG.
    EXPECT_FALSE(DecodeBytes(GetParam().second(), image, FORMAT_PNG));
    EXPECT_FALSE(image.HasPixels());
    EXPECT_STRNE(image.LastError(), "");
}

// Cut(8) leaves only the signature; Cut(20) ends inside IHDR; Cut(33) ends just after the IHDR CRC
// (8+4+4+13+4). HugeClaim and LargeClaimFewBytes declare large sizes backed by the small original
// data.
INSTANTIATE_TEST_SUITE_P(Read, PngHostile,
                         ::testing::Values(std::make_pair(
                                               "Signature", +[] { return Cut(8); }),
                                           std::make_pair(
                                               "CutInHeader", +[] { return Cut(20); }),
                                           std::make_pair(
                                               "CutAfterHeader", +[] { return Cut(33); }),
                                           std::make_pair(
                                               "CutInData", +[] { return Cut(Valid().size() / 2); }),
                                           std::make_pair(
                                               "CutBeforeEnd", +[] { return Cut(Valid().size() - 20); }),
                                           std::make_pair(
                                               "HugeClaim", +[] { return WithSize(60000, 60000); }),
                                           std::make_pair(
                                               "LargeClaimFewBytes", +[] { return WithSize(16000, 16000); }),
                                           std::make_pair(
                                               "ZeroWidth", +[] { return WithSize(0, 11); }),
                                           std::make_pair(
                                               "ZeroHeight", +[] { return WithSize(19, 0); }),
                                           std::make_pair("IndexOutsidePalette", IndexOutsidePalette),
                                           std::make_pair(
                                               "BadCrc",
                                               +[] {
                                                   std::vector<uint8_t> b = Valid();
                                                   // Flips a bit in the second width byte without
                                                   // updating the CRC, so the IHDR checksum no longer
                                                   // matches.
                                                   b[17] ^= 1;
                                                   return b;
                                               })),
                         [](const auto& info) { return std::string(info.param.first); });

} // namespace
