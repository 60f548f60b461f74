/*
 * Writes pictures with the kit's JP2 and JPC writers, then checks the output at three levels: the
 * container signature and code stream markers, the fields of the main header's COD segment, and
 * the decoded samples. Decoding goes straight through OpenJPEG, fed from memory by three stream
 * callbacks that share one read cursor. The other tests check that file size grows with quality,
 * that a read-only stream and an empty image fail with error text, and that the kit's own reader
 * loads back what was written.
 */
#include <gtest/gtest.h>
#include <openjpeg.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "imaging/codec_table.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/test_images.h"

// The kit's JP2 and JPC writers, checked by decoding their output with OpenJPEG directly and by
// reading the code stream's markers.

namespace {

// Read cursor shared by the three stream callbacks; it points at the bytes but does not own them,
// so the vector must outlive the decode.
struct Input {
    const std::vector<uint8_t>* bytes;
    size_t position = 0;
};

OPJ_SIZE_T ReadInput(void* buffer, OPJ_SIZE_T n, void* user) {
    auto* in = static_cast<Input*>(user);
    const size_t left = in->bytes->size() - in->position;
    // Returning OPJ_SIZE_T(-1) is how OpenJPEG's read callback reports end of stream; returning 0
    // here would not end the read.
    if (left == 0) return OPJ_SIZE_T(-1);
    n = std::min(n, left);
    std::memcpy(buffer, in->bytes->data() + in->position, n);
    in->position += n;
    return n;
}
// Clamps the cursor at the end of the data but still reports all n bytes as skipped.
OPJ_OFF_T SkipInput(OPJ_OFF_T n, void* user) {
    auto* in = static_cast<Input*>(user);
    in->position = size_t(std::min<int64_t>(int64_t(in->bytes->size()), int64_t(in->position) + n));
    return n;
}
OPJ_BOOL SeekInput(OPJ_OFF_T at, void* user) {
    auto* in = static_cast<Input*>(user);
    // Seeking to exactly size() is allowed and leaves nothing to read; negative or larger
    // positions fail.
    if (at < 0 || size_t(at) > in->bytes->size()) return OPJ_FALSE;
    in->position = size_t(at);
    return OPJ_TRUE;
}

struct ImageDeleter {
    void operator()(opj_image_t* i) const { opj_image_destroy(i); }
};
using OpjImage = std::unique_ptr<opj_image_t, ImageDeleter>;

// Header, decode and end-of-stream run in that order, and the && stops at the first that fails;
// the caller gets a null pointer on any failure.
OpjImage DecodeWithOpenJpeg(const std::vector<uint8_t>& bytes, OPJ_CODEC_FORMAT format) {
    Input in{&bytes};
    opj_stream_t* stream = opj_stream_create(4096, OPJ_TRUE);
    // No free function is passed, because the Input lives on this function's stack.
    opj_stream_set_user_data(stream, &in, nullptr);
    opj_stream_set_user_data_length(stream, bytes.size());
    opj_stream_set_read_function(stream, ReadInput);
    opj_stream_set_skip_function(stream, SkipInput);
    opj_stream_set_seek_function(stream, SeekInput);
    opj_codec_t* codec = opj_create_decompress(format);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_setup_decoder(codec, &parameters);
    opj_image_t* image = nullptr;
    bool ok = opj_read_header(stream, codec, &image) && opj_decode(codec, stream, image) &&
              opj_end_decompress(codec, stream);
    opj_destroy_codec(codec);
    opj_stream_destroy(stream);
    // opj_read_header may already have allocated the image when a later step fails, so it is
    // destroyed here rather than returned half-decoded.
    if (!ok) {
        opj_image_destroy(image);
        image = nullptr;
    }
    return OpjImage(image);
}

// The first marker segment `marker` of the code stream (its bytes after the length field).
std::vector<uint8_t> Segment(const std::vector<uint8_t>& bytes, size_t codeStream, uint16_t marker) {
    // Starts two bytes in to skip the SOC marker. Each segment is a 2-byte marker followed by a
    // 2-byte length that counts itself, so the contents run from i+4 to i+2+length. For example, a
    // COD length of 12 gives the 10 bytes checked below.
    for (size_t i = codeStream + 2; i + 4 <= bytes.size();) {
        const uint16_t m = uint16_t(bytes[i] << 8 | bytes[i + 1]);
        const size_t length = size_t(bytes[i + 2] << 8 | bytes[i + 3]);
        if (m == marker)
            return std::vector<uint8_t>(bytes.begin() + long(i + 4), bytes.begin() + long(i + 2 + length));
        if (m == 0xFF90) break; // first tile part: the main header is over
        i += 2 + length;
    }
    return {};
}

// components and resolutions are what the decoded image and the COD segment must show; they are
// not inputs to the writer.
struct WriterCase {
    const char* name;
    int format;
    int32_t width, height;
    uint32_t bits; // 24, or a palette depth
    bool grey, alpha;
    OPJ_UINT32 components;
    int resolutions;
    double meanError; // lossy at the quality byte's budget: how far the decoded samples may be off
};

std::ostream& operator<<(std::ostream& os, const WriterCase& c) {
    return os << c.name;
}

// The alpha value x*4+y wraps in uint8_t; for example, x=63, y=47 gives 299, stored as 43.
void Make(const WriterCase& c, CxImage& image) {
    if (c.grey)
        qvtest::MakeGreyRamp8(image, c.width, c.height);
    else if (c.bits == 24)
        qvtest::MakeGradient24(image, c.width, c.height);
    else
        qvtest::MakePaletteImage(image, c.width, c.height, c.bits);
    if (c.alpha) {
        image.MakeAlphaPlane();
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                image.SetAlphaAt(x, y, uint8_t(x * 4 + y));
    }
}

const WriterCase kCases[] = {
    {"jp2 rgb", FORMAT_JP2, 64, 48, 24, false, false, 3, 6, 8},
    {"jpc rgb", FORMAT_JPC, 64, 48, 24, false, false, 3, 6, 8},
    {"jp2 grey", FORMAT_JP2, 64, 48, 8, true, false, 1, 6, 4},
    {"jpc grey", FORMAT_JPC, 64, 48, 8, true, false, 1, 6, 4},
    // Sixteen unrelated colours in diagonal stripes: the hardest picture for the budget.
    {"jp2 palette as rgb", FORMAT_JP2, 64, 48, 4, false, false, 3, 6, 25},
    {"jp2 rgb with alpha", FORMAT_JP2, 64, 48, 24, false, true, 4, 6, 8},
    {"jpc small strip", FORMAT_JPC, 100, 12, 24, false, false, 3, 4, 8},
    {"jp2 one pixel", FORMAT_JP2, 1, 1, 24, false, false, 3, 1, 8},
};

class J2kKitWriter : public ::testing::TestWithParam<WriterCase> {};

TEST_P(J2kKitWriter, OpenJpegDecodesWhatWasWritten) {
    const WriterCase& c = GetParam();
    CxImage image;
    Make(c, image);
    // Quality 255 gives the largest byte budget, which the size check below relies on.
    image.SetQuality(255);
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(qvtest::WriteKitBytes(image, buffer, size, c.format)) << image.LastError();
    const std::vector<uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);

