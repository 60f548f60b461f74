#include <gtest/gtest.h>

#include <cstring>

#include "imaging/ximage.h"
#include "tiff_j2k_hostile.h"
#include "tiff_j2k_pictures.h"

// Truncated TIFF files and hand-made ones whose headers lie.

namespace {

struct Tag {
    uint16_t id, type;
    uint32_t value; // one SHORT (type 3) or LONG (type 4), stored in the entry
};

struct TiffSpec {
    uint32_t width = 16, height = 16;
    uint16_t bits = 8, samples = 1, photometric = 1, compression = 1, planar = 1;
    uint32_t rowsPerStrip = 0xFFFFFFFF; // whole image
    uint32_t dataBytes = 256;           // bytes actually present
    uint32_t claimedBytes = 256;        // StripByteCounts
    uint32_t stripOffset = 8;
    bool colorMap = false;
    std::vector<Tag> extra;
};

// A little-endian TIFF: header, the data (a repeating byte), then one directory.
std::vector<uint8_t> BuildTiff(const TiffSpec& s) {
    std::vector<uint8_t> out = {'I', 'I', 42, 0, 0, 0, 0, 0};
    out.insert(out.end(), s.dataBytes, 0x5A);
    if (out.size() & 1) out.push_back(0);
    std::vector<Tag> tags = {{256, 4, s.width},       {257, 4, s.height},       {258, 3, s.bits},
                             {259, 3, s.compression}, {262, 3, s.photometric},  {273, 4, s.stripOffset},
                             {277, 3, s.samples},     {278, 4, s.rowsPerStrip}, {279, 4, s.claimedBytes},
                             {284, 3, s.planar}};
    tags.insert(tags.end(), s.extra.begin(), s.extra.end());
    std::sort(tags.begin(), tags.end(), [](const Tag& a, const Tag& b) { return a.id < b.id; });
    const auto ifd = uint32_t(out.size());
    std::memcpy(out.data() + 4, &ifd, 4);
    auto put16 = [&](uint16_t v) { out.push_back(uint8_t(v)), out.push_back(uint8_t(v >> 8)); };
    auto put32 = [&](uint32_t v) { put16(uint16_t(v)), put16(uint16_t(v >> 16)); };
    put16(uint16_t(tags.size()));
    for (const Tag& t : tags) {
        put16(t.id), put16(t.type), put32(1);
        if (t.type == 3)
            put16(uint16_t(t.value)), put16(0);
        else
            put32(t.value);
    }
    put32(0);
    return out;
}

std::vector<hostile::Case> Cases() {
    std::vector<hostile::Case> cases;
    for (const char* file : {"rgb_lzw.tif", "pal8_lzw.tif", "bilevel_g4.tif", "rgb_tiled.tif",
                             "rgb_jpeg_ycbcr.tif", "rgba_lzw.tif", "grey16_zip.tif", "rgb_planar.tif"})
        // The last 4 bytes of these files are the (empty) link to a next directory, which a
        // reader of the first image never needs; 12 bytes reach into the directory itself.
        hostile::AddTruncations(cases, file,
                                qvtest::ReadWholeFile(fixture::DataPath(std::string("tiff/") + file)), 12);

    auto add = [&](const char* name, TiffSpec spec) { cases.push_back({name, BuildTiff(spec)}); };
    TiffSpec s;
    s.width = 0;
    add("zero width", s);
    s = {};
    s.height = 0;
    add("zero height", s);
    s = {};
    s.width = 70000;
    add("width over the limit", s);
    s = {};
    s.width = s.height = 65535;
    add("too many pixels", s);
    s = {};
    s.width = s.height = 16384;
    add("huge uncompressed image with 256 bytes", s);
    s = {};
    s.width = s.height = 16000;
    s.compression = 5; // LZW
    s.dataBytes = s.claimedBytes = 16;
    add("huge LZW image with 16 bytes", s);
    s = {};
    s.width = s.height = 12000;
    s.samples = 3, s.photometric = 2, s.planar = 2, s.compression = 8; // separate planes, deflate
    s.dataBytes = s.claimedBytes = 16;
    add("huge planar deflate image with 16 bytes", s);
    s = {};
    s.samples = 1000;
    add("a thousand samples a pixel", s);
    s = {};
    s.bits = 64;
    add("64-bit samples", s);
    s = {};
    s.photometric = 3; // palette without a colour map (libtiff reads 8-bit ones as grey)
    s.bits = 4;
    add("palette without colours", s);
    s = {};
    s.stripOffset = 0x7FFFFFF0;
    add("strip beyond the end", s);
    s = {};
    s.claimedBytes = 0xFFFFFFF0;
    s.dataBytes = 100;
    add("strip longer than the file", s);
    s = {};
    s.compression = 7; // JPEG with no JPEG data
    add("JPEG strip of garbage", s);
    s = {};
    s.compression = 4; // CCITT G4 on 8-bit samples
    add("G4 on 8-bit samples", s);
    s = {};
    s.compression = 34676; // LogLuv on plain grey
    add("LogLuv on grey", s);
    s = {};
    s.extra = {{322, 4, 0x40000000}, {323, 4, 0x40000000}, {324, 4, 8}, {325, 4, 256}};
    add("enormous tiles", s);

    std::vector<uint8_t> bad = BuildTiff({});
    const uint32_t far = 0x7FFFFFF0;
    std::memcpy(bad.data() + 4, &far, 4);
    cases.push_back({"directory beyond the end", bad});
    bad = BuildTiff({});
    uint32_t ifd;
    std::memcpy(&ifd, bad.data() + 4, 4);
    bad[ifd] = 0xFF, bad[ifd + 1] = 0xFF; // 65,535 entries in a short file
    cases.push_back({"directory entry count lies", bad});
    cases.push_back({"header only", {'I', 'I', 42, 0}});
    return cases;
}

class TiffHostile : public ::testing::TestWithParam<hostile::Case> {};

TEST_P(TiffHostile, FailsCleanly) {
    hostile::ExpectCleanFailure(GetParam(), FORMAT_UNKNOWN);
}

INSTANTIATE_TEST_SUITE_P(Files, TiffHostile, ::testing::ValuesIn(Cases()));

TEST(TiffHostileCost, HugeClaimsCostNoLargeMemory) {
    const long before = hostile::PeakResidentKilobytes();
    for (const hostile::Case& c : Cases()) {
        CxImage image;
        DecodeFromMemory(image, c.bytes.data(), int32_t(c.bytes.size()), FORMAT_TIFF);
    }
    EXPECT_LT(hostile::PeakResidentKilobytes() - before, 64 * 1024);
}

} // namespace
