// The run-length and LZW coders write byte for byte what the former coders wrote, on pictures of
// every depth: runs short and long (past a full table), noise, dithered gradients, sizes that
// end on and off a sub-block.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/writer_oracles_testing.h"
#include "imaging/image_format.h"
#include "imaging/ximage.h"
#include "support/gif_encode.h"

namespace {

struct Picture {
    std::string name;
    int32_t width, height;
    uint32_t bits;
    std::vector<uint8_t> pixels;
};

uint32_t Next(uint32_t& state) {
    state = state * 1103515245u + 12345u;
    return state >> 8;
}

std::vector<uint8_t> Runs(size_t total, uint32_t values, uint32_t longest, uint32_t& state) {
    std::vector<uint8_t> pixels;
    while (pixels.size() < total) {
        const uint8_t value = uint8_t(Next(state) % values);
        const uint32_t length = 1 + (Next(state) % 3 == 0 ? Next(state) % longest : Next(state) % 5);
        for (uint32_t i = 0; i < length && pixels.size() < total; ++i)
            pixels.push_back(value);
    }
    return pixels;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> list;
    uint32_t state = 7;
    for (int round = 0; round < 60; ++round) {
        const uint32_t bits = round % 3 == 0 ? 1 : round % 3 == 1 ? 4 : 8;
        const int32_t width = 1 + int32_t(Next(state) % 400);
        const int32_t height = 1 + int32_t(Next(state) % 150);
        const uint32_t values = 1 + Next(state) % (1u << bits);
        const uint32_t longest = 1 + Next(state) % (round % 2 ? 20000 : 40);
        list.push_back({"runs " + std::to_string(round), width, height, bits,
                        Runs(size_t(width) * size_t(height), values, longest, state)});
    }
    // One colour throughout: repeat codes fill the table again and again.
    list.push_back({"flat", 1500, 700, 8, std::vector<uint8_t>(1500 * 700, 9)});
    // Noise: a plain code for nearly every pixel, clears as the table fills.
    Picture noise{"noise", 777, 333, 8, {}};
    for (int32_t i = 0; i < noise.width * noise.height; ++i)
        noise.pixels.push_back(uint8_t(Next(state)));
    list.push_back(noise);
    // A gradient dithered onto a few levels, as a diffused photograph gives.
    Picture dithered{"dithered", 1021, 257, 8, {}};
    for (int32_t y = 0; y < dithered.height; ++y)
        for (int32_t x = 0; x < dithered.width; ++x)
            dithered.pixels.push_back(uint8_t((x * 7 + y * 3 + int32_t(Next(state) % 9)) / 8));
    list.push_back(dithered);
    return list;
}

std::vector<uint8_t> Encode(const Picture& p, int32_t codec, bool former) {
    CxImage image;
    qvtest::MakeIndexedImage(image, p.width, p.height, p.bits, p.pixels);
    image.Info().codecOption = codec;
    SetFormerGifCodersForTesting(former);
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(qvtest::EncodeGifBytes(image, bytes)) << image.LastError();
    SetFormerGifCodersForTesting(false);
    return bytes;
}

class GifCoders : public ::testing::TestWithParam<int32_t> {};

TEST_P(GifCoders, WriteTheFormerCodersBytes) {
    for (const Picture& p : Pictures()) {
        const std::vector<uint8_t> former = Encode(p, GetParam(), true);
        const std::vector<uint8_t> current = Encode(p, GetParam(), false);
        ASSERT_FALSE(former.empty()) << p.name;
        ASSERT_TRUE(current == former)
            << p.name << ": " << current.size() << " bytes against " << former.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Codecs, GifCoders, ::testing::Values(0, int32_t(GIF_LZW)),
                         [](const auto& info) { return info.param == 0 ? "RunLength" : "Lzw"; });

// The decoded pixels too, so that the comparison above does not hang on a shared fault.
TEST_P(GifCoders, CurrentCoderDecodesToThePixels) {
    for (const Picture& p : Pictures()) {
        if (p.name != "dithered" && p.name != "flat" && p.name != "runs 5") continue;
        CxImage image;
        qvtest::MakeIndexedImage(image, p.width, p.height, p.bits, p.pixels);
        image.Info().codecOption = GetParam();
        SCOPED_TRACE(p.name);
        qvtest::ExpectGiflibIndices(qvtest::EncodeAndSplitGif(image), p.pixels);
    }
}

} // namespace
