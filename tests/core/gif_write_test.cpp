// Palette images written as GIF and read back with giflib and a plain walk over the blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "imaging/ximage.h"
#include "support/gif_encode.h"

namespace {

using qvtest::GifDecoded;
using qvtest::GifRawLayout;

// Deterministic pixels with runs of varied length, so every coder meets runs and changes.
std::vector<uint8_t> RunPattern(size_t count, uint32_t colors, uint32_t seed) {
    // Fills exactly count pixels by drawing a colour and a run length, then repeating the colour.
    // The seed goes through a multiplicative hash plus one, so seed 0 still starts from a nonzero
    // state.
    std::vector<uint8_t> pixels;
    uint32_t state = seed * 2654435761u + 1;
    // A linear congruential step. Dropping the low 8 bits avoids the short cycles of the low bits.
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return state >> 8;
    };
    while (pixels.size() < count) {
        const uint32_t value = next() % colors;
        // Each call to next() draws afresh. When the selector draw is a multiple of 4, the run is
        // long (1..300); otherwise it is short (1..4).
        const uint32_t length = 1 + (next() % 4 == 0 ? next() % 300 : next() % 4);
        // The loop stops at count, so the final run is cut short and the result never overshoots.
        for (uint32_t i = 0; i < length && pixels.size() < count; ++i)
            pixels.push_back(uint8_t(value));
    }
    return pixels;
}

struct RoundTripCase {
    uint32_t bits;
    int32_t codec;
    int32_t width;
    int32_t height;
    int32_t transparent;
    int32_t delay;
    int32_t xOffset;
    int32_t yOffset;
};

// Builds the gtest name from depth, codec, size and transparency. Each instantiated case differs
// in at least one of these, as gtest requires unique names.
std::string CaseName(const testing::TestParamInfo<RoundTripCase>& info) {
    const RoundTripCase& c = info.param;
    return "bits" + std::to_string(c.bits) + "_codec" + std::to_string(c.codec) + "_" +
           std::to_string(c.width) + "x" + std::to_string(c.height) +
           (c.transparent >= 0 ? "_transparent" : "");
}

class GifRoundTrip : public testing::TestWithParam<RoundTripCase> {};

TEST_P(GifRoundTrip, GiflibGivesBackEveryFieldAndIndex) {
    const RoundTripCase c = GetParam();
    CxImage image;
    // Adding the codec to the seed gives same-size cases different pixels. The colour count is
    // 2^bits.
    const std::vector<uint8_t> pixels =
        RunPattern(size_t(c.width) * size_t(c.height), 1u << c.bits, uint32_t(c.width * 31 + c.codec));
    qvtest::MakeIndexedImage(image, c.width, c.height, c.bits, pixels);
    image.Info().codecOption = c.codec;
    image.Info().transparentIndex = c.transparent;
    image.Info().frameDelay = c.delay;
    image.Info().xOffset = c.xOffset;
    image.Info().yOffset = c.yOffset;

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes)) << image.LastError();

    GifDecoded decoded;
    std::string error;
    ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.screenWidth, c.width);
    EXPECT_EQ(decoded.screenHeight, c.height);
    // The global table must hold exactly 2^bits entries, each equal to the palette colour.
    ASSERT_EQ(decoded.globalColors.size(), size_t(1) << c.bits);
    for (uint32_t i = 0; i < (1u << c.bits); ++i) {
        const RGBQUAD p = image.PaletteColourAt(i);
        EXPECT_EQ(decoded.globalColors[i], (qvtest::GifRgb{p.rgbRed, p.rgbGreen, p.rgbBlue}))
            << "entry " << i;
    }
    ASSERT_EQ(decoded.frames.size(), 1u);
    const qvtest::GifDecodedFrame& frame = decoded.frames[0];
    EXPECT_EQ(frame.left, c.xOffset);
    EXPECT_EQ(frame.top, c.yOffset);
    EXPECT_EQ(frame.width, c.width);
    EXPECT_EQ(frame.height, c.height);
    EXPECT_FALSE(frame.interlaced);
    EXPECT_TRUE(frame.localColors.empty());
    // A control extension is expected even when transparent is -1 and delay is 0.
    EXPECT_TRUE(frame.hasControl);
    EXPECT_EQ(frame.transparentIndex, c.transparent);
    // Only the low 16 bits of the delay survive. For example 70000 becomes 70000 - 65536 = 4464.
    EXPECT_EQ(frame.delay, c.delay & 0xFFFF);
    EXPECT_EQ(frame.disposal, 0);
    EXPECT_EQ(frame.indices, pixels);

    GifRawLayout layout;
    ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
    EXPECT_STREQ(layout.signature, "GIF89a");
    // The low three bits n of the packed byte give 2^(n+1) table entries (0 gives 2, 3 gives 16, 7
    // gives 256), and the top bit flags a global table.
    const uint8_t screenByte = c.bits == 1 ? 0x80 : c.bits == 4 ? 0xE3 : 0xE7;
    EXPECT_EQ(layout.screen[4], screenByte);
    EXPECT_EQ(layout.screen[5], 0);
    EXPECT_EQ(layout.screen[6], 0);
    EXPECT_EQ(layout.commentCount, 0u);
    ASSERT_EQ(layout.controlBlocks.size(), 1u);
    ASSERT_EQ(layout.images.size(), 1u);
    // A zero packed byte means no local table and no interlacing, matching the giflib result
    // above.
    EXPECT_EQ(layout.images[0].descriptor[8], 0x00);
    // GIF's minimum LZW code size is 2, so 1-bit images use 2 rather than 1.
    EXPECT_EQ(layout.images[0].codeSize, c.bits == 1 ? 2 : int(c.bits));
    // Codecs 1 and 2 are expected to fill sub-blocks to 254 bytes, and every other codec to 255.
    // Every sub-block but the last must be full, and the last may be shorter.
    const size_t blockMax = (c.codec == 1 || c.codec == 2) ? 254 : 255;
    const std::vector<size_t>& lengths = layout.images[0].subBlockLengths;
    ASSERT_FALSE(lengths.empty());
    for (size_t i = 0; i < lengths.size(); ++i) {
        if (i + 1 < lengths.size())
            EXPECT_EQ(lengths[i], blockMax) << "sub-block " << i;
        else
            EXPECT_LE(lengths[i], blockMax);
    }
    EXPECT_TRUE(layout.trailer);
    // The trailer byte must be the very last byte of the file.
    EXPECT_EQ(layout.trailerOffset, bytes.size() - 1);
}