    // Container: a JP2 signature box, or the bare code stream.
    size_t codeStream = 0;
    if (c.format == FORMAT_JP2) {
        ASSERT_GE(bytes.size(), 12u);
        // The first 12 bytes are the signature box: length 12, type "jP  ", then the four
        // signature bytes.
        EXPECT_EQ(std::memcmp(bytes.data(), "\x00\x00\x00\x0CjP  \r\n\x87\n", 12), 0);
        // The code stream begins right after the "jp2c" box type. If no match is found, codeStream
        // stays 0 and the assertion below stops the test.
        for (size_t i = 0; i + 4 < bytes.size(); ++i)
            if (std::memcmp(&bytes[i], "jp2c", 4) == 0) {
                codeStream = i + 4;
                break;
            }
        ASSERT_NE(codeStream, 0u);
    }
    // A code stream must open with SOC (FF4F) and the file must close with EOC (FFD9).
    ASSERT_EQ(bytes[codeStream], 0xFF);
    ASSERT_EQ(bytes[codeStream + 1], 0x4F);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes[bytes.size() - 1], 0xD9);

    // Coding style: LRCP, one layer, the colour transform for RGB, resolutions - 1 levels,
    // 64 x 64 code blocks, reversible 5/3.
    const std::vector<uint8_t> cod = Segment(bytes, codeStream, 0xFF52);
    ASSERT_EQ(cod.size(), 10u);
    EXPECT_EQ(cod[0], 0);               // Scod
    EXPECT_EQ(cod[1], 0);               // LRCP
    EXPECT_EQ(cod[2] << 8 | cod[3], 1); // layers
    // The multiple component transform is on whenever there are at least three components,
    // including RGB with alpha.
    EXPECT_EQ(cod[4], c.components >= 3 ? 1 : 0);
    EXPECT_EQ(cod[5], c.resolutions - 1);
    EXPECT_EQ(cod[6], 4); // 2^(4+2) = 64
    EXPECT_EQ(cod[7], 4);
    EXPECT_EQ(cod[8], 0); // code-block style
    EXPECT_EQ(cod[9], 1); // 5/3

    // The quality byte's budget (quality x width x height / 600) bounds the size, give or take
    // the headers OpenJPEG does not count.
    const int64_t budget = int64_t(255) * c.width * c.height / 600;
    EXPECT_LE(int64_t(bytes.size()), budget + 400);

    OpjImage decoded = DecodeWithOpenJpeg(bytes, c.format == FORMAT_JP2 ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->numcomps, c.components);
    EXPECT_EQ(decoded->x1 - decoded->x0, OPJ_UINT32(c.width));
    EXPECT_EQ(decoded->y1 - decoded->y0, OPJ_UINT32(c.height));
    for (OPJ_UINT32 k = 0; k < decoded->numcomps; ++k) {
        EXPECT_EQ(decoded->comps[k].prec, 8u);
        EXPECT_EQ(decoded->comps[k].sgnd, 0u);
    }
    if (c.alpha && c.format == FORMAT_JP2) {
        EXPECT_NE(decoded->comps[3].alpha, 0);
    }

    double error = 0;
    for (int py = 0; py < c.height; ++py)
        for (int x = 0; x < c.width; ++x) {
            // Decoded row py is compared with kit row height - 1 - py, because the kit's rows run
            // bottom-up relative to the code stream's.
            const RGBQUAD want = image.PixelColourAt(x, c.height - 1 - py);
            const size_t i = size_t(py) * size_t(c.width) + size_t(x);
            if (c.components == 1) {
                // Grey pictures are compared by palette index, since the single component holds
                // the index value.
                error += std::abs(decoded->comps[0].data[i] - int(image.PixelIndexAt(x, c.height - 1 - py)));
            } else {
                error += std::abs(decoded->comps[0].data[i] - want.rgbRed) +
                         std::abs(decoded->comps[1].data[i] - want.rgbGreen) +
                         std::abs(decoded->comps[2].data[i] - want.rgbBlue);
            }
            if (c.alpha) error += std::abs(decoded->comps[3].data[i] - want.rgbReserved);
        }
    // The mean is taken over every sample, alpha included; for example, 64 x 48 x 4 = 12288
    // samples for the alpha case.
    EXPECT_LT(error / (double(c.width) * c.height * c.components), c.meanError);
}

