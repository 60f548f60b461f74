#include <gif_lib.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

#include "imaging/decode_budget.h"
#include "imaging/ximage.h"
#include "support/jpeg_encode.h"
#include "support/raster_fixtures.h"
#include "support/test_images.h"

// Pictures out of proportion to their files: a picture whose data cannot hold it is refused
// before it is decoded, and the same picture with data in every pixel loads. Where the coding
// has a hard ratio (deflate, LZW) a flat picture at the coding's best loads however small its
// file; where it has none (JPEG scans, JPEG 2000) the flat picture of a few bytes is refused. A
// small fixed allowance stands in for the real one, so that small fixtures serve.
namespace {

// What a fixture's pixels hold: data only for the first row of the picture its header claims,
// one grey level throughout, or noise.
enum class Fill { FirstRowOnly, Flat, Noisy };

constexpr uint64_t kTestAllowance = uint64_t(1) << 20;
constexpr const char* kRefusal = "more decoding work than the file's data can need";

uint8_t Sample(Fill fill, uint32_t& state) {
    if (fill != Fill::Noisy) return 90;
    state = state * 1103515245u + 12345u;
    return uint8_t(state >> 24);
}

void Append32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

void AppendChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Append32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Append32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& raw) {
    uLongf size = compressBound(uLong(raw.size()));
    std::vector<uint8_t> out(size);
    compress2(out.data(), &size, raw.data(), uLong(raw.size()), 9);
    out.resize(size);
    return out;
}

// An RGB PNG with every row unfiltered, interlaced in the seven passes of Adam7 or not.
std::vector<uint8_t> Png(int32_t side, Fill fill, bool interlaced) {
    struct Pass {
        int32_t x0, y0, dx, dy;
    };
    const std::vector<Pass> passes =
        interlaced ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                       {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                   : std::vector<Pass>{{0, 0, 1, 1}};
    std::vector<uint8_t> raw;
    uint32_t state = 5;
    for (const Pass& pass : passes) {
        const int32_t width = (side - pass.x0 + pass.dx - 1) / pass.dx;
        const int32_t height = (side - pass.y0 + pass.dy - 1) / pass.dy;
        for (int32_t y = 0; y < height && width > 0; ++y) {
            raw.push_back(0);
            for (int32_t x = 0; x < 3 * width; ++x)
                raw.push_back(Sample(fill, state));
            if (fill == Fill::FirstRowOnly) break;
        }
        if (fill == Fill::FirstRowOnly) break;
    }
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    Append32(header, uint32_t(side));
    Append32(header, uint32_t(side));
    header.insert(header.end(), {8, 2, 0, 0, uint8_t(interlaced ? 1 : 0)});
    AppendChunk(out, "IHDR", header);
    AppendChunk(out, "IDAT", Deflate(raw));
    AppendChunk(out, "IEND", {});
    return out;
}

int AppendToVector(GifFileType* gif, const GifByteType* data, int n) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

std::vector<uint8_t> Gif(int32_t side, Fill fill) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, AppendToVector, &error);
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
    EGifPutScreenDesc(gif, side, side, 8, 0, map);
    const int32_t rows = fill == Fill::FirstRowOnly ? 1 : side;
    EGifPutImageDesc(gif, 0, 0, side, rows, false, nullptr);
    std::vector<GifPixelType> line(static_cast<size_t>(side));
    uint32_t state = 7;
    for (int32_t y = 0; y < rows; ++y) {
        for (GifPixelType& p : line)
            p = Sample(fill, state);
        EGifPutLine(gif, line.data(), side);
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // The frame's height after the signature, the screen, its colour table, the frame's ',' and
    // its position and width.
    const size_t frameHeight = 6 + 7 + 3 * 256 + 1 + 6;
    out[frameHeight] = uint8_t(side);
    out[frameHeight + 1] = uint8_t(side >> 8);
    return out;
}