// The cases cover depths 1, 4 and 8 and codec values 0, 1, 2 and 7. They include 1 x 1 images,
// transparency at 0 and at the top index, a delay past 16 bits, and offsets of 65535.
INSTANTIATE_TEST_SUITE_P(
    PaletteImages, GifRoundTrip,
    testing::Values(RoundTripCase{1, 0, 1, 1, -1, 0, 0, 0}, RoundTripCase{1, 1, 61, 40, -1, 5, 0, 0},
                    RoundTripCase{1, 2, 97, 33, 1, 0, 7, 9}, RoundTripCase{1, 7, 300, 17, -1, 0, 0, 0},
                    RoundTripCase{4, 0, 129, 67, 15, 12, 0, 0}, RoundTripCase{4, 1, 77, 51, -1, 0, 3, 4},
                    RoundTripCase{4, 2, 200, 101, 0, 70000, 0, 0}, RoundTripCase{4, 0, 1, 1, -1, 0, 0, 0},
                    RoundTripCase{8, 0, 333, 211, 255, 300, 65535, 65535},
                    RoundTripCase{8, 1, 257, 129, -1, 0, 0, 0}, RoundTripCase{8, 2, 640, 480, 5, 0, 12, 34},
                    RoundTripCase{8, 7, 99, 98, -1, 2, 0, 0}, RoundTripCase{8, 1, 1, 1, -1, 0, 0, 0},
                    RoundTripCase{8, 2, 1, 1, -1, 0, 0, 0}),
    CaseName);

