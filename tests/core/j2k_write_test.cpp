/*
 * Tests the JPEG 2000 writer. It checks the main-header segments (SIZ, COD, QCD, and no COM or
 * COC) for several shapes, and that samples are handed over top row first, with RGB as components
 * 0..2. It checks the byte budget quality × width × height / 600 + 2 and its raise to the smallest
 * possible stream when that does not fit. It also covers the refusals of palette and empty images,
 * a failing final write, and an image large enough that the budget product passes 2^31.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/color_depth.h"
#include "core/encode.h"
#include "core/j2k_quality.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/j2k_decode.h"
#include "support/test_images.h"

namespace {

using qvtest::FindSegment;
using qvtest::J2kMainHeader;

std::vector<uint8_t> StreamBytes(CxMemoryStream& s) {
    return {s.Buffer(), s.Buffer() + s.Size()};
}

// The product is formed in 64 bits so it cannot wrap. For example 255 × 640 × 480 / 600 = 130560
// bytes.
int64_t Budget(int quality, int32_t width, int32_t height) {
    return int64_t(quality) * width * height / 600;
}

// Deterministic noise, the hardest content for a byte budget.
void MakeNoise(CxImage& image, int32_t width, int32_t height, bool grey) {
    // An identity grey palette makes each index equal its grey level.
    image.Create(width, height, grey ? 8 : 24, FORMAT_BMP);
    if (grey)
        for (uint32_t i = 0; i < 256; ++i)
            image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    uint32_t state = 12345;
    // A linear congruential step, returning bits 16..23 of the state.
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return uint8_t(state >> 16);
    };
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            if (grey)
                image.SetPixelIndexAt(x, y, next());
            else
                WritePixelColour(image, x, y, MakeRgbQuad(next(), next(), next()), false);
        }
}

// The samples the writer must hand over: grey indices or red, green, blue, top row first.
std::vector<std::vector<int32_t>> ExpectedSamples(const CxImage& image) {
    // Any image with a palette counts as grey here. Memory rows are bottom-up, so walking y from
    // Height() - 1 down to 0 yields the top picture row first.
    const bool grey = image.ColorsUsed() != 0;
    std::vector<std::vector<int32_t>> comps(grey ? 1 : 3);
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            if (grey) {
                comps[0].push_back(image.PixelIndexAt(x, y));
            } else {
                const RGBQUAD c = image.PixelColourAt(x, y);
                comps[0].push_back(c.rgbRed);
                comps[1].push_back(c.rgbGreen);
                comps[2].push_back(c.rgbBlue);
            }
        }
    return comps;
}

// Each byte holds an exponent shifted left by three. Sqcd 0x40 means two guard bits and no
// quantisation. Every resolution past the first adds three bytes, 9, 9 and 10, so 6 resolutions
// give 1 + 3 × 5 = 16 bytes.
std::vector<uint8_t> ExpectedQcd(int resolutions) {
    std::vector<uint8_t> qcd{0x40, 8 << 3}; // no quantisation, two guard bits; low-low band
    for (int r = 1; r < resolutions; ++r)
        qcd.insert(qcd.end(), {9 << 3, 9 << 3, 10 << 3});
    return qcd;
}

struct MarkerCase {
    int32_t width, height;
    bool grey;
    // The expected counts fit min(6, 1 + floor(log2(shorter side))). For example 32 gives 6, 31
    // gives 5 and 7 gives 3.
    int resolutions;
};

class J2kMarkers : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(J2kMarkers, MainHeaderCarriesTheCodingParameters) {
    const MarkerCase c = GetParam();
    CxImage image;
    if (c.grey)
        qvtest::MakeGreyRamp8(image, c.width, c.height);
    else
        qvtest::MakeGradient24(image, c.width, c.height);
    image.SetQuality(255);
    CxMemoryStream stream;
    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K)) << image.LastError();
    const std::vector<uint8_t> bytes = StreamBytes(stream);
    // Quality 255 makes the budget generous, and the stream must still stay within it.
    ASSERT_LE(int64_t(bytes.size()), Budget(255, c.width, c.height) + 2);
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9); // EOC

    const auto header = J2kMainHeader(bytes);
    ASSERT_GE(header.size(), 4u);
    // Entry 0 of the parsed header is SOC, so SIZ must be entry 1.
    EXPECT_EQ(header[1].marker, 0xFF51) << "SIZ follows SOC";
    EXPECT_EQ(FindSegment(header, 0xFF64), nullptr) << "no comment segment";
    EXPECT_EQ(FindSegment(header, 0xFF53), nullptr) << "no per-component coding style";

    const auto* siz = FindSegment(header, 0xFF51);
    ASSERT_NE(siz, nullptr);
    const int components = c.grey ? 1 : 3;
    // Rsiz (2 bytes), eight 4-byte sizes and offsets, and Csiz (2 bytes) make 36. Each component
    // adds 3 bytes.
    ASSERT_EQ(siz->body.size(), 36u + 3 * components);
    const uint8_t* s = siz->body.data();
    EXPECT_EQ(qvtest::BigEndianBytes(s, 2), 0u);                        // Rsiz
    EXPECT_EQ(qvtest::BigEndianBytes(s + 2, 4), uint32_t(c.width));     // Xsiz
    EXPECT_EQ(qvtest::BigEndianBytes(s + 6, 4), uint32_t(c.height));    // Ysiz
    EXPECT_EQ(qvtest::BigEndianBytes(s + 10, 4), 0u);                   // XOsiz
    EXPECT_EQ(qvtest::BigEndianBytes(s + 14, 4), 0u);                   // YOsiz
    EXPECT_EQ(qvtest::BigEndianBytes(s + 18, 4), uint32_t(c.width));    // XTsiz: one tile
    EXPECT_EQ(qvtest::BigEndianBytes(s + 22, 4), uint32_t(c.height));   // YTsiz
    EXPECT_EQ(qvtest::BigEndianBytes(s + 26, 8), 0u);                   // tile origin
    EXPECT_EQ(qvtest::BigEndianBytes(s + 34, 2), uint32_t(components)); // Csiz
    for (int i = 0; i < components; ++i) {
        // Ssiz 0x07 is precision minus one with the sign bit clear, so 8 bits unsigned. The two
        // bytes of 1 mean no subsampling.
        EXPECT_EQ(s[36 + 3 * i], 0x07) << "8 bits unsigned";
        EXPECT_EQ(s[37 + 3 * i], 1);
        EXPECT_EQ(s[38 + 3 * i], 1);
    }

    const auto* cod = FindSegment(header, 0xFF52);
    ASSERT_NE(cod, nullptr);
    // Scod 0, progression 0, one layer, colour transform on for RGB only, and resolutions minus
    // one decomposition levels. Code-block exponents 4 give 64 × 64 blocks, with block style 0 and
    // transform 1.
    const std::vector<uint8_t> expectedCod{
        0x00, 0x00, 0x00, 0x01, uint8_t(c.grey ? 0 : 1), uint8_t(c.resolutions - 1), 0x04, 0x04, 0x00, 0x01};
    EXPECT_EQ(cod->body, expectedCod);

    const auto* qcd = FindSegment(header, 0xFF5C);
    ASSERT_NE(qcd, nullptr);
    EXPECT_EQ(qcd->body, ExpectedQcd(c.resolutions));

    const qvtest::J2kDecoded decoded = qvtest::DecodeJ2k(bytes);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, uint32_t(c.width));
    EXPECT_EQ(decoded.height, uint32_t(c.height));
    EXPECT_EQ(decoded.components.size(), size_t(components));
}

INSTANTIATE_TEST_SUITE_P(Shapes, J2kMarkers,
                         ::testing::Values(MarkerCase{640, 480, false, 6}, MarkerCase{640, 480, true, 6},
                                           MarkerCase{32, 32, false, 6}, MarkerCase{20, 100, false, 5},
                                           MarkerCase{100, 24, true, 5}, MarkerCase{31, 31, true, 5},
                                           MarkerCase{7, 300, false, 3}));

// Pixels come out where they went in: red, green and blue as components 0, 1, 2, top row first.
TEST(J2kWriter, HandsOverRgbTopRowFirst) {
    CxImage image;
    image.Create(64, 64, 24, FORMAT_BMP);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            WritePixelColour(image, x, y, y >= 32 ? MakeRgbQuad(200, 40, 10) : MakeRgbQuad(20, 90, 230),
                             false);
    image.SetQuality(255);
    CxMemoryStream stream;
    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K)) << image.LastError();
    const qvtest::J2kDecoded d = qvtest::DecodeJ2k(StreamBytes(stream));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.components.size(), 3u);
    // Top picture rows are memory rows 32..63.
    EXPECT_NEAR(d.At(0, 10, 5), 200, 6);
    EXPECT_NEAR(d.At(1, 10, 5), 40, 6);
    EXPECT_NEAR(d.At(2, 10, 5), 10, 6);
    EXPECT_NEAR(d.At(0, 50, 60), 20, 6);
    EXPECT_NEAR(d.At(1, 50, 60), 90, 6);
    EXPECT_NEAR(d.At(2, 50, 60), 230, 6);
}

TEST(J2kWriter, GreyRampGivesItsIndicesAsOneComponent) {
    CxImage image;
    qvtest::MakeGreyRamp8(image, 48, 40);
    image.SetQuality(255);
    CxMemoryStream stream;
    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K)) << image.LastError();
    const qvtest::J2kDecoded d = qvtest::DecodeJ2k(StreamBytes(stream));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.components.size(), 1u);
    const auto expected = ExpectedSamples(image);
    // More than 90% of grey samples must come back within 8 levels, which allows for lossy coding
    // at this budget.
    int close = 0;
    for (size_t i = 0; i < expected[0].size(); ++i)
        close += std::abs(expected[0][i] - d.components[0][i]) <= 8;
    EXPECT_GT(close, int(expected[0].size()) * 9 / 10);
}

// Every image is written: within budget + 2 bytes when its smallest code stream fits there, and
// otherwise with the budget raised to that smallest stream.
TEST(J2kWriter, SizeSweepKeepsTheBudget) {
    const std::vector<std::pair<int32_t, int32_t>> sizes{
        {1, 1},   {2, 2},   {7, 5},     {16, 16},  {20, 100},  {31, 31},  {32, 32},
        {33, 47}, {64, 64}, {100, 100}, {24, 300}, {257, 129}, {320, 240}};
    const std::vector<int> qualities{3, 16, 39, 64, 98, 154, 255};
    // The counts at the end show that both branches, fitting the budget and raising it, were
    // actually taken.
    int withinBudget = 0;
    int raised = 0;
    for (const auto& [w, h] : sizes)
        for (int grey = 0; grey < 2; ++grey)
            for (int noise = 0; noise < 2; ++noise) {
                CxImage image;
                if (noise)
                    MakeNoise(image, w, h, grey);
                else if (grey)
                    qvtest::MakeGreyRamp8(image, w, h);
                else
                    qvtest::MakeGradient24(image, w, h);
                // The smallest stream depends only on the samples, so it is computed once per
                // image for all qualities.
                const int64_t smallest =
                    qvtest::SmallestJ2kLength(uint32_t(w), uint32_t(h), ExpectedSamples(image));
                ASSERT_GT(smallest, 0);
                for (int q : qualities) {
                    const std::string label = std::to_string(w) + "x" + std::to_string(h) +
                                              (grey ? " grey" : " rgb") + (noise ? " noise" : " gradient") +
                                              " q" + std::to_string(q);
                    image.SetQuality(uint8_t(q));
                    // Clearing the error text makes any failure message come from this encode.
                    image.SetLastError("");
                    CxMemoryStream stream;
                    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K))
                        << label << ": " << image.LastError();
                    const int64_t limit = Budget(q, w, h) + 2;
                    if (smallest <= limit) {
                        ++withinBudget;
                        EXPECT_LE(stream.Size(), limit) << label;
                    } else {
                        ++raised;
                        EXPECT_LE(stream.Size(), smallest) << label << ": more than the smallest stream";
                    }
                    EXPECT_EQ(qvtest::J2kMainHeader(StreamBytes(stream)).empty(), false) << label;
                    const qvtest::J2kDecoded decoded = qvtest::DecodeJ2k(StreamBytes(stream));
                    EXPECT_TRUE(decoded.ok) << label;
                    EXPECT_EQ(decoded.width, uint32_t(w)) << label;
                    EXPECT_EQ(decoded.height, uint32_t(h)) << label;
                }
            }
    EXPECT_GT(withinBudget, 100);
    EXPECT_GT(raised, 20);
}

// 50 bytes hold not even the headers: the budget is raised to the smallest code stream.
TEST(J2kWriter, TinyBudgetIsRaisedToTheSmallestStream) {
    // At quality 3 the budget is 3 × 10000 / 600 = 50, so the limit is 52 bytes.
    CxImage image;
    qvtest::MakeGradient24(image, 100, 100);
    image.SetQuality(3);
    const int64_t smallest = qvtest::SmallestJ2kLength(100, 100, ExpectedSamples(image));
    ASSERT_GT(smallest, Budget(3, 100, 100) + 2);
    CxMemoryStream stream;
    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K)) << image.LastError();
    EXPECT_LE(stream.Size(), smallest);
    const qvtest::J2kDecoded decoded = qvtest::DecodeJ2k(StreamBytes(stream));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 100u);
    EXPECT_EQ(decoded.height, 100u);

    // Size starts at -1 so the test sees that EncodeToMemory wrote it. It must match the stream
    // path's length.
    uint8_t* buffer = nullptr;
    int32_t size = -1;
    ASSERT_TRUE(EncodeToMemory(image, buffer, size, FORMAT_J2K));
    EXPECT_EQ(int64_t(size), int64_t(stream.Size()));
    std::free(buffer);
}

struct SmallCase {
    int32_t width, height;
};

class J2kSmallImages : public ::testing::TestWithParam<SmallCase> {};

// Small images at the lowest and the default quality, grey and colour: each is written and
// OpenJPEG decodes it at its size; where the budget holds the smallest stream, it is kept.
TEST_P(J2kSmallImages, AreWrittenAtTheirSize) {
    const SmallCase c = GetParam();
    for (int grey = 0; grey < 2; ++grey)
        for (int level : {1, 60}) {
            // Levels 1 and 60 map to quality bytes 3 and 64.
            const int quality = MapJ2KQuality(level);
            const std::string label = std::to_string(c.width) + "x" + std::to_string(c.height) +
                                      (grey ? " grey" : " rgb") + " level " + std::to_string(level);
            CxImage image;
            if (grey)
                qvtest::MakeGreyRamp8(image, c.width, c.height);
            else
                qvtest::MakeGradient24(image, c.width, c.height);
            image.SetQuality(uint8_t(quality));
            CxMemoryStream stream;
            ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K)) << label << ": " << image.LastError();
            const int64_t smallest =
                qvtest::SmallestJ2kLength(uint32_t(c.width), uint32_t(c.height), ExpectedSamples(image));
            // The allowed size is the larger of budget + 2 and the smallest stream, covering both
            // the kept and the raised budget.
            EXPECT_LE(stream.Size(), std::max(Budget(quality, c.width, c.height) + 2, smallest)) << label;
            const qvtest::J2kDecoded decoded = qvtest::DecodeJ2k(StreamBytes(stream));
            ASSERT_TRUE(decoded.ok) << label;
            EXPECT_EQ(decoded.width, uint32_t(c.width)) << label;
            EXPECT_EQ(decoded.height, uint32_t(c.height)) << label;
            EXPECT_EQ(decoded.components.size(), grey ? 1u : 3u) << label;
        }
}

INSTANTIATE_TEST_SUITE_P(Sizes, J2kSmallImages,
                         ::testing::Values(SmallCase{1, 1}, SmallCase{2, 2}, SmallCase{16, 16},
                                           SmallCase{33, 3}, SmallCase{3, 33}, SmallCase{39, 39},
                                           SmallCase{40, 40}));

// Palette images of 1, 4 and 8 bits are each refused with the same message, and nothing reaches
// the stream.
TEST(J2kWriter, RefusesAColorPalette) {
    for (uint32_t bits : {1u, 4u, 8u}) {
        CxImage image;
        qvtest::MakePaletteImage(image, 40, 40, bits);
        image.SetQuality(255);
        CxMemoryStream stream;
        EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_J2K)) << bits;
        EXPECT_STREQ(image.LastError(), "J2K can save only RGB or GrayScale images");
        EXPECT_EQ(stream.Size(), 0);
    }
}

TEST(J2kWriter, RefusesAnEmptyImage) {
    CxImage image;
    CxMemoryStream stream;
    EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_J2K));
    EXPECT_STREQ(image.LastError(), "null image!!!");
}

// A stream that takes nothing: the failure is reported, not passed over.
class RefusingStream : public CxMemoryStream {
public:
    // Reports zero items written for every call, so the encoder's final write fails.
    size_t Write(const void*, size_t, size_t) override { return 0; }
};

TEST(J2kWriter, FailedFinalWriteIsAFailure) {
    CxImage image;
    qvtest::MakeGradient24(image, 64, 64);
    image.SetQuality(255);
    RefusingStream stream;
    EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_J2K));
    EXPECT_STREQ(image.LastError(), "J2K failed to encode image");
}

// quality × width × height passes 2^31 here; the budget must not wrap.
TEST(J2kWriter, LargeImageKeepsItsBudget) {
    // 255 × 3000 × 3000 = 2,295,000,000, which is above 2^31. In 64 bits the budget comes to
    // 3,825,000 bytes.
    CxImage image;
    image.Create(3000, 3000, 8, FORMAT_BMP);
    for (uint32_t i = 0; i < 256; ++i)
        image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    image.SetQuality(255);
    CxMemoryStream stream;
    ASSERT_TRUE(EncodeToStream(image, stream, FORMAT_J2K)) << image.LastError();
    EXPECT_LE(stream.Size(), Budget(255, 3000, 3000) + 2);
    const qvtest::J2kDecoded d = qvtest::DecodeJ2k(StreamBytes(stream));
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 3000u);
}

} // namespace
