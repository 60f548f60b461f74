#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "color_test_images.h"
#include "core/color_depth.h"
#include "core/encode.h"
#include "core/png_idat_parallel.h"
#include "core/writer_oracles_testing.h"
#include "imaging/memory_stream.h"
#include "imaging/ximage.h"
#include "support/png_decode.h"
#include "system/thread_pool.h"

namespace {

using qvtest::PngChunk;
using qvtest::PngDecoded;

// 16 KiB blocks: a 700 x 500 picture makes dozens of them.
constexpr size_t kTestBlockBytes = 16384;

std::vector<uint8_t> EncodePng(CxImage& image) {
    CxMemoryStream stream;
    EXPECT_TRUE(EncodeToStream(image, stream, FORMAT_PNG)) << image.LastError();
    return {stream.Buffer(), stream.Buffer() + stream.Size()};
}

std::vector<uint8_t> Idat(const PngDecoded& d) {
    std::vector<uint8_t> packed;
    for (const PngChunk& c : d.chunks)
        if (c.type == "IDAT") packed.insert(packed.end(), c.data.begin(), c.data.end());
    return packed;
}

// The filtered rows a decoder sees; inflate also checks the stream's Adler-32.
std::vector<uint8_t> Inflated(const std::vector<uint8_t>& packed, size_t size) {
    std::vector<uint8_t> rows(size + 1);
    uLongf length = uLongf(rows.size());
    EXPECT_EQ(uncompress(rows.data(), &length, packed.data(), uLong(packed.size())), Z_OK);
    rows.resize(length);
    return rows;
}

// The chunk types in file order, a run of IDAT chunks counted once.
std::vector<std::string> ChunkOrder(const PngDecoded& d) {
    std::vector<std::string> types;
    for (const PngChunk& c : d.chunks)
        if (types.empty() || c.type != "IDAT" || types.back() != "IDAT") types.push_back(c.type);
    return types;
}

// Red, green, blue and opacity of every pixel as the file must hold them, top row first.
std::vector<uint8_t> SourceRgba(const CxImage& image, bool withAlpha) {
    std::vector<uint8_t> out;
    for (int32_t y = image.Height() - 1; y >= 0; --y)
        for (int32_t x = 0; x < image.Width(); ++x) {
            const RGBQUAD c = image.PixelColourAt(x, y);
            const uint8_t opacity =
                withAlpha ? image.AlphaAt(x, y)
                : image.Info().transparentIndex >= 0 &&
                        image.PixelIndexAt(x, y) == uint32_t(image.Info().transparentIndex)
                    ? 0
                    : 255;
            out.insert(out.end(), {c.rgbRed, c.rgbGreen, c.rgbBlue, opacity});
        }
    return out;
}

enum class Content { Photo, Screen, Palette8, Palette4Transparent, PhotoWithAlpha };

struct ThreadCase {
    const char* name;
    Content content;
    int32_t width, height;
    bool manyBlocks; // false: one block, libpng writes it alone
};

// libpng's own row loop, the oracle for everything but the compressed bytes.
std::vector<uint8_t> EncodePngWithLibpngRows(CxImage& image) {
    SetPngLibpngRowsForTesting(true);
    std::vector<uint8_t> bytes = EncodePng(image);
    SetPngLibpngRowsForTesting(false);
    return bytes;
}

void Make(CxImage& image, const ThreadCase& c) {
    switch (c.content) {
    case Content::Screen:
        colortest::MakeScreen(image, c.width, c.height, 0);
        break;
    case Content::Palette8:
    case Content::Palette4Transparent: {
        const uint32_t bits = c.content == Content::Palette8 ? 8 : 4;
        colortest::MakePhotoLike(image, c.width, c.height, 5);
        const std::vector<RGBQUAD> palette = colortest::QuantizedPalette(image, 1u << bits);
        ASSERT_TRUE(ReduceColorDepth(image, bits, true, palette.data(), 0));
        if (bits == 4) image.Info().transparentIndex = 3; // moved to entry 0 by the writer
        break;
    }
    case Content::Photo:
    case Content::PhotoWithAlpha:
        colortest::MakePhotoLike(image, c.width, c.height, 9);
        if (c.content == Content::PhotoWithAlpha) {
            ASSERT_TRUE(image.MakeAlphaPlane());
            for (int32_t y = 0; y < c.height; ++y)
                for (int32_t x = 0; x < c.width; ++x)
                    image.SetAlphaAt(x, y, uint8_t(x * 3 + y * (x % 5)));
        }
        break;
    }
    image.SetResolution(300, 72);
}

class PngWriteOnThreads : public ::testing::TestWithParam<ThreadCase> {
protected:
    // Every thread the budget names, even on a busy machine.
    void SetUp() override {
        qv::SetPngBlockBytesForTesting(kTestBlockBytes);
        qv::SetMachineLoadIgnoredForTesting(true);
    }
    void TearDown() override {
        qv::SetThreadBudget(0);
        qv::SetPngBlockBytesForTesting(0);
        qv::SetMachineLoadIgnoredForTesting(false);
    }
};

TEST_P(PngWriteOnThreads, HoldsLibpngsFileApartFromTheCompressedBytes) {
    const ThreadCase& c = GetParam();
    CxImage image;
    Make(image, c);
    if (HasFatalFailure()) return;

    const std::vector<uint8_t> serialBytes = EncodePngWithLibpngRows(image);
    const PngDecoded serial = qvtest::DecodePng(serialBytes);
    ASSERT_TRUE(serial.ok) << serial.error;
    const std::vector<uint8_t> expected = SourceRgba(image, image.HasAlpha());
    ASSERT_EQ(serial.rgba, expected);
    const size_t filteredSize =
        serial.height * (1 + (serial.width * serial.channels * serial.bitDepth + 7) / 8);
    const std::vector<uint8_t> serialRows = Inflated(Idat(serial), filteredSize);
    ASSERT_EQ(serialRows.size(), filteredSize);

    std::vector<uint8_t> oneThread;
    for (unsigned threads : {1u, 2u, 4u, 8u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        qv::SetThreadBudget(threads);
        const std::vector<uint8_t> bytes = EncodePng(image);
        if (threads == 1) oneThread = bytes;
        EXPECT_TRUE(bytes == oneThread) << "the same bytes at every thread count";
        const PngDecoded d = qvtest::DecodePng(bytes);
        ASSERT_TRUE(d.ok) << d.error;
        EXPECT_EQ(d.rgba, expected);
        // Every chunk but the image data is the serial file's, in the same order.
        EXPECT_EQ(ChunkOrder(d), ChunkOrder(serial));
        for (const PngChunk& chunk : d.chunks)
            if (chunk.type != "IDAT") {
                const PngChunk* twin = serial.Find(chunk.type);
                ASSERT_NE(twin, nullptr) << chunk.type;
                EXPECT_EQ(chunk.data, twin->data) << chunk.type;
            }
        // The IDAT chunks are cut as libpng cuts them.
        for (size_t i = 0; i + 1 < d.chunks.size(); ++i)
            if (d.chunks[i].type == "IDAT" && d.chunks[i + 1].type == "IDAT") {
                EXPECT_EQ(d.chunks[i].data.size(), 8192u);
            }
        // The rows were filtered as libpng filters them; only the compression differs.
        const std::vector<uint8_t> packed = Idat(d);
        EXPECT_EQ(Inflated(packed, filteredSize), serialRows);
        EXPECT_EQ(packed != Idat(serial), c.manyBlocks);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Contents, PngWriteOnThreads,
    ::testing::Values(ThreadCase{"Photo", Content::Photo, 700, 500, true},
                      ThreadCase{"Screen", Content::Screen, 700, 500, true},
                      ThreadCase{"Palette8", Content::Palette8, 700, 500, true},
                      ThreadCase{"PhotoWithAlpha", Content::PhotoWithAlpha, 400, 300, true},
                      ThreadCase{"OddWidthPalette4Transparent", Content::Palette4Transparent, 333, 301, true},
                      ThreadCase{"OddWidthPhoto", Content::Photo, 333, 101, true},
                      ThreadCase{"SmallerThanABlock", Content::Photo, 60, 40, false},
                      ThreadCase{"OneColumn", Content::Photo, 1, 9000, true}),
    [](const ::testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.name); });

// Large pictures in blocks of the default size: a file's bytes are its pixels' and settings',
// never the machine's, and libpng reads them back to the same pixels.
TEST(PngWriteAtEveryThreadCount, WritesTheSameBytes) {
    qv::SetMachineLoadIgnoredForTesting(true);
    CxImage truecolor, palette;
    colortest::MakePhotoLike(truecolor, 1200, 900, 4); // PNG-24: 3.2 MB of rows, seven blocks
    ASSERT_TRUE(palette.CopyFrom(truecolor));
    const std::vector<RGBQUAD> colors = colortest::QuantizedPalette(palette, 256);
    ASSERT_TRUE(ReduceColorDepth(palette, 8, true, colors.data(), 0)); // PNG-8: 1.1 MB, three blocks
    for (CxImage* image : {&truecolor, &palette}) {
        SCOPED_TRACE(image->Bpp());
        const std::vector<uint8_t> expected = SourceRgba(*image, false);
        std::vector<uint8_t> first;
        for (unsigned threads : {1u, 2u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            qv::SetThreadBudget(threads);
            const std::vector<uint8_t> bytes = EncodePng(*image);
            if (first.empty()) {
                first = bytes;
                const PngDecoded d = qvtest::DecodePng(bytes);
                ASSERT_TRUE(d.ok) << d.error;
                EXPECT_TRUE(d.rgba == expected);
                EXPECT_FALSE(Idat(d) == Idat(qvtest::DecodePng(EncodePngWithLibpngRows(*image))))
                    << "large pictures take the joined blocks";
            }
            EXPECT_EQ(bytes.size(), first.size());
            EXPECT_TRUE(bytes == first);
        }
    }
    qv::SetThreadBudget(0);
    qv::SetMachineLoadIgnoredForTesting(false);
}

// A stream with room for only so many bytes, like a full disk.
class ShortStream : public CxMemoryStream {
public:
    explicit ShortStream(size_t room) : m_room(room) {}
    size_t Write(const void* buffer, size_t size, size_t count) override {
        const size_t take = std::min(size * count, m_room);
        m_room -= take;
        CxMemoryStream::Write(buffer, 1, take);
        return size ? take / size : 0;
    }

private:
    size_t m_room;
};

TEST(PngWriteOnThreadsFailure, ShortWritesFailWithTheWritersText) {
    qv::SetPngBlockBytesForTesting(kTestBlockBytes);
    qv::SetThreadBudget(4);
    CxImage image;
    colortest::MakeScreen(image, 300, 200, 0);
    image.Info().transparentIndex = 0; // the writer makes an alpha plane of its own
    image.Info().transparentColor = RGBQUAD{240, 238, 236, 0};
    const std::vector<uint8_t> whole = EncodePng(image);
    ASSERT_FALSE(whole.empty());
    // Before the image data, inside it, inside the last IDAT, inside IEND.
    for (size_t room : {size_t(40), whole.size() / 2, whole.size() - 20, whole.size() - 1}) {
        ShortStream stream(room);
        EXPECT_FALSE(EncodeToStream(image, stream, FORMAT_PNG)) << room;
        EXPECT_STREQ(image.LastError(), "Error saving PNG file") << room;
        EXPECT_FALSE(image.HasAlpha()) << "the writer's own plane is released on failure";
    }
    qv::SetThreadBudget(0);
    qv::SetPngBlockBytesForTesting(0);
}

} // namespace