// Pictures with many different strings, long runs and noise, through all three coders.
TEST(GifPaletteImages, LargePicturesDecodeExactlyWithEveryCoder) {
    // Lambdas without captures convert to this plain function pointer.
    struct Picture {
        const char* name;
        int32_t width;
        int32_t height;
        uint8_t (*pixel)(int32_t x, int32_t y);
    };
    // Noise keeps the top byte of a multiplicative hash. Bands change every 97 columns and 13
    // rows, flat gives one endless run, and ramp wraps x + 3y at 256.
    const Picture pictures[] = {
        {"noise", 512, 384,
         [](int32_t x, int32_t y) { return uint8_t((uint32_t(x * 7919 + y * 104729) * 2654435761u) >> 24); }},
        {"bands", 1000, 300, [](int32_t x, int32_t y) { return uint8_t((x / 97 + y / 13) & 0xFF); }},
        {"flat", 800, 600, [](int32_t, int32_t) { return uint8_t(42); }},
        {"ramp", 700, 500, [](int32_t x, int32_t y) { return uint8_t(x + 3 * y); }},
    };
    for (const Picture& picture : pictures) {
        std::vector<uint8_t> pixels;
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width; ++x)
                pixels.push_back(picture.pixel(x, y));
        for (int32_t codec : {0, 1, 2}) {
            SCOPED_TRACE(std::string(picture.name) + " codec " + std::to_string(codec));
            CxImage image;
            qvtest::MakeIndexedImage(image, picture.width, picture.height, 8, pixels);
            image.Info().codecOption = codec;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes)) << image.LastError();
            GifDecoded decoded;
            std::string error;
            ASSERT_TRUE(qvtest::DecodeGifWithGiflib(bytes, decoded, error)) << error;
            ASSERT_EQ(decoded.frames.size(), 1u);
            // Comparing with == keeps a failure from printing hundreds of thousands of indices.
            EXPECT_TRUE(decoded.frames[0].indices == pixels);
        }
    }
}

TEST(GifPaletteImages, OnePixelFileHasTheExactLayoutWithEveryCoder) {
    for (int32_t codec : {0, 1, 2}) {
        SCOPED_TRACE("codec " + std::to_string(codec));
        CxImage image;
        qvtest::MakeIndexedImage(image, 1, 1, 8, {0});
        image.Info().codecOption = codec;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
        // The parts add up as follows. The header is 6 + 7 bytes and the palette is 256 × 3. The
        // control extension is 8 and the descriptor 10. Then come the code size byte, then one
        // sub-block of a length byte plus 4 data bytes (three 9-bit codes are 27 bits), then the
        // block terminator and the trailer.
        ASSERT_EQ(bytes.size(), 13u + 768u + 8u + 10u + 1u + 5u + 1u + 1u);

        // Width and height are 1, little-endian, followed by packed byte 0xE7, background 0 and
        // aspect 0.
        const std::vector<uint8_t> head = {'G',  'I',  'F',  '8',  '9',  'a', 0x01,
                                           0x00, 0x01, 0x00, 0xE7, 0x00, 0x00};
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 13), head);
        size_t p = 13;
        for (uint32_t i = 0; i < 256; ++i, p += 3) {
            const RGBQUAD c = image.PaletteColourAt(i);
            ASSERT_EQ(bytes[p], c.rgbRed);
            ASSERT_EQ(bytes[p + 1], c.rgbGreen);
            ASSERT_EQ(bytes[p + 2], c.rgbBlue);
        }
        // The control extension is 0x21 0xF9, size 4, packed 0 (no transparency), delay 0 and
        // index 0xFF, then its terminator. The descriptor is 0x2C, offsets 0 and size 1 × 1, then
        // packed 0. The last two bytes are code size 8 and a sub-block length of 4.
        const std::vector<uint8_t> tail = {0x21, 0xF9, 0x04, 0x00, 0x00, 0x00, 0xFF, 0x00, // control
                                           0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01,
                                           0x00, 0x00, // descriptor
                                           0x08, 0x04};
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + long(p), bytes.begin() + long(p + tail.size())), tail);
        EXPECT_EQ(bytes[bytes.size() - 2], 0x00);
        EXPECT_EQ(bytes[bytes.size() - 1], 0x3B);

        GifRawLayout layout;
        ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
        // With code size 8, clear is 256 and end is 257. All codes start at 9 bits, one more than
        // the code size.
        const std::vector<qvtest::GifCode> codes = qvtest::SplitGifCodes(layout.images[0].data, 8);
        EXPECT_EQ(qvtest::CodeValues(codes), (std::vector<int>{256, 0, 257}));
        for (const qvtest::GifCode& code : codes)
            EXPECT_EQ(code.width, 9);
    }
}

