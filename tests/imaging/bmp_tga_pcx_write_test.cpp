/*
 * Round-trips images through the BMP, TGA and PCX writers behind qvtest::WriteKitBytes and
 * qv::WriteKitFormat. Each case builds a 23x9 source of one kind at 150 dpi, checks the written
 * header fields directly, and decodes the bytes with the project's reader expecting an exact
 * colour match. When the tool is installed, ImageMagick or netpbm decodes them a second time. A
 * stream that runs out of room shows that short writes fail with an error text, and an empty image
 * is refused without a buffer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "imaging/codec_table.h"
#include "imaging/codecs.h"
#include "imaging/stream_bytes.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"

using namespace qvtest;

namespace {

enum class Source { True24, True24Alpha, Palette1, Palette4, Palette8, Grey8 };

void MakeSource(CxImage& image, Source s) {
    // The odd width of 23 makes BMP rows need padding at every depth.
    const int32_t w = 23, h = 9;
    switch (s) {
    case Source::True24:
        MakeGradient24(image, w, h);
        break;
    case Source::True24Alpha:
        MakeGradient24(image, w, h);
        image.MakeAlphaPlane();
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                image.SetAlphaAt(x, y, uint8_t(x * 11 + y * 29));
        break;
    case Source::Palette1:
        MakePaletteImage(image, w, h, 1);
        break;
    case Source::Palette4:
        MakePaletteImage(image, w, h, 4);
        break;
    case Source::Palette8:
        MakePaletteImage(image, w, h, 8);
        break;
    case Source::Grey8:
        MakeGreyRamp8(image, w, h);
        break;
    }
    // The 150 dpi is checked later in the PCX header and in each decoded image except TGA.
    image.SetResolution(150, 150);
}

// The image as a picture in reading order.
Picture PictureOf(const CxImage& image, bool alpha) {
    Picture p;
    p.width = image.Width();
    p.height = image.Height();
    p.alpha = alpha;
    for (int32_t row = 0; row < p.height; ++row)
        for (int32_t x = 0; x < p.width; ++x) {
            // Image rows count from the bottom, so picture row 0 comes from image row height - 1.
            const RGBQUAD c = image.PixelColourAt(x, p.height - 1 - row);
            p.pixels.push_back(Rgba{c.rgbRed, c.rgbGreen, c.rgbBlue,
                                    alpha ? image.AlphaAt(x, p.height - 1 - row) : uint8_t(255)});
        }
    return p;
}

struct RoundTrip {
    const char* name;
    int format;
    Source source;
    uint32_t wantBpp;
    bool wantAlpha;
    const char* fileName; // for the independent decoder
};

class KitWriters : public ::testing::TestWithParam<RoundTrip> {};

// The file's own structure, independent of any reader.
void ExpectStructure(const std::vector<uint8_t>& b, const RoundTrip& c, const CxImage& source) {
    ASSERT_GE(b.size(), 18u);
    if (c.format == FORMAT_BMP) {
        EXPECT_EQ(b[0], 'B');
        EXPECT_EQ(b[1], 'M');
        EXPECT_EQ(LoadU32(&b[2]), b.size());
        // Pixel data follows both headers and 4 bytes per palette entry; the writer puts the file
        // header in front of the unchanged DIB, so the following two checks hold.
        EXPECT_EQ(LoadU32(&b[10]), 14 + 40 + 4 * source.ColorsUsed());
        EXPECT_EQ(b.size(), 14 + source.GetDibSize());
        EXPECT_EQ(std::memcmp(&b[14], source.GetDib(), source.GetDibSize()), 0);
    } else if (c.format == FORMAT_TGA) {
        // TGA image type at byte 2: 1 for colour-mapped, 2 for true colour.
        EXPECT_EQ(b[2], source.ColorsUsed() ? 1 : 2);
        EXPECT_EQ(b[16], source.ColorsUsed() ? 8 : source.HasAlpha() ? 32 : 24);
        EXPECT_EQ(LoadU16(&b[12]), unsigned(source.Width()));
        // Bits 4 and 5 of the descriptor give the origin; both clear means bottom-left.
        EXPECT_EQ(b[17] & 0x30, 0) << "bottom-left origin";
    } else {
        // PCX header: marker 0x0A, version 5, run-length encoding 1.
        EXPECT_EQ(b[0], 0x0A);
        EXPECT_EQ(b[1], 5);
        EXPECT_EQ(b[2], 1);
        EXPECT_EQ(LoadU16(&b[66]) % 2, 0u) << "even scan-line length";
        EXPECT_EQ(LoadU16(&b[12]), 150u);
        // 24-bit data is written as three planes and 4-bit data as four one-bit planes; other
        // depths use one plane.
        const unsigned planes = source.Bpp() == 24 ? 3 : source.Bpp() == 4 ? 4 : 1;
        EXPECT_EQ(b[65], planes);
        if (source.Bpp() == 8) {
            // An 8-bit PCX ends with 0x0C and a 768-byte palette, so the marker sits 769 bytes
            // from the end.
            EXPECT_EQ(b[b.size() - 769], 0x0C);
        }
    }
}

TEST_P(KitWriters, RoundTrip) {
    const RoundTrip& c = GetParam();
    CxImage source;
    MakeSource(source, c.source);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(qvtest::WriteKitBytes(source, buffer, size, c.format)) << source.LastError();
    const std::vector<uint8_t> bytes(buffer, buffer + size);
    // The caller owns the returned buffer and releases it with std::free once copied.
    std::free(buffer);
    ExpectStructure(bytes, c, source);

    CxImage back;
    ASSERT_TRUE(DecodeBytes(bytes, back)) << back.LastError();
    EXPECT_EQ(back.ImageType(), c.format);
    EXPECT_EQ(back.Bpp(), c.wantBpp);
    EXPECT_EQ(back.HasAlpha(), c.wantAlpha);
    const Picture want = PictureOf(source, c.wantAlpha);
    EXPECT_EQ(MaxColorDifference(back, want), 0);
    if (c.format != FORMAT_TGA) {
        EXPECT_EQ(back.Info().xDpi, 150);
    }

    // ImageMagick shows every 1-bit PCX in black and white, with the bits the other way round,
    // whatever its header palette; netpbm reads the palette.
    const bool netpbm = c.format == FORMAT_PCX && c.wantBpp == 1;
    // Without the needed tool the case ends here as a pass, after the project's own checks.
    if ((netpbm ? PpmToPcxProgram() : ConvertProgram()).empty()) return;
    const Picture independent =
        netpbm ? DecodePcxWithNetpbm(bytes) : DecodeWithConvert(bytes, c.fileName, c.wantAlpha);
    ASSERT_EQ(independent.width, source.Width()) << "the independent decoder cannot read the file";
    // The largest difference over all pixels and all four channels, alpha included.
    int worst = 0;
    for (size_t i = 0; i < want.pixels.size(); ++i) {
        worst = std::max({worst, std::abs(want.pixels[i].r - independent.pixels[i].r),
                          std::abs(want.pixels[i].g - independent.pixels[i].g),
                          std::abs(want.pixels[i].b - independent.pixels[i].b),
                          std::abs(want.pixels[i].a - independent.pixels[i].a)});
    }
    EXPECT_EQ(worst, 0);
}

// Tga4 and Tga1 decode as 8 bits because indexed TGA output is written with 8-bit pixels, as
// ExpectStructure checks.
INSTANTIATE_TEST_SUITE_P(
    Kit, KitWriters,
    ::testing::Values(RoundTrip{"Bmp24", FORMAT_BMP, Source::True24, 24, false, "a.bmp"},
                      RoundTrip{"Bmp8", FORMAT_BMP, Source::Palette8, 8, false, "a.bmp"},
                      RoundTrip{"Bmp4", FORMAT_BMP, Source::Palette4, 4, false, "a.bmp"},
                      RoundTrip{"Bmp1", FORMAT_BMP, Source::Palette1, 1, false, "a.bmp"},
                      RoundTrip{"BmpGrey", FORMAT_BMP, Source::Grey8, 8, false, "a.bmp"},
                      RoundTrip{"Tga24", FORMAT_TGA, Source::True24, 24, false, "a.tga"},
                      RoundTrip{"Tga32", FORMAT_TGA, Source::True24Alpha, 24, true, "a.tga"},
                      RoundTrip{"Tga8", FORMAT_TGA, Source::Palette8, 8, false, "a.tga"},
                      RoundTrip{"Tga4", FORMAT_TGA, Source::Palette4, 8, false, "a.tga"},
                      RoundTrip{"Tga1", FORMAT_TGA, Source::Palette1, 8, false, "a.tga"},
                      RoundTrip{"TgaGrey", FORMAT_TGA, Source::Grey8, 8, false, "a.tga"},
                      RoundTrip{"Pcx24", FORMAT_PCX, Source::True24, 24, false, "a.pcx"},
                      RoundTrip{"Pcx8", FORMAT_PCX, Source::Palette8, 8, false, "a.pcx"},
                      RoundTrip{"Pcx4", FORMAT_PCX, Source::Palette4, 4, false, "a.pcx"},
                      RoundTrip{"Pcx1", FORMAT_PCX, Source::Palette1, 1, false, "a.pcx"},
                      RoundTrip{"PcxGrey", FORMAT_PCX, Source::Grey8, 8, false, "a.pcx"}),
    [](const auto& info) { return std::string(info.param.name); });

// A stream that takes `room` bytes and then refuses every write.
class FullStream : public CxStream {
public:
    explicit FullStream(size_t room) : m_room(room) {}
    bool Close() override { return true; }
    size_t Read(void*, size_t, size_t) override { return 0; }
    size_t Write(const void*, size_t size, size_t count) override {
        // Only whole items are accepted: with 10 bytes of room and 4-byte items, 2 of 5 go through
        // and 2 bytes remain; a zero item size writes nothing.
        const size_t n = size ? std::min(count, m_room / size) : 0;
        m_room -= n * size;
        return n;
    }
    bool Seek(long, int) override { return false; }
    long Tell() override { return 0; }
    long Size() override { return 0; }
    bool Flush() override { return true; }
    bool Eof() override { return true; }
    int Error() override { return 0; }
    int GetC() override { return -1; }

private:
    size_t m_room;
};

class KitWriterFailures : public ::testing::TestWithParam<int> {};

TEST_P(KitWriterFailures, ShortWritesFailWithAText) {
    CxImage source;
    MakeSource(source, Source::Palette8);
    // Each room ends the write at a different point, from the first byte onward, for each of the
    // three formats.
    for (size_t room : {size_t(0), size_t(10), size_t(200), size_t(600)}) {
        FullStream stream(room);
        // Cleared first, so the check below sees only text set by this write.
        source.SetLastError("");
        EXPECT_FALSE(qv::WriteKitFormat(source, stream, GetParam())) << room;
        EXPECT_STRNE(source.LastError(), "") << room;
    }
}

TEST_P(KitWriterFailures, EmptyImageIsRefused) {
    CxImage empty;
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    EXPECT_FALSE(qvtest::WriteKitBytes(empty, buffer, size, GetParam()));
    EXPECT_EQ(buffer, nullptr);
    // An empty image fails with this exact text and no buffer is allocated.
    EXPECT_STREQ(empty.LastError(), "null image!!!");
}

// All three writers run both failure tests.
INSTANTIATE_TEST_SUITE_P(Kit, KitWriterFailures, ::testing::Values(FORMAT_BMP, FORMAT_TGA, FORMAT_PCX));

} // namespace
