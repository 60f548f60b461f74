/*
 * Collects hostile JPEG 2000 inputs: truncations of six fixture files, and copies of rgb.j2k and
 * rgb.jp2 with patched size-marker fields, tile-part lengths or box headers. Each must fail
 * cleanly when decoded through detection. A second test decodes them all and bounds the rise in
 * peak resident memory. An oversized claim must therefore be refused before buffers of that size
 * are allocated.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "imaging/ximage.h"
#include "tiff_j2k_hostile.h"
#include "tiff_j2k_pictures.h"

// Truncated JPEG 2000 files and code streams whose size marker or boxes lie.

namespace {

std::vector<uint8_t> Fixture(const char* file) {
    return qvtest::ReadWholeFile(fixture::DataPath(std::string("j2k/") + file));
}

void PutBe32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) return; // a missing fixture fails in the tests that read it
    for (int i = 0; i < 4; ++i)
        b[at + i] = uint8_t(v >> (24 - 8 * i));
}

// The size marker of a bare code stream starts at byte 2; its fields are at these offsets.
enum SizField : size_t {
    // Offsets from the file's start: the start-of-code-stream marker and the size marker with its
    // length and capability fields take the first 8 bytes. Csiz is 16 bits, followed by each
    // component's Ssiz, XRsiz and YRsiz bytes.
    kXsiz = 8,
    kYsiz = 12,
    kXOsiz = 16,
    kXTsiz = 24,
    kYTsiz = 28,
    kCsiz = 40,
    kFirstSsiz = 42
};

// The list is rebuilt on each call; the parameterised suite and the cost test each take their own
// copy.
std::vector<hostile::Case> Cases() {
    std::vector<hostile::Case> cases;
    for (const char* file : {"rgb.j2k", "grey16.j2k", "rgb_tiled.j2k", "ycc420.j2k", "rgb.jp2", "rgba.jp2"})
        hostile::AddTruncations(cases, file, Fixture(file), 3);

    const std::vector<uint8_t> rgb = Fixture("rgb.j2k");
    // Each patch starts from a fresh copy of rgb, so changes never accumulate between cases.
    auto patched = [&](const char* name, auto change) {
        std::vector<uint8_t> b = rgb;
        change(b);
        cases.push_back({name, b});
    };
    patched("zero width", [](auto& b) { PutBe32(b, kXsiz, 0); });
    patched("origin past the end", [](auto& b) { PutBe32(b, kXOsiz, 100); });
    patched("width over the limit", [](auto& b) { PutBe32(b, kXsiz, 70000); });
    patched("too many pixels", [](auto& b) { PutBe32(b, kXsiz, 65000), PutBe32(b, kYsiz, 65000); });
    // A 16000x16000 picture in a single tile of the same size.
    patched("too many samples", [](auto& b) {
        PutBe32(b, kXsiz, 16000), PutBe32(b, kYsiz, 16000), PutBe32(b, kXTsiz, 16000),
            PutBe32(b, kYTsiz, 16000);
    });
    // 1000x1000 in tiles of 1x1 gives 1,000,000 tiles.
    patched("a million one-pixel tiles", [](auto& b) {
        PutBe32(b, kXsiz, 1000), PutBe32(b, kYsiz, 1000), PutBe32(b, kXTsiz, 1), PutBe32(b, kYTsiz, 1);
    });
    patched("zero tile size", [](auto& b) { PutBe32(b, kXTsiz, 0); });
    patched("no components", [](auto& b) { b[kCsiz] = 0, b[kCsiz + 1] = 0; });
    // 0x40 in the high byte claims 0x4000 = 16384 components.
    patched("more components than the marker holds", [](auto& b) { b[kCsiz] = 0x40, b[kCsiz + 1] = 0; });
    patched("zero subsampling", [](auto& b) { b[kFirstSsiz + 1] = 0; });
    // Ssiz holds the precision minus one, so 59 claims 60-bit samples.
    patched("60-bit samples", [](auto& b) { b[kFirstSsiz] = 59; });
    patched("tile data cut off after the header", [](auto& b) {
        // Keep the main header up to the first tile-part marker.
        for (size_t i = 2; i + 1 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0x90) {
                // Keeps the tile-part marker's two bytes and nothing after them.
                b.resize(i + 2);
                break;
            }
    });
    patched("tile part longer than the file", [](auto& b) {
        for (size_t i = 2; i + 9 < b.size(); ++i)
            if (b[i] == 0xFF && b[i + 1] == 0x90) {
                // Psot follows the tile-part marker (2 bytes), its length (2) and its tile index
                // (2).
                PutBe32(b, i + 6, 0xFFFFFF00); // Psot
                break;
            }
    });

    const std::vector<uint8_t> jp2 = Fixture("rgb.jp2");
    // Returns the offset of the length field 4 bytes before the first match of the type letters;
    // the first match wins.
    auto box = [&](const char* type) {
        for (size_t i = 0; i + 4 < jp2.size(); ++i)
            if (std::memcmp(&jp2[i], type, 4) == 0) return i - 4;
        return size_t(0);
    };
    std::vector<uint8_t> b = jp2;
    // Renaming the type hides the code stream while the box sizes stay intact.
    std::memcpy(&b[box("jp2c") + 4], "free", 4);
    cases.push_back({"JP2 without a code stream box", b});
    b = jp2;
    PutBe32(b, box("jp2h"), 0xFFFFFFF0);
    cases.push_back({"JP2 box longer than the file", b});
    b = jp2;
    // 3 is less than the 8 bytes of a box's own length and type.
    PutBe32(b, box("jp2h"), 3);
    cases.push_back({"JP2 box shorter than its header", b});
    b = jp2;
    // The code stream begins 8 bytes into the jp2c box, so adding kXsiz reaches its Xsiz field.
    PutBe32(b, box("jp2c") + 8 + kXsiz, 70000);
    cases.push_back({"JP2 code stream over the limit", b});
    cases.push_back({"code stream marker only", {0xFF, 0x4F, 0xFF, 0x51}});
    return cases;
}

class J2kHostile : public ::testing::TestWithParam<hostile::Case> {};

TEST_P(J2kHostile, FailsCleanly) {
    // FORMAT_UNKNOWN sends each input through detection first.
    hostile::ExpectCleanFailure(GetParam(), FORMAT_UNKNOWN);
}

INSTANTIATE_TEST_SUITE_P(Files, J2kHostile, ::testing::ValuesIn(Cases()));

// Peak resident size only rises, so the difference bounds what these decodes added above any
// earlier peak: 64 * 1024 KB, that is 64 MiB.
TEST(J2kHostileCost, HugeClaimsCostNoLargeMemory) {
    const long before = hostile::PeakResidentKilobytes();
    for (const hostile::Case& c : Cases()) {
        CxImage image;
        // Only the memory cost is measured here; the result is checked by the suite above.
        DecodeFromMemory(image, c.bytes.data(), int32_t(c.bytes.size()), FORMAT_UNKNOWN);
    }
    EXPECT_LT(hostile::PeakResidentKilobytes() - before, 64 * 1024);
}

} // namespace