void Append16le(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Append32le(std::vector<uint8_t>& out, uint32_t v) {
    Append16le(out, v & 0xFFFF);
    Append16le(out, v >> 16);
}

// A grey TIFF of one strip: deflate-compressed samples, or a JPEG stream of its own.
std::vector<uint8_t> Tiff(int32_t side, uint16_t compression, const std::vector<uint8_t>& strip) {
    std::vector<uint8_t> out = {'I', 'I', 42, 0};
    const uint32_t ifd = uint32_t(8 + strip.size());
    Append32le(out, ifd);
    out.insert(out.end(), strip.begin(), strip.end());
    const uint32_t entries[][4] = {{256, 4, 1, uint32_t(side)},
                                   {257, 4, 1, uint32_t(side)},
                                   {258, 3, 1, 8},
                                   {259, 3, 1, compression},
                                   {262, 3, 1, 1},
                                   {273, 4, 1, 8},
                                   {277, 3, 1, 1},
                                   {278, 4, 1, uint32_t(side)},
                                   {279, 4, 1, uint32_t(strip.size())}};
    Append16le(out, uint32_t(sizeof(entries) / sizeof(entries[0])));
    for (const auto& e : entries) {
        Append16le(out, e[0]);
        Append16le(out, e[1]);
        Append32le(out, e[2]);
        if (e[1] == 3) {
            Append16le(out, e[3]);
            Append16le(out, 0);
        } else {
            Append32le(out, e[3]);
        }
    }
    Append32le(out, 0);
    return out;
}

std::vector<uint8_t> DeflateTiff(int32_t side, Fill fill) {
    std::vector<uint8_t> raw(size_t(side) * size_t(fill == Fill::FirstRowOnly ? 1 : side));
    uint32_t state = 11;
    for (uint8_t& v : raw)
        v = Sample(fill, state);
    return Tiff(side, 8, Deflate(raw));
}

qvtest::Picture GreyPicture(int32_t side, Fill fill) {
    qvtest::Picture p;
    p.width = p.height = side;
    uint32_t state = 13;
    for (size_t i = 0; i < size_t(side) * size_t(side); ++i) {
        const uint8_t v = Sample(fill, state);
        p.pixels.push_back(qvtest::Rgba{v, v, v, 255});
    }
    return p;
}

// A strip holding a progressive JPEG of 94 scans (libtiff allows fewer than 100), which libtiff
// decodes with libjpeg. Its scans have no hard ratio: a first row only is the flat picture.
std::vector<uint8_t> JpegTiff(int32_t side, Fill fill) {
    const std::vector<jpeg_scan_info> script = qvtest::SingleCoefficientScans(1, 30);
    qvtest::LibjpegOptions o;
    o.in = JCS_GRAYSCALE;
    o.scans = &script;
    return Tiff(side, 7, qvtest::WriteWithLibjpeg(GreyPicture(side, fill), o));
}

std::vector<uint8_t> J2k(int32_t side, Fill fill) {
    const bool noisy = fill == Fill::Noisy;
    CxImage image;
    EXPECT_TRUE(image.Create(side, side, 8, FORMAT_BMP));
    for (uint32_t i = 0; i < 256; ++i)
        image.SetPaletteColourAt(i, uint8_t(i), uint8_t(i), uint8_t(i));
    // A gradient has data in every pixel and codes much faster than noise.
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
            image.PixelRowAt(y)[x] = noisy ? uint8_t(x + 3 * y) : 90;
    image.SetQuality(60);
    uint8_t* bytes = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(qvtest::WriteKitBytes(image, bytes, size, FORMAT_JPC));
    std::vector<uint8_t> out(bytes, bytes + size);
    std::free(bytes);
    return out;
}

// An 8-bit grey bitmap coded in RLE8: each row as runs of up to 255 (flat), or in absolute
// stretches (noise), then its end of line; the end of the bitmap after the last row coded.
std::vector<uint8_t> RunLengthBmp(int32_t side, Fill fill) {
    std::vector<uint8_t> data;
    uint32_t state = 17;
    const int32_t rows = fill == Fill::FirstRowOnly ? 1 : side;
    for (int32_t y = 0; y < rows; ++y) {
        for (int32_t x = 0; x < side;) {
            const int32_t n = std::min(255, side - x);
            if (fill == Fill::Noisy && n >= 3) {
                data.insert(data.end(), {0, uint8_t(n)});
                for (int32_t i = 0; i < n; ++i)
                    data.push_back(Sample(fill, state));
                if (n % 2) data.push_back(0);
            } else {
                data.insert(data.end(), {uint8_t(n), Sample(fill, state)});
            }
            x += n;
        }
        data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), {0, 1});
    std::vector<uint8_t> out = {'B', 'M'};
    const uint32_t offset = 14 + 40 + 4 * 256;
    Append32le(out, uint32_t(offset + data.size()));
    Append32le(out, 0);
    Append32le(out, offset);
    for (uint32_t v : {40u, uint32_t(side), uint32_t(side)})
        Append32le(out, v);
    Append16le(out, 1);
    Append16le(out, 8);
    for (uint32_t v : {1u, 0u, 0u, 0u, 256u, 0u})
        Append32le(out, v);
    for (uint32_t i = 0; i < 256; ++i)
        Append32le(out, i * 0x010101u);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

struct BudgetCase {
    const char* name;
    std::vector<uint8_t> (*make)(int32_t side, Fill fill);
    int32_t side;
    const char* prefix; // of the refusal
    bool flatLoads;     // the coding has a hard ratio
};

class DecodeBudget : public ::testing::TestWithParam<BudgetCase> {
protected:
    void SetUp() override { decodebudget::SetAllowanceForTesting(kTestAllowance); }
    void TearDown() override { decodebudget::SetAllowanceForTesting(0); }
};

TEST_P(DecodeBudget, APictureItsDataCannotHoldIsRefusedAndOneWithDataLoads) {
    const BudgetCase& c = GetParam();
    CxImage cut;
    const std::vector<uint8_t> small = c.make(c.side, Fill::FirstRowOnly);
    EXPECT_FALSE(qvtest::DecodeBytes(small, cut)) << small.size() << " bytes";
    EXPECT_EQ(cut.LastError(), std::string(c.prefix) + ": " + kRefusal);
    EXPECT_FALSE(cut.HasPixels());

    CxImage noisy;
    const std::vector<uint8_t> full = c.make(c.side, Fill::Noisy);
    EXPECT_TRUE(qvtest::DecodeBytes(full, noisy)) << noisy.LastError() << " (" << full.size() << " bytes)";
    EXPECT_EQ(noisy.Width(), c.side);
    EXPECT_EQ(noisy.Height(), c.side);
}

TEST_P(DecodeBudget, AFlatPictureLoadsWhereItsCodingCanHoldIt) {
    const BudgetCase& c = GetParam();
    CxImage flat;
    const std::vector<uint8_t> file = c.make(c.side, Fill::Flat);
    const bool loaded = qvtest::DecodeBytes(file, flat);
    EXPECT_EQ(loaded, c.flatLoads) << flat.LastError() << " (" << file.size() << " bytes)";
    if (c.flatLoads) {
        ASSERT_EQ(flat.Width(), c.side);
        ASSERT_EQ(flat.Height(), c.side);
        EXPECT_EQ(flat.PixelColourAt(c.side / 2, c.side / 3).rgbGreen, 90);
    } else {
        EXPECT_EQ(flat.LastError(), std::string(c.prefix) + ": " + kRefusal);
        EXPECT_FALSE(flat.HasPixels());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Readers, DecodeBudget,
    ::testing::Values(
        BudgetCase{"Png", [](int32_t s, Fill f) { return Png(s, f, false); }, 1024, "PNG", true},
        BudgetCase{"PngInterlaced", [](int32_t s, Fill f) { return Png(s, f, true); }, 640, "PNG", true},
        BudgetCase{"Gif", Gif, 1024, "GIF", true}, BudgetCase{"TiffDeflate", DeflateTiff, 1536, "TIFF", true},
        BudgetCase{"TiffJpegScans", JpegTiff, 384, "TIFF", false},
        BudgetCase{"BmpRunLength", RunLengthBmp, 1536, "BMP", true},
        BudgetCase{"JpegTwoThousand", J2k, 1280, "JPEG 2000", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