TEST(GifPaletteImages, ControlExtensionCarriesTransparencyAndDelay) {
    // block is the 4-byte control body: packed flags, delay low byte, delay high byte, transparent
    // index. For example 300 is 0x012C, stored as 2C 01.
    struct Case {
        int32_t transparent;
        int32_t delay;
        std::vector<uint8_t> block;
    };
    const Case cases[] = {
        {5, 300, {0x01, 0x2C, 0x01, 0x05}},
        {-1, 0, {0x00, 0x00, 0x00, 0xFF}},
        {0, 65535, {0x01, 0xFF, 0xFF, 0x00}},
        {-1, 65536 + 258, {0x00, 0x02, 0x01, 0xFF}}, // only the low 16 bits of the delay
        {-2, 0, {0x00, 0x00, 0x00, 0xFF}},           // indices the byte cannot hold mean none
        {300, 0, {0x00, 0x00, 0x00, 0xFF}},
    };
    for (const Case& c : cases) {
        CxImage image;
        qvtest::MakeIndexedImage(image, 3, 2, 8, {1, 2, 3, 4, 5, 6});
        image.Info().transparentIndex = c.transparent;
        image.Info().frameDelay = c.delay;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
        GifRawLayout layout;
        ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
        ASSERT_EQ(layout.controlBlocks.size(), 1u);
        EXPECT_EQ(layout.controlBlocks[0], c.block)
            << "transparent " << c.transparent << " delay " << c.delay;
    }
}

TEST(GifPaletteImages, CodeSizeAndFirstCodesFollowTheDepth) {
    struct Case {
        uint32_t bits;
        int codeSize;
        int clear;
        int firstWidth;
        uint8_t screenByte;
    };
    // The clear code is 2^codeSize and the first width is codeSize + 1. For example a 1-bit image
    // gives code size 2, clear 4 and width 3.
    const Case cases[] = {{1, 2, 4, 3, 0x80}, {4, 4, 16, 5, 0xE3}, {8, 8, 256, 9, 0xE7}};
    for (const Case& c : cases) {
        for (int32_t codec : {0, 1, 2}) {
            SCOPED_TRACE("bits " + std::to_string(c.bits) + " codec " + std::to_string(codec));
            CxImage image;
            // Pixels 1 0 0 1 contain no repeated pair, and each coder is expected to send them as
            // four literal codes.
            qvtest::MakeIndexedImage(image, 4, 1, c.bits, {1, 0, 0, 1});
            image.Info().codecOption = codec;
            std::vector<uint8_t> bytes;
            ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
            GifRawLayout layout;
            ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
            EXPECT_EQ(layout.screen[4], c.screenByte);
            EXPECT_EQ(layout.globalTableEntries, size_t(1) << c.bits);
            EXPECT_EQ(layout.images[0].codeSize, c.codeSize);
            const std::vector<qvtest::GifCode> codes =
                qvtest::SplitGifCodes(layout.images[0].data, c.codeSize);
            EXPECT_EQ(qvtest::CodeValues(codes), (std::vector<int>{c.clear, 1, 0, 0, 1, c.clear + 1}));
            EXPECT_EQ(codes[0].width, c.firstWidth);
        }
    }
}

// The codes 7, 258, 259 and 260 cover 1 + 2 + 3 + 4 = 10 pixels, and 257 ends the data. Codec
// values 0, 7 and -3 must all give this sequence.
TEST(GifPaletteImages, UnknownCodecOptionIsRunLengthCoded) {
    // Ten pixels of one value: the run coder sends runs of 1, 2, 3 and 4.
    for (int32_t codec : {0, 7, -3}) {
        CxImage image;
        qvtest::MakeIndexedImage(image, 10, 1, 8, std::vector<uint8_t>(10, 7));
        image.Info().codecOption = codec;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
        GifRawLayout layout;
        ASSERT_TRUE(qvtest::ParseGifLayout(bytes, layout));
        EXPECT_EQ(qvtest::CodeValues(qvtest::SplitGifCodes(layout.images[0].data, 8)),
                  (std::vector<int>{256, 7, 258, 259, 260, 257}))
            << "codec " << codec;
    }
}

TEST(GifPaletteImages, WritingLeavesTheCallersImageAsItWas) {
    CxImage image;
    const std::vector<uint8_t> pixels = RunPattern(40 * 30, 256, 3);
    qvtest::MakeIndexedImage(image, 40, 30, 8, pixels);
    // Setting an error text first shows that a successful write neither clears nor replaces it.
    image.SetLastError("earlier text");
    // A copy of the DIB bytes is taken before any encode and compared after each of the three
    // codecs.
    const std::vector<uint8_t> dib(image.GetDib(), image.GetDib() + image.GetDibSize());
    for (int32_t codec : {0, 1, 2}) {
        image.Info().codecOption = codec;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(qvtest::EncodeGifBytes(image, bytes));
        EXPECT_TRUE(std::vector<uint8_t>(image.GetDib(), image.GetDib() + image.GetDibSize()) == dib);
        EXPECT_STREQ(image.LastError(), "earlier text");
    }
}

} // namespace
