#include <gtest/gtest.h>

#include <vector>

#include "core/encode.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/thread_count.h"
#include "system/thread_pool.h"

namespace {

// Smooth content with noise: many code blocks whose passes differ, so any dependence of the
// rate allocation on the order in which threads finish would show.
void MakePicture(CxImage& image, int32_t width, int32_t height, bool grey) {
    ASSERT_TRUE(image.Create(width, height, grey ? 8 : 24, FORMAT_BMP));
    if (grey)
        for (uint32_t i = 0; i < 256; ++i)
            image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    uint32_t state = 777;
    for (int32_t y = 0; y < height; ++y) {
        uint8_t* row = image.PixelRowAt(y);
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const uint8_t noise = uint8_t(state >> 27);
            if (grey) {
                row[x] = uint8_t((x * 255 / width + noise) & 0xFF);
            } else {
                row[3 * x] = uint8_t(x * 255 / width + noise);
                row[3 * x + 1] = uint8_t(y * 255 / height + noise);
                row[3 * x + 2] = uint8_t((x + y) + noise);
            }
        }
    }
}

std::vector<uint8_t> Encode(CxImage& image, unsigned threads) {
    qv::SetThreadBudget(threads);
    CxMemoryStream stream;
    const bool ok = EncodeToStream(image, stream, FORMAT_J2K);
    qv::SetThreadBudget(0);
    if (!ok) return {};
    return {stream.Buffer(), stream.Buffer() + stream.Size()};
}

struct ThreadCase {
    int32_t width, height;
    bool grey;
    uint8_t quality;
};

class J2kThreads : public ::testing::TestWithParam<ThreadCase> {};

// The code stream is our own output: the threaded encoder must give the one-thread bytes exactly.
TEST_P(J2kThreads, CodeStreamDoesNotDependOnTheThreadCount) {
    const ThreadCase c = GetParam();
    CxImage image;
    MakePicture(image, c.width, c.height, c.grey);
    image.SetQuality(c.quality);
    const std::vector<uint8_t> single = Encode(image, 1);
    ASSERT_FALSE(single.empty());
    for (unsigned threads : {2u, 3u, 8u})
        EXPECT_EQ(Encode(image, threads), single) << threads << " threads";
    EXPECT_EQ(Encode(image, 0), single) << "the default budget";
}

INSTANTIATE_TEST_SUITE_P(Pictures, J2kThreads,
                         ::testing::Values(ThreadCase{640, 480, false, 36}, ThreadCase{517, 389, false, 255},
                                           ThreadCase{700, 300, true, 60}, ThreadCase{1000, 70, false, 3}));

// OpenJPEG's own pool starts no more workers than the shared budget has threads, and none at all
// for a budget of one: the encoding thread does the work. Beside them the shared pool keeps the
// budget's other workers, which wait while OpenJPEG codes.
TEST(J2kThreadCount, EncoderStaysWithinTheThreadBudget) {
    CxImage image;
    MakePicture(image, 1024, 768, false);
    for (unsigned budget : {1u, 3u}) {
        qv::SetThreadBudget(budget);
        bool ok = false;
        const int added = qvtest::ThreadsAddedWhile([&] {
            CxMemoryStream stream;
            ok = EncodeToStream(image, stream, FORMAT_J2K);
        });
        qv::SetThreadBudget(0);
        EXPECT_TRUE(ok);
        EXPECT_LE(added, budget == 1 ? 1 : 2 * int(budget)) << "budget " << budget;
    }
}

} // namespace
