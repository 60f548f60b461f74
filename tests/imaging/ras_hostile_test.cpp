/*
 * Feeds the Sun raster reader malformed files built with RasFile and checks that each one fails in
 * three ways. ExpectRefused, with the format forced, must keep the earlier 3x2 picture and set an
 * error. Decoding without a format must also fail. A forced decode must leave an error text that
 * holds the case's expected fragment. A second test first decodes four valid files of depths 8, 1,
 * 24 and 32 whole, then requires every prefix of each to be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "ras_fixture.h"
#include "raster_tool_fixture.h"

namespace {

using qvtest::ExpectRefused;
using qvtest::RasFile;

// One malformed file: a label for failure messages, its bytes, and a fragment that the error text
// must contain.
struct Hostile {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* errorPart;
};

// Six map bytes make two colour entries, so any pixel index of 2 or more lies outside this map.
const std::vector<uint8_t> kGreyMap2 = {0, 255, 0, 255, 0, 255};

TEST(RasHostile, BadFilesFailCleanly) {
    // A 2x2 depth-8 file that decodes; the header-cut case keeps only its first 20 bytes, and the
    // bad-magic copy changes only its first byte.
    const std::vector<uint8_t> valid = RasFile(2, 2, 8, 1, 0, {}, {1, 2, 3, 4});
    std::vector<uint8_t> badMagic = valid;
    badMagic[0] = 0x58;
    // Run-length data uses 0x80 as an escape: 0x80 N V gives N + 1 copies of V, so {0x80, 0x05, 1}
    // makes six bytes for a 2x1 image that holds two. A depth-1 row of 3 pixels takes two bytes,
    // and 0x20 sets the third pixel to index 1, beyond a three-byte map.
    const std::vector<Hostile> cases = {
        {"empty", {}, ""}, // refused before any reader runs
        {"header cut", std::vector<uint8_t>(valid.begin(), valid.begin() + 20), "truncated"},
        {"bad magic", badMagic, "not a Sun raster"},
        {"depth 7", RasFile(2, 1, 7, 1, 0, {}, {1, 2}), "depth"},
        {"depth 16", RasFile(2, 1, 16, 1, 0, {}, {1, 2, 3, 4}), "depth"},
        {"type 4", RasFile(2, 1, 8, 4, 0, {}, {1, 2}), "type"},
        {"type 0xFFFF", RasFile(2, 1, 8, 0xFFFF, 0, {}, {1, 2}), "type"},
        {"map type 3", RasFile(2, 1, 8, 1, 3, {}, {1, 2}), "map type"},
        {"map bytes without a map type", RasFile(2, 1, 8, 1, 0, kGreyMap2, {1, 2}), "map length"},
        {"map length not a multiple of 3", RasFile(2, 1, 8, 1, 1, {1, 2, 3, 4, 5}, {1, 2}), "map length"},
        {"map length beyond the file", RasFile(2, 1, 8, 1, 1, kGreyMap2, {0, 1}, 2, 0x7FFFFFFE), "truncated"},
        {"zero width", RasFile(0, 1, 8, 1, 0, {}, {}), "Invalid image size"},
        {"zero height", RasFile(1, 0, 8, 1, 0, {}, {}), "Invalid image size"},
        {"side over the limit", RasFile(65536, 1, 8, 1, 0, {}, {}), "too large"},
        {"width 0xFFFFFFFF", RasFile(0xFFFFFFFF, 1, 8, 1, 0, {}, {}), "too large"},
        {"too many pixels", RasFile(60000, 60000, 8, 1, 0, {}, {}), "too large"},
        {"huge standard image in a few bytes", RasFile(16000, 16000, 24, 1, 0, {}, {1, 2, 3, 4}),
         "truncated"},
        {"huge run-length image in a few bytes", RasFile(16000, 16000, 8, 2, 0, {}, {0x80, 0xFF, 1}),
         "truncated"},
        {"standard data one byte short", RasFile(2, 2, 24, 1, 0, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         "truncated"},
        {"run past the end of the image", RasFile(2, 1, 8, 2, 0, {}, {0x80, 0x05, 1}), "past the end"},
        {"run-length data ends in an escape", RasFile(2, 1, 8, 2, 0, {}, {1, 0x80}), "truncated"},
        {"run-length data ends before the value", RasFile(2, 1, 8, 2, 0, {}, {0x80, 0x03}), "truncated"},
        {"run-length data ends early", RasFile(4, 2, 8, 2, 0, {}, {0x80, 0x02, 1}), "truncated"},
        {"index outside a 2-entry map", RasFile(2, 1, 8, 1, 1, kGreyMap2, {1, 5}), "colour index"},
        {"set bit with a 1-entry map", RasFile(3, 1, 1, 1, 1, {9, 9, 9}, {0x20, 0}), "colour index"},
        {"index outside the map in runs", RasFile(4, 1, 8, 2, 1, kGreyMap2, {0x80, 0x03, 2}), "colour index"},
    };
    for (const Hostile& c : cases) {
        ExpectRefused(c.bytes, c.name, FORMAT_RAS);
        CxImage image;
        // Without a format the bytes must still be refused, so no reader accepts them by their
        // content.
        EXPECT_FALSE(qvtest::DecodeBytes(c.bytes, image)) << c.name << " (detected by content)";
        CxImage explicitFormat;
        // The return value is not checked here; only the error text of the forced decode matters.
        qvtest::DecodeBytes(c.bytes, explicitFormat, FORMAT_RAS);
        EXPECT_NE(std::string(explicitFormat.LastError()).find(c.errorPart), std::string::npos)
            << c.name << ": " << explicitFormat.LastError();
    }
}

TEST(RasHostile, TruncatedAtEveryOffsetFails) {
    const std::vector<std::vector<uint8_t>> files = {
        RasFile(3, 2, 8, 1, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 1, 2, 0, 2, 1, 0, 0}),
        RasFile(3, 2, 1, 1, 0, {}, {0xA0, 0, 0x40, 0}),
        RasFile(2, 2, 24, 2, 0, {}, {0x80, 0x05, 7, 1, 2, 3, 4, 5, 6}),
        RasFile(1, 2, 32, 3, 0, {}, {10, 1, 2, 3, 20, 4, 5, 6}),
    };
    for (const std::vector<uint8_t>& file : files) {
        CxImage whole;
        // Each file must decode whole first, so a refused prefix shows that the cut alone caused
        // the failure.
        ASSERT_TRUE(qvtest::DecodeBytes(file, whole)) << whole.LastError();
        // Byte 15 is the low byte of the big-endian depth word and only labels the case; cut 0
        // tests the empty file.
        for (size_t cut = 0; cut < file.size(); ++cut)
            ExpectRefused(std::vector<uint8_t>(file.begin(), file.begin() + long(cut)),
                          "depth " + std::to_string(file[15]) + " cut at " + std::to_string(cut), FORMAT_RAS);
    }
}

} // namespace
