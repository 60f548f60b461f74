/*
 * Feeds malformed PNM byte strings to the decoder in three ways: ExpectRefused with FORMAT_PNM,
 * DecodeBytes with content detection, and DecodeBytes with FORMAT_PNM, whose error text must
 * contain the case's errorPart. A second test cuts valid files of each magic at every offset up to
 * a bound and requires each prefix to be refused.
 */
#include <gtest/gtest.h>

#include <string>

#include "raster_tool_fixture.h"

namespace {

using namespace std::string_literals;
using qvtest::Bytes;
using qvtest::ExpectRefused;

struct Hostile {
    const char* name;
    std::string bytes;
    // The expected error fragment is found by substring search.
    const char* errorPart; // a part of the expected error text, or "" for any
};

TEST(PnmHostile, BadFilesFailCleanly) {
    const std::vector<Hostile> cases = {
        {"empty", "", ""}, // refused before any reader runs
        {"magic only", "P6", ""},
        {"no height", "P6\n3", ""},
        {"no maximum", "P6\n3 2\n", ""},
        {"nothing after the maximum", "P6\n3 2\n255", ""},
        {"other magic", "P7\n3 2\n255\n", "PNM"},
        {"zero width", "P6\n0 2\n255\n", "Invalid image size"},
        {"zero height", "P5\n2 0\n255\n", "Invalid image size"},
        {"negative width", "P6\n-1 2\n255\n", "PNM"},
        {"side over the limit", "P6\n65536 1\n255\n", "too large"},
        {"too many pixels", "P6\n60000 60000\n255\n", "too large"},
        {"number that overflows", "P6\n99999999999999999999999 1\n255\n", "too large"},
        {"maximum 0", "P5\n2 1\n0\n\x00\x00"s, "maximum"},
        {"maximum over 65535", "P5\n2 1\n65536\n\x00\x00\x00\x00"s, "maximum"},
        {"huge raw pixmap in a few bytes", "P6\n16000 16000\n255\n\x01\x02", "truncated"},
        {"huge plain bitmap in a few bytes", "P1\n16000 16000\n0 1 0 1", "truncated"},
        {"huge plain grey map in a few bytes", "P2\n16000 16000\n255\n1 2 3", "truncated"},
        {"raw grey map one byte short", "P5\n2 2\n255\n\x01\x02\x03", "truncated"},
        {"raw 16-bit samples one byte short", "P5 2 1 65535\n\x00\x01\x00"s, "truncated"},
        {"raw bitmap one row short", "P4\n9 2\n\xff\x80", "truncated"},
        {"plain grey map with a letter", "P2 2 1 255\n1 x", "bad pixel data"},
        {"plain bitmap with a 2", "P1 2 1 0 2", "bad pixel data"},
        {"plain pixmap one sample short", "P3 1 2 255\n1 2 3 4 5 ", "truncated"},
    };
    for (const Hostile& c : cases) {
        ExpectRefused(Bytes(c.bytes), c.name, FORMAT_PNM);
        CxImage image;
        EXPECT_FALSE(qvtest::DecodeBytes(Bytes(c.bytes), image)) << c.name << " (detected by content)";
        CxImage explicitFormat;
        qvtest::DecodeBytes(Bytes(c.bytes), explicitFormat, FORMAT_PNM);
        // std::string::find of an empty string returns 0, so an empty errorPart accepts any error
        // text.
        EXPECT_NE(std::string(explicitFormat.LastError()).find(c.errorPart), std::string::npos)
            << c.name << ": " << explicitFormat.LastError();
    }
}

TEST(PnmHostile, TruncatedAtEveryOffsetFails) {
    const std::vector<std::string> files = {
        "P6\n3 2\n255\n" + std::string(18, '\x7f'),
        "P5\n# note\n3 2\n65535\n" + std::string(12, '\x01'),
        "P4\n9 2\n\xff\x80\x01\x00"s,
        "P3\n2 1\n255\n10 20 30 40 50 60\n",
        "P1\n3 2\n1 0 1\n0 1 0\n",
    };
    for (const std::string& file : files) {
        // A plain file cut inside its last number or after it still reads; cut before that number.
        const bool plain = file[1] <= '3';
        // For plain files the bound is the start of the last number. In the P3 case, size-2 is the
        // '0' of "60", the last space before it is found, and +1 points at '6'. Raw files are
        // tried at every shorter length.
        const size_t last = plain ? file.find_last_of(" \n", file.size() - 2) + 1 : file.size() - 1;
        // The bound itself is included, so the plain-file cut that ends just before the last
        // number is tested.
        for (size_t cut = 0; cut <= last; ++cut)
            ExpectRefused(Bytes(file.substr(0, cut)), file.substr(0, 2) + " cut at " + std::to_string(cut),
                          FORMAT_PNM);
    }
}

} // namespace
