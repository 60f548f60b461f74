/*
 * Checks that malformed PGX bytes are refused. Each case goes through ExpectRefused, then through
 * a decode that names the format, whose last error must hold the case's fragment. A second test
 * refuses every prefix of one valid file.
 */
#include <gtest/gtest.h>

#include <string>

#include "raster_tool_fixture.h"

namespace {

using namespace std::string_literals;
using qvtest::Bytes;
using qvtest::ExpectRefused;

// An empty errorPart matches any message, since finding an empty string returns 0.
struct Hostile {
    const char* name;
    std::string bytes;
    const char* errorPart;
};

TEST(PgxHostile, BadFilesFailCleanly) {
    // The 16000-square case needs the s suffix to keep its zero byte; the 16-bit 2 x 1 case has
    // only three of its four sample bytes.
    const std::vector<Hostile> cases = {
        {"empty", "", ""}, // refused before any reader runs
        {"no blank after PG", "PGML + 8 2 2\n\x01\x02\x03\x04", "not a PGX"},
        {"bad byte order", "PG XY + 8 2 2\n\x01\x02\x03\x04", "byte order"},
        {"no depth", "PG ML +", "bad header"},
        {"no height", "PG ML + 8 2", "bad header"},
        {"no line end", "PG ML + 8 2 2", "bad header"},
        {"junk before the line end", "PG ML + 8 2 2 x\n\x01\x02\x03\x04", "bad header"},
        {"depth 0", "PG ML + 0 2 2\n\x01\x02\x03\x04", "depth"},
        {"depth 17", "PG ML + 17 2 2\n\x01\x02\x03\x04", "depth"},
        {"zero width", "PG ML + 8 0 2\n", "Invalid image size"},
        {"side over the limit", "PG ML + 8 70000 1\n", "too large"},
        {"too many pixels", "PG ML + 8 60000 60000\n", "too large"},
        {"huge image in a few bytes", "PG ML + 16 16000 16000\n\x00\x01"s, "truncated"},
        {"one sample short", "PG ML + 8 2 2\n\x01\x02\x03", "truncated"},
        {"16-bit sample cut", "PG LM + 16 2 1\n\x01\x02\x03", "truncated"},
    };
    for (const Hostile& c : cases) {
        ExpectRefused(Bytes(c.bytes), c.name, FORMAT_PGX);
        CxImage explicitFormat;
        qvtest::DecodeBytes(Bytes(c.bytes), explicitFormat, FORMAT_PGX);
        EXPECT_NE(std::string(explicitFormat.LastError()).find(c.errorPart), std::string::npos)
            << c.name << ": " << explicitFormat.LastError();
    }
}

TEST(PgxHostile, TruncatedAtEveryOffsetFails) {
    // 12-bit samples take two bytes each: a 15-byte header plus 3 x 2 x 2 = 12 bytes makes 27, so
    // every cut from 0 to 26 falls short.
    const std::string file = "PG LM - 12 3 2\n\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c"s;
    for (size_t cut = 0; cut < file.size(); ++cut)
        ExpectRefused(Bytes(file.substr(0, cut)), "cut at " + std::to_string(cut), FORMAT_PGX);
}

} // namespace