INSTANTIATE_TEST_SUITE_P(Images, J2kKitWriter, ::testing::ValuesIn(kCases));

TEST(J2kKitWriterBudget, HigherQualityGivesMoreBytes) {
    CxImage image;
    qvtest::MakeGradient24(image, 96, 80);
    std::vector<int32_t> sizes;
    // The three sizes must rise strictly; equal sizes at two qualities fail the test.
    for (uint8_t q : {20, 80, 255}) {
        image.SetQuality(q);
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(qvtest::WriteKitBytes(image, buffer, size, FORMAT_JPC)) << image.LastError();
        std::free(buffer);
        sizes.push_back(size);
    }
    EXPECT_LT(sizes[0], sizes[1]);
    EXPECT_LT(sizes[1], sizes[2]);
}

TEST(J2kKitWriterFailure, UnwritableStreamAndEmptyImageFailWithText) {
    CxImage image;
    qvtest::MakeGradient24(image, 40, 40);
    const uint8_t readOnly[16] = {};
    for (int format : {FORMAT_JP2, FORMAT_JPC}) {
        // A memory stream built over const bytes takes no writes, so writing must fail and leave
        // an error.
        CxMemoryStream stream(readOnly, sizeof(readOnly));
        EXPECT_FALSE(qv::WriteKitFormat(image, stream, format));
        EXPECT_STRNE(image.LastError(), "");
        CxImage empty;
        CxMemoryStream sink;
        EXPECT_FALSE(qv::WriteKitFormat(empty, sink, format));
        // An empty image fails with this exact text whatever the stream.
        EXPECT_STREQ(empty.LastError(), "null image!!!");
    }
}

TEST(J2kKitWriterRoundTrip, OwnReaderLoadsWhatWasWritten) {
    CxImage grey;
    qvtest::MakeGreyRamp8(grey, 50, 40);
    for (int format : {FORMAT_JP2, FORMAT_JPC}) {
        uint8_t* buffer = nullptr;
        int32_t size = 0;
        ASSERT_TRUE(qvtest::WriteKitBytes(grey, buffer, size, format));
        CxImage back;
        EXPECT_TRUE(DecodeFromMemory(back, buffer, size, FORMAT_UNKNOWN)) << back.LastError();
        std::free(buffer);
        EXPECT_EQ(back.Bpp(), 8u);
        EXPECT_TRUE(back.HasGreyPalette());
        EXPECT_EQ(back.Width(), 50);
        // A bare code stream is detected as FORMAT_J2K, not FORMAT_JPC, when the reader is given
        // FORMAT_UNKNOWN.
        EXPECT_EQ(back.ImageType(), format == FORMAT_JP2 ? FORMAT_JP2 : FORMAT_J2K);
    }
}

} // namespace
