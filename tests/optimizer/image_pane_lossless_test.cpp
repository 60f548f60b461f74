#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/encode.h"
#include "optimizer/image_pane.h"
#include "optimizer_fixtures.h"
#include "support/image_info_checks.h"
#include "support/png_decode.h"
#include "support/test_images.h"

// For the lossless targets the pane shows the bitmap it encoded instead of decoding the result:
// what it shows must be, byte for byte, what a decode of the encoded bytes gives, both as libpng
// reads them and as the kit's reader does (header, palette, pixels, information block), on the
// road that skips the decode and on the ones that still decode.
namespace {

using qvopt_test::RecordingSink;

struct Source {
    const char* name;
    int width, height;
    enum Kind { Photo, Grey, Alpha } kind;
    int dpi;
};

std::string WriteSource(const std::string& folder, const Source& s) {
    CxImage image(FORMAT_UNKNOWN);
    if (s.kind == Source::Grey)
        qvtest::MakeGreyRamp8(image, s.width, s.height);
    else
        qvtest::MakeGradient24(image, s.width, s.height);
    if (s.kind == Source::Alpha) {
        image.MakeAlphaPlane();
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x)
                image.SetAlphaAt(x, y, uint8_t(x * 7 + y));
    }
    image.SetResolution(s.dpi, s.dpi + 1);
    const std::string path = folder + "/" + s.name;
    EXPECT_TRUE(SaveToFile(image, path.c_str(), FORMAT_PNG));
    return path;
}

// The shown image against libpng's reading of the bytes and against the kit's decode of them.
void ExpectShownIsTheDecode(const CxImage& shown, const std::vector<uint8_t>& bytes) {
    const qvtest::PngDecoded png = qvtest::DecodePng(bytes);
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(int64_t(png.width), shown.Width());
    ASSERT_EQ(int64_t(png.height), shown.Height());
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(shown.Bpp(), png.colorType == 3 ? 8u : 24u);
    EXPECT_EQ(shown.HasAlpha(), png.colorType == 6);
    bool same = true;
    for (uint32_t row = 0; row < png.height && same; ++row)
        for (uint32_t x = 0; x < png.width && same; ++x) {
            const RGBQUAD c = shown.PixelColourAt(int32_t(x), int32_t(png.height - 1 - row));
            const uint8_t* p = png.Rgba(x, row);
            same = c.rgbRed == p[0] && c.rgbGreen == p[1] && c.rgbBlue == p[2];
            if (png.colorType == 3)
                same = same &&
                       shown.PixelIndexAt(int32_t(x), int32_t(png.height - 1 - row)) == png.Sample(x, row);
        }
    EXPECT_TRUE(same);

    CxImage decoded(FORMAT_UNKNOWN);
    ASSERT_TRUE(DecodeFromMemory(decoded, bytes.data(), int32_t(bytes.size()), FORMAT_PNG));
    ASSERT_EQ(decoded.GetDibSize(), shown.GetDibSize());
    EXPECT_EQ(std::memcmp(decoded.GetDib(), shown.GetDib(), decoded.GetDibSize()), 0);
    ASSERT_EQ(decoded.HasAlpha(), shown.HasAlpha());
    if (decoded.HasAlpha()) {
        EXPECT_EQ(
            std::memcmp(decoded.AlphaPlane(), shown.AlphaPlane(), size_t(decoded.Width()) * decoded.Height()),
            0);
    }
    qvtest::ExpectSameInfo(decoded.Info(), shown.Info());
}

TEST(ImagePaneLossless, WhatIsShownIsWhatADecodeOfTheResultGives) {
    const std::string folder = qvtest::MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    const Source sources[] = {
        {"photo.png", 301, 221, Source::Photo, 300}, // shown without a decode; odd sizes
        {"grey.png", 272, 242, Source::Grey, 96},    // an 8-bit source raised for the palette
        {"small.png", 60, 40, Source::Photo, 96},    // a palette the writer shortens: decoded
        {"alpha.png", 258, 256, Source::Alpha, 150}, // opacities: decoded
    };
    const struct {
        const char* name;
        bool trueColor, dither, resize;
    } targets[] = {
        {"PNG-24", true, false, false},         {"PNG-8", false, false, false},
        {"PNG-8 dithered", false, true, false}, {"PNG-24 resized", true, false, true},
        {"PNG-8 resized", false, true, true},
    };
    for (const Source& source : sources) {
        const std::string path = WriteSource(folder, source);
        for (const auto& target : targets) {
            SCOPED_TRACE(std::string(source.name) + " " + target.name);
            RecordingSink sink;
            qv::ImagePane pane(&sink);
            ASSERT_TRUE(pane.Load(path).ok());
            if (target.resize) pane.ResampleWorking(source.width - 7, source.height + 5, true);
            ASSERT_GT(
                pane.OptimizeImage(FORMAT_PNG, 60, target.dither, 200, nullptr, false, target.trueColor), 0u);
            ExpectShownIsTheDecode(pane.OptimizedImage(), sink.encoded);
            // The photograph's true colours are shown from the loaded pixels, with no frame more.
            if (source.kind == Source::Photo && source.width >= 300 && target.trueColor && !target.resize) {
                EXPECT_FALSE(pane.OptimizedImage().OwnsPixels());
            }
            // A second optimization starts from the same working image.
            if (target.resize) continue;
            ASSERT_GT(
                pane.OptimizeImage(FORMAT_PNG, 60, !target.dither, 256, nullptr, false, target.trueColor),
                0u);
            ExpectShownIsTheDecode(pane.OptimizedImage(), sink.encoded);
        }
    }
    qvtest::RemoveTree(folder);
}

} // namespace
