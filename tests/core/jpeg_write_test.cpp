/*
 * Encodes small generated bitmaps to JPEG with EncodeToStream into a recording stream, then
 * decodes the bytes with qvtest::DecodeJpeg. The tests check the header fields, colour space,
 * channel and row order, and first quantisation entry against the image's size, quality and
 * resolution. Each case builds its own CxImage and stream. The image's last-error text is the only
 * thing read back from the encoder besides the bytes. The stream also logs the size of each write,
 * so the writer's buffering and its response to short writes are checked without decoding.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

#include "core/color_depth.h"
#include "core/encode.h"
#include "support/jpeg_decode.h"
#include "support/recording_stream.h"
#include "support/test_images.h"

namespace {

// Only expects the encode to succeed and decodes whatever the stream holds, so a failed encode
// shows up again as a decode failure at the caller's ASSERT on d.ok.
qvtest::DecodedJpeg EncodeAndDecode(CxImage& image, qvtest::RecordingStream& stream) {
    EXPECT_TRUE(EncodeToStream(image, stream, FORMAT_JPEG)) << image.LastError();
    return qvtest::DecodeJpeg(stream.Buffer(), size_t(stream.Size()));
}

TEST(JpegWriter, HeaderFieldsFollowTheImage) {
    struct Case {
        int width, height;
        uint8_t quality;
        int dpi;
        // Worked entries: quality 60 scales by 200 - 120 = 80 percent, 16 * 80 / 100 = 12.8, which
        // rounds to 13. Quality 10 scales by 5000 / 10 = 500 percent, giving 80. Quality 100
        // scales to 0, and libjpeg raises that to its minimum of 1.
        int firstLumaQuant;
    };
    // libjpeg's standard table scaled: 16 * (200 - 2q) / 100 for q >= 50, 16 * 5000/q / 100 below.
    const Case cases[] = {
        {40, 30, 60, 300, 13}, {1, 1, 75, 96, 8}, {17, 3, 100, 72, 1}, {5, 9, 10, 70000, 80}};
    for (const Case& c : cases) {
        CxImage image;
        qvtest::MakeGradient24(image, c.width, c.height);
        image.SetQuality(c.quality);
        image.SetResolution(c.dpi, c.dpi);
        qvtest::RecordingStream stream;
        auto d = EncodeAndDecode(image, stream);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.width, c.width);
        EXPECT_EQ(d.height, c.height);
        EXPECT_EQ(d.components, 3);
        EXPECT_EQ(d.colorSpace, JCS_YCbCr);
        EXPECT_FALSE(d.progressive);
        EXPECT_EQ(d.firstLumaQuant, c.firstLumaQuant) << int(c.quality);
        // JFIF density unit 1 means dots per inch, so the resolution set on the image lands in the
        // two density fields.
        EXPECT_EQ(d.densityUnit, 1);
        // The 16-bit fields saturate: 70000 dpi is written as 65535, not as its low bits.
        EXPECT_EQ(d.xDensity, std::min(c.dpi, 0xFFFF));
        EXPECT_EQ(d.yDensity, std::min(c.dpi, 0xFFFF));
    }
}

// Neither quality nor resolution is set, so these values are the image's defaults: quality 75
// scales the first luma entry 16 to 16 * 50 / 100 = 8.
TEST(JpegWriter, NewImageDefaultsToQuality75At96Dpi) {
    CxImage image;
    qvtest::MakeGradient24(image, 8, 8);
    qvtest::RecordingStream stream;
    auto d = EncodeAndDecode(image, stream);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.firstLumaQuant, 8);
    EXPECT_EQ(d.xDensity, 96);
}

TEST(JpegWriter, TopRowFirstInRedGreenBlueOrder) {
    // Top half pure red, bottom half pure blue: a swapped channel order or row order shows.
    CxImage image;
    ASSERT_TRUE(image.Create(16, 16, 24, FORMAT_BMP));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            WritePixelColour(image, x, y, y >= 8 ? MakeRgbQuad(255, 0, 0) : MakeRgbQuad(0, 0, 255), false);
    image.SetQuality(95);
    qvtest::RecordingStream stream;
    auto d = EncodeAndDecode(image, stream);
    ASSERT_TRUE(d.ok);
    // Samples column 8 of decoded rows 2 and 13, well inside each half, so blur across the edge at
    // row 8 cannot reach them. The pixels are three bytes each, row after row.
    const uint8_t* top = &d.pixels[(2 * 16 + 8) * 3];
    const uint8_t* bottom = &d.pixels[(13 * 16 + 8) * 3];
    EXPECT_GT(top[0], 200);
    EXPECT_LT(top[2], 50);
    EXPECT_LT(bottom[0], 50);
    EXPECT_GT(bottom[2], 200);
}

TEST(JpegWriter, GreyRampPaletteGivesOneComponentOfTheIndices) {
    for (uint32_t bits : {8u, 4u, 1u}) {
        CxImage image;
        ASSERT_TRUE(image.Create(16, 8, bits, FORMAT_BMP));
        // The palette becomes a grey ramp where entry i has level i, so the single component
        // written equals the index: 0 on the left half, n - 1 on the right.
        const uint32_t n = image.ColorsUsed();
        for (uint32_t i = 0; i < n; ++i)
            image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                image.SetPixelIndexAt(x, y, uint8_t(x < 8 ? 0 : n - 1));
        image.SetQuality(100);
        qvtest::RecordingStream stream;
        auto d = EncodeAndDecode(image, stream);
        ASSERT_TRUE(d.ok) << bits;
        EXPECT_EQ(d.components, 1);
        EXPECT_EQ(d.colorSpace, JCS_GRAYSCALE);
        // A tolerance of 2 absorbs the lossy round trip, which is not exact even at quality 100.
        EXPECT_NEAR(d.pixels[0], 0, 2) << bits;
        EXPECT_NEAR(d.pixels[15], int(n - 1), 2) << bits;
    }
}

TEST(JpegWriter, ColorPaletteIsRefusedBeforeAnyByte) {
    CxImage image;
    qvtest::MakePaletteImage(image, 8, 8, 8);
    qvtest::RecordingStream stream;
    EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_JPEG));
    EXPECT_STREQ(image.LastError(), "JPEG can save only RGB or GreyScale images");
    // An empty write log shows the palette check fails before any byte reaches the stream.
    EXPECT_TRUE(stream.Writes().empty());
}

TEST(JpegWriter, WritesWholeBuffersThenOneShorterWrite) {
    CxImage small;
    qvtest::MakeGradient24(small, 8, 8);
    qvtest::RecordingStream one;
    ASSERT_TRUE(EncodeToStream(small, one, FORMAT_JPEG));
    // An 8x8 image fits in one buffer, so the whole file goes out in a single final write shorter
    // than 4096 bytes.
    ASSERT_EQ(one.Writes().size(), 1u);
    EXPECT_LT(one.Writes()[0], 4096u);

    CxImage large;
    qvtest::MakeGradient24(large, 300, 200);
    large.SetQuality(100);
    qvtest::RecordingStream many;
    ASSERT_TRUE(EncodeToStream(large, many, FORMAT_JPEG));
    const auto& w = many.Writes();
    ASSERT_GT(w.size(), 1u);
    // Every write but the last is one full 4096-byte buffer, and the size check ties the logged
    // writes to the stream's total.
    for (size_t i = 0; i + 1 < w.size(); ++i)
        EXPECT_EQ(w[i], 4096u);
    EXPECT_LE(w.back(), 4096u);
    EXPECT_EQ(size_t(many.Size()), 4096 * (w.size() - 1) + w.back());
}

TEST(JpegWriter, ShortWritesFailWithTheLibraryMessage) {
    struct Case {
        int width, height;
        size_t goodWrites;
        size_t shortBy;
    };
    // A short full buffer, a short last write, and a last write that takes nothing.
    const Case cases[] = {{300, 200, 0, 1}, {8, 8, 0, 1}, {8, 8, 0, 100000}, {300, 200, 1, 4096}};
    for (const Case& c : cases) {
        CxImage image;
        qvtest::MakeGradient24(image, c.width, c.height);
        image.SetQuality(100);
        qvtest::RecordingStream stream;
        stream.FailAfter(c.goodWrites, c.shortBy);
        // Clears the error text so the message checked below can only have been set by this
        // encode.
        image.SetLastError("");
        EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_JPEG));
        // This is libjpeg's standard text for a failed write (JERR_FILE_WRITE), and it reaches the
        // image's last error for short full buffers and short final writes alike.
        EXPECT_STREQ(image.LastError(), "Output file write error --- out of disk space?");
    }
}

} // namespace
