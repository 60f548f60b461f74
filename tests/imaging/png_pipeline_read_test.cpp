#include <gtest/gtest.h>
#include <png.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "imaging/picture_hook.h"
#include "imaging/png_pipeline.h"
#include "png_channels.h"
#include "support/image_info_checks.h"
#include "support/png_chunks.h"
#include "support/test_images.h"
#include "system/thread_pool.h"

using namespace qvtest;

namespace {

// Files made by hand: raw rows of pseudo-random samples under every filter type in turn (the
// pixels are whatever unfiltering gives; both roads must agree on them), deflated and cut into
// several IDAT chunks.
struct PipelineCase {
    const char* name;
    int colorType;
    int bitDepth;
    int paletteSize;      // palette images only
    bool paletteAlpha;    // a tRNS chunk of opacities for the palette
    bool transparentGrey; // a tRNS grey level
};

constexpr uint32_t kWidth = 61, kHeight = 23;

size_t RowBytes(const PipelineCase& c, uint32_t width) {
    return (size_t(width) * unsigned(PngChannels(c.colorType)) * unsigned(c.bitDepth) + 7) / 8;
}

// Filter types row by row, repeated: each type in turn, or runs of one type (rows of the same
// type are reversed in fours and pairs) of lengths 1 to 5, alone, before other types and last.
const std::vector<uint8_t> kEachType{0, 1, 2, 3, 4};
const std::vector<uint8_t> kTypeRuns{4, 4, 4, 4, 1, 4, 4, 2, 3, 3, 3, 3, 3, 4, 0, 1, 1, 1, 3, 4, 4, 4, 4, 4};
const std::vector<uint8_t> kAllPaeth{4};

std::vector<uint8_t> RawRows(const PipelineCase& c, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& filters = kEachType) {
    std::vector<uint8_t> raw;
    uint32_t seed = 12345;
    for (uint32_t y = 0; y < height; ++y) {
        raw.push_back(filters[y % filters.size()]);
        for (size_t i = 0; i < RowBytes(c, width); ++i) {
            seed = seed * 1103515245u + 12345u;
            raw.push_back(uint8_t(seed >> 16));
        }
    }
    return raw;
}

// Signature, header, palette and transparency chunks.
std::vector<uint8_t> Start(const PipelineCase& c, uint32_t width, uint32_t height) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32Be(ihdr, width);
    Put32Be(ihdr, height);
    ihdr.insert(ihdr.end(), {uint8_t(c.bitDepth), uint8_t(c.colorType), 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    std::vector<uint8_t> phys;
    Put32Be(phys, 3780);
    Put32Be(phys, 2835);
    phys.push_back(1);
    PutChunk(out, "pHYs", phys);
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<uint8_t> plte;
        for (int i = 0; i < c.paletteSize; ++i)
            plte.insert(plte.end(), {uint8_t(i * 41), uint8_t(255 - i), uint8_t(i * 97 + 3)});
        PutChunk(out, "PLTE", plte);
        if (c.paletteAlpha) {
            std::vector<uint8_t> trns;
            for (int i = 0; i < c.paletteSize && i < 7; ++i)
                trns.push_back(uint8_t(i * 40));
            PutChunk(out, "tRNS", trns);
        }
    }
    if (c.transparentGrey) PutChunk(out, "tRNS", {0, 1});
    return out;
}

// The compressed stream cut into IDAT chunks of at most `piece` bytes, then IEND.
void PutIdats(std::vector<uint8_t>& out, const std::vector<uint8_t>& packed, size_t piece) {
    for (size_t at = 0; at < packed.size(); at += piece)
        PutChunk(out, "IDAT",
                 std::vector<uint8_t>(packed.begin() + long(at),
                                      packed.begin() + long(std::min(packed.size(), at + piece))));
    PutChunk(out, "IEND", {});
}

std::vector<uint8_t> MakeFile(const PipelineCase& c, uint32_t width = kWidth, uint32_t height = kHeight,
                              const std::vector<uint8_t>& filters = kEachType) {
    std::vector<uint8_t> out = Start(c, width, height);
    PutIdats(out, Deflate(RawRows(c, width, height, filters)), 517);
    return out;
}

struct Reading {
    bool ok = false;
    std::string error;
    std::vector<uint8_t> dib, alpha;
    CxImageInfo info;
};

Reading Read(const std::vector<uint8_t>& file, unsigned threads) {
    qv::SetThreadBudget(threads);
    CxImage image;
    Reading r;
    r.ok = DecodeBytes(file, image);
    r.error = image.LastError();
    if (image.GetDib()) r.dib.assign(image.GetDib(), image.GetDib() + image.GetDibSize());
    if (image.AlphaPlane())
        r.alpha.assign(image.AlphaPlane(),
                       image.AlphaPlane() + size_t(image.Width()) * size_t(image.Height()));
    r.info = image.Info();
    qv::SetThreadBudget(0);
    return r;
}

void ExpectSame(const Reading& serial, const Reading& piped) {
    EXPECT_EQ(piped.ok, serial.ok);
    EXPECT_EQ(piped.error, serial.error);
    EXPECT_TRUE(piped.dib == serial.dib);
    EXPECT_TRUE(piped.alpha == serial.alpha);
    qvtest::ExpectSameInfo(serial.info, piped.info);
}

class PngPipeline : public ::testing::Test {
protected:
    void SetUp() override {
        qv::SetPngPipelineMinimumBytesForTesting(1);
        qv::SetMachineLoadIgnoredForTesting(true);
    }
    void TearDown() override {
        qv::SetMachineLoadIgnoredForTesting(false);
        qv::SetPngPipelineMinimumBytesForTesting(0);
        qv::SetThreadBudget(0);
    }
};

class PngPipelineShapes : public PngPipeline, public ::testing::WithParamInterface<PipelineCase> {};

TEST_P(PngPipelineShapes, GivesTheSerialRoadsImage) {
    const std::vector<uint8_t> file = MakeFile(GetParam());
    const Reading serial = Read(file, 1);
    ASSERT_TRUE(serial.ok) << serial.error;
    for (unsigned threads : {2u, 8u}) {
        const size_t before = qv::PngPipelineImagesRead();
        const Reading piped = Read(file, threads);
        EXPECT_EQ(qv::PngPipelineImagesRead(), before + 1) << threads << " threads";
        ExpectSame(serial, piped);
    }
}

TEST_P(PngPipelineShapes, GivesTheSerialRoadsImageWithRunsOfOneType) {
    for (uint32_t height : {kHeight, kHeight + 1}) {
        const std::vector<uint8_t> file = MakeFile(GetParam(), kWidth, height, kTypeRuns);
        const Reading serial = Read(file, 1);
        ASSERT_TRUE(serial.ok) << serial.error;
        for (unsigned threads : {2u, 8u}) {
            const size_t before = qv::PngPipelineImagesRead();
            const Reading piped = Read(file, threads);
            EXPECT_EQ(qv::PngPipelineImagesRead(), before + 1) << threads << " threads, height " << height;
            ExpectSame(serial, piped);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Read, PngPipelineShapes,
    ::testing::Values(PipelineCase{"Grey1", PNG_COLOR_TYPE_GRAY, 1, 0, false, true},
                      PipelineCase{"Grey2", PNG_COLOR_TYPE_GRAY, 2, 0, false, false},
                      PipelineCase{"Grey4", PNG_COLOR_TYPE_GRAY, 4, 0, false, true},
                      PipelineCase{"Grey8", PNG_COLOR_TYPE_GRAY, 8, 0, false, true},
                      PipelineCase{"GreyAlpha8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, 0, false, false},
                      PipelineCase{"Rgb8", PNG_COLOR_TYPE_RGB, 8, 0, false, false},
                      PipelineCase{"Rgba8", PNG_COLOR_TYPE_RGB_ALPHA, 8, 0, false, false},
                      PipelineCase{"Palette1", PNG_COLOR_TYPE_PALETTE, 1, 2, true, false},
                      PipelineCase{"Palette2", PNG_COLOR_TYPE_PALETTE, 2, 4, false, false},
                      PipelineCase{"Palette4", PNG_COLOR_TYPE_PALETTE, 4, 16, true, false},
                      PipelineCase{"Palette8", PNG_COLOR_TYPE_PALETTE, 8, 256, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

const PipelineCase kRgb{"", PNG_COLOR_TYPE_RGB, 8, 0, false, false};

// Where the pipeline runs with no thread to spare (inside a task of another parallel step), its
// two halves run one after the other.
TEST_F(PngPipeline, NestedInAParallelStepGivesTheSameImage) {
    const std::vector<uint8_t> file = MakeFile(kRgb, 301, 97);
    const Reading serial = Read(file, 1);
    qv::SetThreadBudget(8);
    CxImage images[2];
    bool ok[2] = {};
    qv::ParallelFor(2, [&](unsigned i) { ok[i] = DecodeBytes(file, images[i]); });
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ok[i]) << images[i].LastError();
        EXPECT_TRUE(std::vector<uint8_t>(images[i].GetDib(), images[i].GetDib() + images[i].GetDibSize()) ==
                    serial.dib);
    }
}

bool CountPicture(void* context, int64_t, int64_t) {
    ++*static_cast<std::atomic<int>*>(context);
    return true;
}

// The picture is made by whichever thread runs the inflating task; the reader's caller's picture
// hook (a batch's memory gate) sees it all the same, every time.
TEST_F(PngPipeline, TheCallersPictureHookSeesThePictureOnAnyThread) {
    const std::vector<uint8_t> file = MakeFile(kRgb, 301, 97);
    qv::SetThreadBudget(8);
    for (int run = 0; run < 40; ++run) {
        std::atomic<int> pictures{0};
        const size_t before = qv::PngPipelineImagesRead();
        SetPictureHook(CountPicture, &pictures);
        CxImage image;
        ASSERT_TRUE(DecodeBytes(file, image)) << image.LastError();
        SetPictureHook(nullptr, nullptr);
        ASSERT_EQ(qv::PngPipelineImagesRead(), before + 1);
        ASSERT_EQ(pictures.load(), 1) << "run " << run;
    }
}

// Rows in blocks of the pipeline's size, an odd number of rows to a block, all Paeth: pairs of rows
// reversed together straddle the blocks' borders, where the block above is handed back for reuse.
TEST_F(PngPipeline, PaethPairsAcrossBlocksGiveTheSerialRoadsImage) {
    const uint32_t width = 1990; // (3 * 1990 + 1) bytes a row, 175 rows to a block of 1 MiB
    const std::vector<uint8_t> file = MakeFile(kRgb, width, 400, kAllPaeth);
    const Reading serial = Read(file, 1);
    ASSERT_TRUE(serial.ok) << serial.error;
    const size_t before = qv::PngPipelineImagesRead();
    ExpectSame(serial, Read(file, 8));
    EXPECT_EQ(qv::PngPipelineImagesRead(), before + 1);
}

// The smaller minimum is the setting thread's: a reading on another thread keeps the default,
// under which a small file goes the serial way.
TEST_F(PngPipeline, TheSmallerMinimumHoldsOnTheThreadThatSetIt) {
    const std::vector<uint8_t> file = MakeFile(kRgb, kWidth, kHeight, kEachType);
    size_t readOnOther = 0;
    std::thread other([&] {
        qv::SetMachineLoadIgnoredForTesting(true);
        const size_t before = qv::PngPipelineImagesRead();
        EXPECT_TRUE(Read(file, 2).ok);
        readOnOther = qv::PngPipelineImagesRead() - before;
        qv::SetMachineLoadIgnoredForTesting(false);
    });
    other.join();
    EXPECT_EQ(readOnOther, 0u);
    const size_t before = qv::PngPipelineImagesRead();
    EXPECT_TRUE(Read(file, 2).ok);
    EXPECT_EQ(qv::PngPipelineImagesRead(), before + 1);
}

std::vector<uint8_t> DeflateWithWindow(const std::vector<uint8_t>& raw, int windowBits) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    std::vector<uint8_t> packed(deflateBound(&z, uLong(raw.size())));
    z.next_in = const_cast<Bytef*>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = packed.data();
    z.avail_out = uInt(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    return packed;
}

// The zlib header's window field, with its check bits made right again.
void SetWindowBits(std::vector<uint8_t>& packed, int windowBits) {
    packed[0] = uint8_t((windowBits - 8) << 4 | 8);
    packed[1] = uint8_t(packed[1] & 0xE0);
    packed[1] = uint8_t(packed[1] | (31 - (unsigned(packed[0]) << 8 | packed[1]) % 31) % 31);
}

std::vector<uint8_t> Damaged(const std::string& how) {
    std::vector<uint8_t> raw = RawRows(kRgb, kWidth, kHeight);
    std::vector<uint8_t> packed = Deflate(raw);
    std::vector<uint8_t> out = Start(kRgb, kWidth, kHeight);
    if (how == "bad filter") {
        raw[(RowBytes(kRgb, kWidth) + 1) * 17] = 5;
        packed = Deflate(raw);
    } else if (how == "bad filter after paeth") {
        raw[(RowBytes(kRgb, kWidth) + 1) * 20] = 5; // row 19 is Paeth
        packed = Deflate(raw);
    } else if (how == "paeth row missing") {
        raw.resize((RowBytes(kRgb, kWidth) + 1) * 20); // the last row is Paeth, its pair never comes
        packed = Deflate(raw);
    } else if (how == "bad data") {
        packed[packed.size() / 2] ^= 0x55;
    } else if (how == "bad check") {
        packed.back() ^= 1;
    } else if (how == "no stream end") {
        packed.resize(packed.size() - 4);
    } else if (how == "extra data") {
        packed.insert(packed.end(), {1, 2, 3});
    } else if (how == "too many rows") {
        raw.insert(raw.end(), raw.begin(), raw.begin() + long(RowBytes(kRgb, kWidth) + 1));
        packed = Deflate(raw);
    } else if (how == "too few rows") {
        raw.resize(raw.size() - RowBytes(kRgb, kWidth) - 1);
        packed = Deflate(raw);
    } else if (how == "small window") {
        packed = DeflateWithWindow(raw, 9);
    } else if (how == "window smaller than its distances") {
        SetWindowBits(packed, 9); // made with the full window: distances beyond 512 bytes
    } else if (how == "preset dictionary") {
        packed[1] |= 0x20;
        SetWindowBits(packed, 15); // the check bits again, with the flag
    }
    PutIdats(out, packed, 517);
    const size_t firstIdat = Start(kRgb, kWidth, kHeight).size();
    if (how == "bad crc") out[firstIdat + 8 + 517 + 4 + 8 + 100] ^= 1; // in the second IDAT
    if (how == "last crc") out[out.size() - 12 - 1] ^= 1;              // the last IDAT's CRC
    if (how == "truncated") out.resize(firstIdat + 8 + 517 * 2);
    if (how == "not idat") std::memcpy(&out[firstIdat + 8 + 517 + 4 + 4], "IDAX", 4);
    return out;
}

class PngPipelineDamage : public PngPipeline, public ::testing::WithParamInterface<const char*> {};

TEST_P(PngPipelineDamage, EndsAsTheSerialRoadEnds) {
    const std::vector<uint8_t> file = Damaged(GetParam());
    const Reading serial = Read(file, 1);
    const Reading piped = Read(file, 8);
    ExpectSame(serial, piped);
    if (!piped.ok) {
        EXPECT_TRUE(piped.dib.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Read, PngPipelineDamage,
                         ::testing::Values("bad filter", "bad filter after paeth", "paeth row missing",
                                           "bad data", "bad check", "no stream end", "extra data",
                                           "too many rows", "too few rows", "bad crc", "last crc",
                                           "truncated", "not idat", "small window",
                                           "window smaller than its distances", "preset dictionary"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

// One byte of the compressed stream changed, at positions all through it: whatever the inflater
// makes of each, the pipeline ends as the serial road does, with the same pixels or the same
// failure.
TEST_F(PngPipeline, EveryDamagedStreamEndsAsTheSerialRoadEnds) {
    const std::vector<uint8_t> raw = RawRows(kRgb, kWidth, kHeight, kTypeRuns);
    const std::vector<uint8_t> packed = Deflate(raw);
    for (size_t k = 0; k < 160; ++k) {
        std::vector<uint8_t> damaged = packed;
        const size_t at = 2 + (k * 37) % (damaged.size() - 2);
        damaged[at] ^= uint8_t(1u << (k % 8));
        std::vector<uint8_t> file = Start(kRgb, kWidth, kHeight);
        PutIdats(file, damaged, 517);
        SCOPED_TRACE("byte " + std::to_string(at));
        ExpectSame(Read(file, 1), Read(file, 8));
    }
}

TEST_F(PngPipeline, PaletteIndexOutOfRangeFailsAsSerially) {
    const std::vector<uint8_t> file = MakeFile(PipelineCase{"", PNG_COLOR_TYPE_PALETTE, 8, 40, false, false});
    const Reading serial = Read(file, 1);
    EXPECT_FALSE(serial.ok);
    ExpectSame(serial, Read(file, 8));
}

} // namespace
